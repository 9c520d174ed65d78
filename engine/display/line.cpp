/*
 * Keeps a path as points relative to its first one and answers size, bounds, hit tests and drawing
 * from that list. The box is worked out anew on each call, so append has no stored size to update.
 */
#include "engine/display/line.h"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_context.h"

namespace engine {

Line::Line(float x1, float y1, float x2, float y2) : origin_{x1, y1} {
  setPosition(x1, y1);
  setStrokeWidth(1);
  points_ = {{0, 0}, {x2 - x1, y2 - y1}};
}

void Line::append(float x, float y) {
  points_.push_back({x - origin_.x, y - origin_.y});
  markDisplayDirty();
}

Bounds Line::box() const {
  Bounds b;
  for (const Point& p : points_) b.add(p);
  return b;
}

Bounds Line::boundsIn(const Affine& m) const {
  const Bounds b = box();
  const float hw = strokeWidth() / 2;
  return m.mapRect(b.xMin - hw, b.yMin - hw, b.xMax + hw, b.yMax + hw);
}

bool Line::containsLocal(Point p) const {
  const float hw = strokeWidth() / 2;
  for (size_t i = 0; i + 1 < points_.size(); ++i) {
    const Point a = points_[i], b = points_[i + 1];
    const float dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    // t is how far along the segment the nearest point lies, held to its ends; a segment of no
    // length uses its start. From (0, 0) to (10, 0), the point (12, 0) gives 1.2, held to 1:
    // distance 2, a hit from stroke width 4 up.
    const float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0;
    const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    if (ex * ex + ey * ey <= hw * hw) return true;
  }
  return false;
}

void Line::drawSelf(const DrawContext& ctx) const { stroke(ctx, points_, false); }

}  // namespace engine
