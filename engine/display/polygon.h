#pragma once
// Polygon: a filled outline of any simple polygon, concave allowed (cut into triangles by ear
// clipping). It is placed by its bounding box like a sized object: the anchor applies to the box
// of its points, so with the centre anchor the box's centre lies at (x, y). Setting width or
// height stretches the points to the new box. Touches hit the true shape. Fill pictures tile
// from the box's top-left corner (see Shape), so a long ground strip is one textured batch.
#include <memory>
#include <span>
#include <vector>

#include "engine/display/shapes.h"

namespace engine {

// Triangle indices covering a simple polygon (either winding; collinear and repeated points are
// fine). A self-crossing outline still gets n−2 triangles, just not an exact cover.
std::vector<uint32_t> triangulatePolygon(std::span<const Point> outline);

class Polygon : public Shape {
 public:
  explicit Polygon(std::vector<Point> points);
  static std::shared_ptr<Polygon> create(std::vector<Point> points) {
    return std::make_shared<Polygon>(std::move(points));
  }
  // From a flat list x1, y1, x2, y2, ... (an odd last value is ignored).
  static std::shared_ptr<Polygon> create(const std::vector<float>& xy);

  // The points as given.
  const std::vector<Point>& points() const { return points_; }
  // Replaces the outline; the size becomes the new points' box.
  void setPoints(std::vector<Point> points);
  // The points in local space (box placed by the anchor, stretched to width × height).
  std::vector<Point> localPoints() const;
  void localPointsInto(std::vector<Point>& out) const;

  bool containsLocal(Point p) const override;

 protected:
  void drawSelf(const DrawContext& ctx) const override;

 private:
  std::vector<Point> points_;
  Bounds box_;
  std::vector<uint32_t> triangles_;
};

using PolygonPtr = std::shared_ptr<Polygon>;

}  // namespace engine
