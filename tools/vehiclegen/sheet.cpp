/*
 * Plans a fixed-size sheet of thumbnails and writes its JSON descriptor. planSheet numbers the ids
 * through frameOrder, sizes each picture with thumbSize, then reserves the pinned frames and lets
 * Packer place the rest. When a frame finds no room, the whole plan starts again at a smaller
 * scale, for twelve attempts in total. Numbers come from the id order and not from the packing,
 * and descriptorJson relies on the thumbs arriving in number order.
 */
#include "sheet.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "rules.h"
#include "util.h"

namespace vehiclegen {
namespace {

// Spin pictures numbered just before their base picture.
constexpr const char* kSpinFirst[] = {"doubledecker", "police", "schoolbus", "sportscar"};
// Frames that carry the (untrimmed) trim fields: the first twenty but these three.
constexpr int kTrimmedUpTo = 20;
constexpr int kUntrimmed[] = {4, 5, 12};

// Thumbnail sizes: every picture at the scale that fits the airplane into 125 pixels, kept
// between these bounds so that each thumbnail reads in a menu tile.
constexpr double kBaseScale = 125.0 / 1120.0;
constexpr int kMinW = 86, kMaxW = 134, kMinH = 65, kMaxH = 125;
constexpr int kPadding = 2;  // between frames, so filtering never bleeds a neighbour in

struct Size {
  int w, h;    // the frame
  int cw, ch;  // the picture inside it
};

// The upper bounds are applied last, so they win where both cannot hold. A 1224 × 397 picture is
// limited to 134 / 1224 by its width, though the minimum height asks for 65 / 397; it becomes 134
// × 43 inside a 134 × 65 frame.
Size thumbSize(const Rect& pic, double base) {
  double s = std::min({base, double(kMaxW) / pic.w, double(kMaxH) / pic.h});
  s = std::max({s, double(kMinW) / pic.w, double(kMinH) / pic.h});
  s = std::min({s, double(kMaxW) / pic.w, double(kMaxH) / pic.h});
  const int cw = std::clamp(static_cast<int>(std::lround(pic.w * s)), 1, kMaxW);
  const int ch = std::clamp(static_cast<int>(std::lround(pic.h * s)), 1, kMaxH);
  // A picture too slender for the bounds is centred in a frame of the smallest size.
  return {std::max(cw, kMinW), std::max(ch, kMinH), cw, ch};
}

// Max-rects packing: a list of free rectangles, split around each rectangle placed.
class Packer {
 public:
  // The free area is one padding larger than the sheet, so a frame may end exactly at the right or
  // bottom edge although its own padding reaches beyond.
  Packer(int w, int h) { free_.push_back({0, 0, w + kPadding, h + kPadding}); }

  // Padding on the right and bottom is enough, since the neighbour on the other side brings its
  // own. A free rectangle that is hit leaves up to four strips, which overlap at the corners; the
  // same area can thus be listed several times, and each free rectangle it touches must be cut.
  void occupy(const Rect& r) {
    const Rect used{r.x, r.y, r.w + kPadding, r.h + kPadding};
    std::vector<Rect> next;
    for (const Rect& f : free_) {
      if (overlapArea(f, used) == 0) {
        next.push_back(f);
        continue;
      }
      if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
      if (used.right() < f.right()) next.push_back({used.right(), f.y, f.right() - used.right(), f.h});
      if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
      if (used.bottom() < f.bottom()) next.push_back({f.x, used.bottom(), f.w, f.bottom() - used.bottom()});
    }
    // Drop free rectangles that lie inside another.
    free_.clear();
    for (size_t i = 0; i < next.size(); ++i) {
      bool inside = false;
      for (size_t j = 0; j < next.size() && !inside; ++j) {
        if (i == j) continue;
        const Rect& a = next[i];
        const Rect& b = next[j];
        const bool within = a.x >= b.x && a.y >= b.y && a.right() <= b.right() && a.bottom() <= b.bottom();
        // Of two equal rectangles the one listed first survives; without the index test each would
        // remove the other.
        inside = within && (a != b || j < i);
      }
      if (!inside) free_.push_back(next[i]);
    }
  }

  // Best short side fit; nullopt when nothing fits.
  std::optional<Rect> insert(int w, int h) {
    const int pw = w + kPadding, ph = h + kPadding;
    std::optional<Rect> best;
    int bestShort = 1 << 30, bestLong = 1 << 30;
    for (const Rect& f : free_) {
      if (f.w < pw || f.h < ph) continue;
      const int shortSide = std::min(f.w - pw, f.h - ph), longSide = std::max(f.w - pw, f.h - ph);
      // Ties on the short side go to the smaller long side, then to the earlier free rectangle.
      if (shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
        bestShort = shortSide;
        bestLong = longSide;
        best = Rect{f.x, f.y, w, h};
      }
    }
    if (best) occupy(*best);
    return best;
  }

