/*
 * Builds the SVG text of a block vehicle from its VehicleSpec alone, with no random state. The
 * piece rectangles come from the fixed layout or, failing that, from pictureFor and blockVehicle.
 * standInSvg then writes one group per entry of the spec's order, each holding a wheel or a body
 * block. Shapes are inset by half the stroke, so that the outline's outer edge lands on the
 * planned rectangle.
 */
#include "standin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "rules.h"

namespace vehiclegen {
namespace {

constexpr const char* kOutline = "#2b2b2b";
constexpr int kStroke = 16;
constexpr int kOverlap = 24;  // where neighbouring pieces meet

struct Rgb {
  int r, g, b;
};
constexpr Rgb kPalette[] = {{0x82, 0x29, 0xb0}, {0x00, 0xd0, 0x00}, {0xd7, 0x00, 0x00}, {0xf1, 0x3b, 0xd6},
                            {0x05, 0xbd, 0xd8}, {0x15, 0x15, 0xe0}, {0xe1, 0xe1, 0x0f}, {0xf5, 0x66, 0x06}};

std::string hex(Rgb c) {
  // Seven characters and the terminator fit exactly, which holds for components from 0 to 255.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

Rgb mixed(Rgb c, Rgb with, double t) {
  auto m = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
  return {m(c.r, with.r), m(c.g, with.g), m(c.b, with.b)};
}

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string rect(double x, double y, double w, double h, double rx, const std::string& fill, bool outlined) {
  std::string s = "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(w) + "\" height=\"" + num(h) +
                  "\" rx=\"" + num(rx) + "\" fill=\"" + fill + "\"";
  if (outlined) s += std::string(" stroke=\"") + kOutline + "\" stroke-width=\"" + std::to_string(kStroke) + "\" stroke-linejoin=\"round\"";
  return s + "/>";
}

// A body block that fills r exactly, outline included.
std::string block(const Rect& r, Rgb colour, bool window) {
  // A stroke is centred on its path, so the path moves in by 8 on each side: a block 200 wide gets
  // a path 184 wide.
  const double in = kStroke / 2.0;
  const double x = r.x + in, y = r.y + in, w = r.w - kStroke, h = r.h - kStroke;
  std::string s = rect(x, y, w, h, 28, hex(colour), true);
  // One highlight and one soft shade, as the drawings have.
  s += rect(x + 18, y + 16, std::max(20.0, w - 36), std::max(12.0, h * 0.12), 10, hex(mixed(colour, {255, 255, 255}, 0.45)), false);
  s += rect(x + 10, y + h * 0.78, std::max(20.0, w - 20), h * 0.14, 10, hex(mixed(colour, {0, 0, 0}, 0.22)), false);
  if (window && w > 120 && h > 110) {
    // Small blocks keep a margin of 30 at the sides instead of the 60 percent: at w 130 the window
    // is 70 wide, not 78.
    const double ww = std::min(w * 0.6, w - 60), wh = std::min(h * 0.45, h - 70);
    s += rect(x + (w - ww) / 2, y + h * 0.22, ww, wh, 18, "#9fe3ff", true);
  }
  return s;
}

// A wheel whose outline touches the square r.
std::string wheel(const Rect& r) {
  const double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0, rad = r.w / 2.0 - kStroke / 2.0;
  std::string s = "<circle cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(rad) + "\" fill=\"#3d3d3d\" stroke=\"" +
                  kOutline + "\" stroke-width=\"" + std::to_string(kStroke) + "\"/>";
  s += "<circle cx=\"" + num(cx) + "\" cy=\"" + num(cy) + "\" r=\"" + num(rad * 0.45) + "\" fill=\"#d9d9d9\" stroke=\"" +
       kOutline + "\" stroke-width=\"10\"/>";
  return s;
}

struct Part {
  Rect rect;
  bool isWheel = false;
  bool window = false;
};

// Splits [x, x + w) into n blocks that overlap their neighbours.
std::vector<std::pair<int, int>> split(int x, int w, int n) {
  std::vector<std::pair<int, int>> out;
  // n blocks less n - 1 overlaps must give w. For x 0, w 860 and n 3, bw is 302.67 and the blocks
  // span 0 to 303, 279 to 581 and 557 to 860; the last end is set to x + w so that rounding cannot
  // move it.
  const double bw = (w + (n - 1) * static_cast<double>(kOverlap)) / n;
  for (int i = 0; i < n; ++i) {
    const int a = x + static_cast<int>(std::lround(i * (bw - kOverlap)));
    const int b = i + 1 == n ? x + w : x + static_cast<int>(std::lround(i * (bw - kOverlap) + bw));
    out.push_back({a, b - a});
  }
  return out;
}

// Body blocks in a lower row (numbered first), a cabin row above, two wheels last.
std::vector<Part> blockVehicle(const Rect& t, int pieces) {
  // Two pieces are the wheels. Up to four pieces there is no cabin row; six give two lower and two
  // upper blocks, seven give three and two.
  const int body = pieces - 2;
  const int lower = body <= 2 ? body : (body + 1) / 2;
  const int upper = body - lower;
  const int d = std::clamp(static_cast<int>(std::lround(t.h * 0.3)), 150, 240);
  const int wheelTop = t.bottom() - d;
  // The body ends 10 below the wheel centres, so the wheels overlap it. With t.h 600, d is 180,
  // the two rows share 520, the cabin takes 218 and the lower row starts at 194, 24 inside the
  // cabin.
  const int rowBottom = t.bottom() - d / 2 + 10;
  const int cabinH = upper > 0 ? static_cast<int>(std::lround((rowBottom - t.y) * 0.42)) : 0;
  const int rowTop = upper > 0 ? t.y + cabinH - kOverlap : t.y;

  std::vector<Part> parts;
  for (const auto& [x, w] : split(t.x, t.w, lower)) parts.push_back({{x, rowTop, w, rowBottom - rowTop}, false, false});
  if (upper > 0) {
    const int span = static_cast<int>(std::lround(t.w * std::min(0.95, 0.5 + 0.1 * upper)));
    const int x0 = t.x + static_cast<int>(std::lround((t.w - span) * 0.6));
    for (const auto& [x, w] : split(x0, span, upper)) parts.push_back({{x, t.y, w, cabinH}, false, true});
  }
  for (double f : {0.22, 0.78}) {
    const int cx = std::clamp(t.x + static_cast<int>(std::lround(t.w * f)), t.x + d / 2, t.right() - d / 2);
    parts.push_back({{cx - d / 2, wheelTop, d, d}, true, false});
  }
  return parts;
}

// Where a stand-in's picture goes: a size and a centre picked from the id, inside every range.
Rect pictureFor(const VehicleSpec& spec) {
  if (spec.fixedPicture) return *spec.fixedPicture;
  Hasher h;
  h.add(spec.id);
  const uint64_t v = mix64(h.value());
  // Three-piece vehicles are 660 to 720 wide, others 860 to 1140; heights run from 540 to 760 and
  // centres from (1016, 760) to (1032, 799).
  const int w = spec.pieces == 3 ? 660 + static_cast<int>(v % 61) : 860 + static_cast<int>(v % 281);
  const int ht = 540 + static_cast<int>((v >> 12) % 221);
  const int cx = 1024 + static_cast<int>((v >> 24) % 17) - 8;
  const int cy = 760 + static_cast<int>((v >> 32) % 40);
  return {cx - w / 2, cy - ht / 2, w, ht};
}

}  // namespace

std::string standInSvg(const VehicleSpec& spec) {
  std::vector<Part> parts;  // indexed by piece number - 1
  if (spec.fixedLayout) {
    parts.resize(static_cast<size_t>(spec.pieces));
    for (size_t i = 0; i < spec.fixedLayout->pieceCount(); ++i) {
      const Entry& e = spec.fixedLayout->piece(i);
      // The entry's name is its piece number, so the layout may list pieces in another order.
      // Fixed layouts get no wheels, and every second entry asks for a window.
      parts[static_cast<size_t>(std::stoi(e.name) - 1)] = {e.rect, false, i % 2 == 1};
    }
  } else {
    parts = blockVehicle(pictureFor(spec), spec.pieces);
  }
  Hasher h;
  h.add(spec.id);
  // The xor gives the colour a different hash input from the size. Consecutive piece numbers step
  // through the eight colours, so pieces 1 and 9 share one.
  const size_t first = mix64(h.value() ^ 0x5eed) % std::size(kPalette);

  std::string svg =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2048\" height=\"1536\" viewBox=\"0 0 2048 1536\">\n"
      "<!-- stand-in for " + spec.id + ": replaced when content/vehicles/" + spec.id + ".svg exists -->\n";
  // Later groups paint over earlier ones, so this order decides what covers what at the overlaps.
  // The group ids are the ones renderCrop uses to draw a single piece.
  for (int k : spec.order) {
    const Part& p = parts.at(static_cast<size_t>(k - 1));
    svg += "<g id=\"piece-" + std::to_string(k) + "\">";
    svg += p.isWheel ? wheel(p.rect) : block(p.rect, kPalette[(first + static_cast<size_t>(k)) % std::size(kPalette)], p.window);
    svg += "</g>\n";
  }
  return svg + "</svg>\n";
}

}  // namespace vehiclegen
