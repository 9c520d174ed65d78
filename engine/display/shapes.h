#pragma once
// Untextured shapes: Rect, RoundedRect and Circle here; Polygon and Line in their own headers.
// Shapes are sized objects (the anchor applies to their box), filled with the fill colour and,
// when the stroke width is above 0, outlined with the stroke colour. The stroke is centred on
// the outline (half inside, half outside); bounds stay the shape's own box. Shapes draw with no
// texture, so they join the batch of the pictures around them.
//
// Curves are cut into segments fine enough for the pixels they cover (about a quarter pixel of
// error), so a circle stays round when scaled up.
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/display/display_object.h"

namespace engine {

class Shape : public DisplayObject {
 public:
  const Color& strokeColor() const { return stroke_; }
  void setStrokeColor(float r, float g, float b, float a = 1);
  // In content units; 0 means no stroke.
  float strokeWidth() const { return strokeWidth_; }
  void setStrokeWidth(float w);

  // Adds "strokeWidth".
  std::optional<float> getNumber(std::string_view name) const override;
  bool setNumber(std::string_view name, float value) override;

 protected:
  // Fills triangles of the local space in the fill colour.
  void fill(const DrawContext& ctx, std::span<const Point> points, std::span<const uint32_t> indices) const;
  // Fills a convex outline (as a fan) in the fill colour.
  void fillConvex(const DrawContext& ctx, std::span<const Point> outline) const;
  // Strokes an outline (closed) or a path (open) with the stroke colour and width.
  void stroke(const DrawContext& ctx, std::span<const Point> outline, bool closed) const;
  // Segments for a full turn of a curve of this local radius under the context's transform.
  static int curveSegments(const DrawContext& ctx, float radius);

 private:
  Color stroke_{1, 1, 1, 1};
  float strokeWidth_ = 0;
};

// Triangles (as point pairs: outer and inner offsets) that draw a stroke of the given width
// centred on a path. Corners are mitred, up to four half-widths out; a closed path also joins
// its last point to its first. Repeated points are ignored.
void strokeGeometry(std::span<const Point> path, bool closed, float width, std::vector<Point>& points,
                    std::vector<uint32_t>& indices);

// A w × h rectangle.
class Rect : public Shape {
 public:
  Rect(float width, float height);
  static std::shared_ptr<Rect> create(float width, float height) { return std::make_shared<Rect>(width, height); }

 protected:
  void drawSelf(const DrawContext& ctx) const override;
};

// A w × h rectangle with quarter-circle corners; the radius is limited to half the shorter side.
class RoundedRect : public Shape {
 public:
  RoundedRect(float width, float height, float cornerRadius);
  static std::shared_ptr<RoundedRect> create(float width, float height, float cornerRadius) {
    return std::make_shared<RoundedRect>(width, height, cornerRadius);
  }
  float cornerRadius() const { return radius_; }
  void setCornerRadius(float r);

  // Adds "cornerRadius".
  std::optional<float> getNumber(std::string_view name) const override;
  bool setNumber(std::string_view name, float value) override;

  // The outline in local space, clockwise on screen from the top-left corner's arc.
  std::vector<Point> outline(int segmentsPerCorner) const;

 protected:
  void drawSelf(const DrawContext& ctx) const override;

 private:
  float radius_;
};

// A circle of a radius, anchored like a sized object of 2r × 2r. Setting width or height on
// their own makes it the ellipse inscribed in its box.
class Circle : public Shape {
 public:
  explicit Circle(float radius);
  static std::shared_ptr<Circle> create(float radius) { return std::make_shared<Circle>(radius); }
  float radius() const { return width() / 2; }
  void setRadius(float r) { setSize(2 * r, 2 * r); }

  // Adds "radius".
  std::optional<float> getNumber(std::string_view name) const override;
  bool setNumber(std::string_view name, float value) override;

  bool containsLocal(Point p) const override;

 protected:
  void drawSelf(const DrawContext& ctx) const override;
};

using RectPtr = std::shared_ptr<Rect>;
using RoundedRectPtr = std::shared_ptr<RoundedRect>;
using CirclePtr = std::shared_ptr<Circle>;

}  // namespace engine
