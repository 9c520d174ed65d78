#include "jigsaw_pieces.h"

#include <algorithm>
#include <cmath>

#include "cairo_image.h"

namespace assetgen {
namespace {

// The tab, symmetric about the middle of its edge: cubic segments in units of the tab depth,
// u along the edge from its middle (stretched by kWide), w out of the cell. It leaves the edge
// at u = -0.75, narrows to a neck, swells to a round head touching w = 1 and comes back at 0.75.
constexpr double kWide = 1.5;
struct Point {
  double u, w;
};
constexpr Point kTabStart{-0.75, 0};
constexpr std::array<std::array<Point, 3>, 4> kTab = {{
    {{{-0.55, 0}, {-0.35, 0.15}, {-0.45, 0.38}}},
    {{{-0.567, 0.65}, {-0.55, 1.0}, {0, 1.0}}},
    {{{0.55, 1.0}, {0.567, 0.65}, {0.45, 0.38}}},
    {{{0.35, 0.15}, {0.55, 0}, {0.75, 0}}},
}};

// One side of the cell, walked from `from` to `to` (clockwise round the cell) with the outward
// normal (nx, ny). The curve depends only on the distance from the edge's middle, so walking a
// shared edge either way gives the same points.
void edgePath(cairo_t* cr, double fx, double fy, double tx, double ty, double nx, double ny, int value, double depth) {
  if (value == 0) {
    cairo_line_to(cr, tx, ty);
    return;
  }
  const double len = std::hypot(tx - fx, ty - fy);
  const double dx = (tx - fx) / len, dy = (ty - fy) / len;
  const double mx = (fx + tx) / 2, my = (fy + ty) / 2;
  auto at = [&](Point p, double& x, double& y) {
    const double along = p.u * depth * kWide, out = p.w * depth * value;
    x = mx + dx * along + nx * out;
    y = my + dy * along + ny * out;
  };
  double x, y;
  at(kTabStart, x, y);
  cairo_line_to(cr, x, y);
  for (const auto& seg : kTab) {
    double x1, y1, x2, y2, x3, y3;
    at(seg[0], x1, y1);
    at(seg[1], x2, y2);
    at(seg[2], x3, y3);
    cairo_curve_to(cr, x1, y1, x2, y2, x3, y3);
  }
  cairo_line_to(cr, tx, ty);
}

float alphaAt(const Image& m, int x, int y) {
  if (x < 0 || y < 0 || x >= m.width || y >= m.height) return 0;
  return Image::alpha(m.at(x, y)) / 255.0f;
}

// Bilinear sample of the mask's coverage at a point in pixel units (pixel centres at +0.5).
float coverage(const Image& m, double x, double y) {
  x -= 0.5;
  y -= 0.5;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = static_cast<float>(x - x0), fy = static_cast<float>(y - y0);
  const float top = alphaAt(m, x0, y0) * (1 - fx) + alphaAt(m, x0 + 1, y0) * fx;
  const float bottom = alphaAt(m, x0, y0 + 1) * (1 - fx) + alphaAt(m, x0 + 1, y0 + 1) * fx;
  return top * (1 - fy) + bottom * fy;
}

// How strongly a pixel inside the outline lies within `steps` pixels of the outside in the
// direction (dx, dy): 1 right at the edge, fading to 0 at the band's inner side.
float bandToward(const Image& m, double cx, double cy, double dx, double dy, int steps) {
  float best = 0;
  for (int k = 1; k <= steps; ++k) {
    const float outside = 1 - coverage(m, cx + dx * k, cy + dy * k);
    best = std::max(best, outside * (1 - static_cast<float>(k - 1) / steps));
  }
  return best;
}

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;  // premultiplied
};
Rgba over(Rgba dst, float r, float g, float b, float a) {
  return {r * a + dst.r * (1 - a), g * a + dst.g * (1 - a), b * a + dst.b * (1 - a), a + dst.a * (1 - a)};
}
uint32_t pack(Rgba c) {
  auto byte = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

}  // namespace

std::string pieceFileName(const PieceEdges& e) {
  return "puzzle_" + std::to_string(e[0]) + "_" + std::to_string(e[1]) + "_" + std::to_string(e[2]) + "_" +
         std::to_string(e[3]) + ".png";
}

std::vector<PieceEdges> allPieceEdges() {
  std::vector<PieceEdges> out;
  for (int t = -1; t <= 1; ++t)
    for (int r = -1; r <= 1; ++r)
      for (int b = -1; b <= 1; ++b)
        for (int l = -1; l <= 1; ++l) {
          // A grid has no piece with both top and bottom, or both left and right, straight.
          if ((t == 0 && b == 0) || (l == 0 && r == 0)) continue;
          out.push_back({t, r, b, l});
        }
  return out;
}

int canvasPixels(double units, int scale) { return static_cast<int>(std::lround(units * scale)); }

Image renderPieceMask(const PieceGrid& grid, const PieceEdges& e, int scale) {
  const double w = grid.canvasW(), h = grid.canvasH(), m = grid.margin / 2;
  Image image(canvasPixels(w, scale), canvasPixels(h, scale));
  paintInto(image, [&](cairo_t* cr) {
    // Canvas units onto the rounded pixel size, as the app stretches the picture onto the canvas.
    cairo_scale(cr, image.width / w, image.height / h);
    const double x0 = m, y0 = m, x1 = m + grid.cellW(), y1 = m + grid.cellH(), d = grid.tabDepth();
    cairo_move_to(cr, x0, y0);
    edgePath(cr, x0, y0, x1, y0, 0, -1, e[0], d);  // top, left to right
    edgePath(cr, x1, y0, x1, y1, 1, 0, e[1], d);   // right, downwards
    edgePath(cr, x1, y1, x0, y1, 0, 1, e[2], d);   // bottom, right to left
    edgePath(cr, x0, y1, x0, y0, -1, 0, e[3], d);  // left, upwards
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
  });
  return image;
}

Image renderPieceRelief(const PieceGrid& grid, const Image& mask, int scale) {
  Image out(mask.width, mask.height);
  const int band = std::max(2, static_cast<int>(std::lround(grid.margin * 0.09 * scale)));
  const double diag = std::sqrt(0.5), line = 0.9 * scale;
  constexpr float kInk = 0x2b / 255.0f;
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x) {
      const float inside = alphaAt(mask, x, y);
      if (inside == 0) continue;
      const double cx = x + 0.5, cy = y + 0.5;
      const float light = bandToward(mask, cx, cy, -diag, -diag, band);
      const float shade = bandToward(mask, cx, cy, diag, diag, band);
      float nearest = 1;  // the least coverage within one unit: low only right at the outline
      for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4;
        nearest = std::min(nearest, coverage(mask, cx + std::cos(a) * line, cy + std::sin(a) * line));
      }
      Rgba c;
      c = over(c, kInk, kInk, kInk, 0.35f * shade);
      c = over(c, 1, 1, 1, 0.6f * light);
      c = over(c, kInk, kInk, kInk, 0.55f * (1 - nearest));
      // Cut to the outline's own antialiased edge, so the relief never reaches past the mask.
      out.at(x, y) = pack({c.r * inside, c.g * inside, c.b * inside, c.a * inside});
    }
  return out;
}

}  // namespace assetgen