 private:
  std::vector<Rect> free_;
};

}  // namespace

std::vector<std::string> frameOrder(std::vector<std::string> ids) {
  std::sort(ids.begin(), ids.end());
  for (const char* base : kSpinFirst) {
    const auto a = std::find(ids.begin(), ids.end(), std::string(base));
    const auto b = std::find(ids.begin(), ids.end(), std::string(base) + "_v2");
    // Sorting puts police before police_v2; the swap trades these two slots and leaves ids between
    // them in place. Nothing changes unless both ids are present.
    if (a != ids.end() && b != ids.end() && a < b) std::iter_swap(a, b);
  }
  return ids;
}

std::vector<Thumb> planSheet(const std::vector<std::pair<std::string, Rect>>& pictures) {
  std::vector<std::string> ids;
  std::map<std::string, Rect> pic;
  for (const auto& [id, r] : pictures) {
    ids.push_back(id);
    pic[id] = r;
  }
  const auto order = frameOrder(ids);

  for (int attempt = 0; attempt < 12; ++attempt) {
    // The twelfth attempt uses about 0.715 of the base scale. Frames never go below 86 × 65, so a
    // smaller scale helps only pictures still above those bounds.
    const double base = kBaseScale * std::pow(0.97, attempt);
    std::vector<Thumb> thumbs;
    for (size_t i = 0; i < order.size(); ++i) {
      Thumb t;
      t.id = order[i];
      t.number = static_cast<int>(i) + 1;
      t.trimFields = t.number <= kTrimmedUpTo && std::find(std::begin(kUntrimmed), std::end(kUntrimmed), t.number) ==
                                                     std::end(kUntrimmed);
      const Size s = thumbSize(pic[t.id], base);
      t.frame = {0, 0, s.w, s.h};
      t.content = {(s.w - s.cw) / 2, (s.h - s.ch) / 2, s.cw, s.ch};
      thumbs.push_back(t);
    }
    Packer packer(kSheetWidth, kSheetHeight);
    std::vector<size_t> rest;
    for (size_t i = 0; i < thumbs.size(); ++i) {
      const auto pinned = std::find_if(std::begin(rules::kPinnedFrames), std::end(rules::kPinnedFrames),
                                       [&](const auto& p) { return p.id == thumbs[i].id; });
      if (pinned == std::end(rules::kPinnedFrames)) {
        rest.push_back(i);
        continue;
      }
      // The pinned size replaces the scaled one in each attempt and is reserved before anything is
      // inserted. The content stays relative to the frame's corner until the shift after packing.
      thumbs[i].frame = pinned->rect;
      thumbs[i].content = {0, 0, pinned->rect.w, pinned->rect.h};
      packer.occupy(pinned->rect);
    }
    // Tall frames go first, while large free areas remain. The stable sort keeps equal sizes in
    // number order, so the packing is repeatable.
    std::stable_sort(rest.begin(), rest.end(), [&](size_t a, size_t b) {
      const Rect &fa = thumbs[a].frame, &fb = thumbs[b].frame;
      return fa.h != fb.h ? fa.h > fb.h : fa.w > fb.w;
    });
    bool fits = true;
    for (size_t i : rest) {
      const auto at = packer.insert(thumbs[i].frame.w, thumbs[i].frame.h);
      if (!at) {
        fits = false;
        break;
      }
      thumbs[i].frame = *at;
    }
    if (!fits) continue;
    // A 134 × 43 picture 11 down in a frame at (100, 200) ends up at (100, 211).
    for (auto& t : thumbs) t.content = {t.frame.x + t.content.x, t.frame.y + t.content.y, t.content.w, t.content.h};
    return thumbs;
  }
  throw BuildError("mainmenu: the thumbnails do not fit a " + std::to_string(kSheetWidth) + " × " +
                   std::to_string(kSheetHeight) + " sheet");
}

std::string descriptorJson(const std::vector<Thumb>& thumbs, int scale) {
  // One frame a line, so that a change in the packing reads well in a diff.
  auto field = [](const char* key, int v) { return std::string("\"") + key + "\": " + std::to_string(v); };
  std::string out = "{\n \"sheet\": {\n  \"frames\": [\n";
  for (size_t i = 0; i < thumbs.size(); ++i) {
    const Thumb& t = thumbs[i];
    out += "   {" + field("x", t.frame.x * scale) + ", " + field("y", t.frame.y * scale) + ", " +
           field("width", t.frame.w * scale) + ", " + field("height", t.frame.h * scale);
    // A zero offset and a source size equal to the frame say that nothing was cut off.
    if (t.trimFields)
      out += ", " + field("sourceX", 0) + ", " + field("sourceY", 0) + ", " + field("sourceWidth", t.frame.w * scale) +
             ", " + field("sourceHeight", t.frame.h * scale);
    out += i + 1 < thumbs.size() ? "},\n" : "}\n";
  }
  out += "  ],\n  " + field("sheetContentWidth", kSheetWidth * scale) + ",\n  " +
         field("sheetContentHeight", kSheetHeight * scale) + "\n },\n \"frameIndex\": {\n";
  // Each number has to match the frame's position in the array above, counted from 1.
  for (size_t i = 0; i < thumbs.size(); ++i)
    out += "  " + nlohmann::json(thumbs[i].id).dump() + ": " + std::to_string(thumbs[i].number) +
           (i + 1 < thumbs.size() ? ",\n" : "\n");
  return out + " }\n}\n";
}

}  // namespace vehiclegen
