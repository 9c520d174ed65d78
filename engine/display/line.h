#pragma once
// Line: a stroked path through points. It is positioned at its first point: the line's (x, y) is
// where the first point was given, and every point (the first included, also those appended
// later) is kept relative to it, so moving the line moves the whole path. Anchors do not apply.
// Drawn with the stroke colour and width (default white, 1 unit); mitred corners, flat ends.
// A stroke picture (Shape::setStrokePicture) textures it along its length.
// Its bounds are the points' box widened by half the stroke width; touches hit within half the
// stroke width of the path.
#include <memory>
#include <vector>

#include "engine/display/shapes.h"

namespace engine {

class Line : public Shape {
 public:
  Line(float x1, float y1, float x2, float y2);
  static std::shared_ptr<Line> create(float x1, float y1, float x2, float y2) {
    return std::make_shared<Line>(x1, y1, x2, y2);
  }

  // Adds a point, in the same coordinates as the points the line was made with.
  void append(float x, float y);
  // The points in local space (the first at 0, 0).
  const std::vector<Point>& points() const { return points_; }

  // The box of the points; a line's size comes from them, setting it changes nothing.
  float width() const override { return box().width(); }
  float height() const override { return box().height(); }
  void setWidth(float) override {}
  void setHeight(float) override {}

  Bounds boundsIn(const Affine& m) const override;
  bool containsLocal(Point p) const override;

 protected:
  void drawSelf(const DrawContext& ctx) const override;
  Bounds shapeBox() const override { return box(); }

 private:
  Bounds box() const;
  Point origin_;  // the first point, in the coordinates the points were given in
  std::vector<Point> points_;
};

using LinePtr = std::shared_ptr<Line>;

}  // namespace engine
