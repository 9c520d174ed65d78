#pragma once
// Rectangles of the 2048 × 1536 design space and the puzzle layout data module: a list of
// entries "Solution", "Shadow", then the pieces in stacking order, every value a whole number
// written as a decimal string.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vehiclegen {

constexpr int kDesignWidth = 2048;
constexpr int kDesignHeight = 1536;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;

  int right() const { return x + w; }
  int bottom() const { return y + h; }
  double centreX() const { return x + w / 2.0; }
  double centreY() const { return y + h / 2.0; }
  int64_t area() const { return int64_t{w} * h; }
  bool empty() const { return w <= 0 || h <= 0; }
  bool operator==(const Rect&) const = default;
};

inline Rect unite(const Rect& a, const Rect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.right(), b.right()) - x, std::max(a.bottom(), b.bottom()) - y};
}

inline int64_t overlapArea(const Rect& a, const Rect& b) {
  const int w = std::min(a.right(), b.right()) - std::max(a.x, b.x);
  const int h = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? int64_t{w} * h : 0;
}

// How far a reaches beyond b on its worst side (0 when a lies inside b).
inline int overhang(const Rect& a, const Rect& b) {
  return std::max({0, b.x - a.x, b.y - a.y, a.right() - b.right(), a.bottom() - b.bottom()});
}

// Whether a point lies in the closed rectangle.
inline bool contains(const Rect& r, int px, int py) {
  return px >= r.x && px <= r.right() && py >= r.y && py <= r.bottom();
}

std::string describe(const Rect& r);  // "x 464, y 374, 1120 × 788"

struct Entry {
  std::string name;  // "Solution", "Shadow" or the piece number
  bool hasStart = false;
  int sx = 0, sy = 0;
  Rect rect;
};

// Solution, Shadow, then the pieces.
struct Layout {
  std::vector<Entry> entries;

  const Entry* find(const std::string& name) const;
  const Entry& solution() const { return entries.at(0); }
  const Entry& shadow() const { return entries.at(1); }
  size_t pieceCount() const { return entries.size() < 2 ? 0 : entries.size() - 2; }
  Entry& piece(size_t i) { return entries.at(i + 2); }
  const Entry& piece(size_t i) const { return entries.at(i + 2); }
};

// The data module's text: one entry a line, fields in the order name, sx, sy, x, y, w, h.
std::string layoutJson(const Layout& layout);
// Reads a layout module; nullopt (and why) when it is malformed.
std::optional<Layout> parseLayout(const std::string& text, std::string& error);

}  // namespace vehiclegen
