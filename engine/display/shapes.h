#pragma once
// Untextured shapes: Rect, RoundedRect and Circle here; Polygon and Line in their own headers.
// Shapes are sized objects (the anchor applies to their box), filled with the fill colour and,
// when the stroke width is above 0, outlined with the stroke colour. The stroke is centred on
// the outline (half inside, half outside); bounds stay the shape's own box. Shapes draw with no
// texture, so they join the batch of the pictures around them.
//
// Curves are cut into segments fine enough for the pixels they cover (about a quarter pixel of
// error), so a circle stays round when scaled up.
//
// Paints beyond the flat colour (each costs its own batch, shared by shapes painted alike):
// - a fill picture repeated in tiles: tiles of tileWidth × tileHeight local units start at the
//   shape's box's top-left corner, shifted by offsetX/offsetY tiles; the fill colour tints it.
//   Named numbers "fill.tileWidth", "fill.tileHeight", "fill.offsetX", "fill.offsetY".
//   The picture must be a whole texture (a file), not a sheet region.
// - a stroke picture: laid along the path, its height across the stroke (its top row on the
//   left-hand side of the direction of travel), repeating every tileLength units of path (by
//   default its width at the stroke's height); the stroke colour tints it.
// - a fill effect (effects.h) on the fill, "fill.effect.<param>"; a blurred shape is drawn into
//   a texture and blurred every frame it is drawn.
// - a mask (mask.h) on fill and stroke, centred on the shape's box, "maskX" ... "maskRotation".
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/mask.h"
#include "engine/render/effect_blur.h"
#include "engine/render/effects.h"
#include "engine/render/renderer.h"

namespace engine {

class Shape : public DisplayObject {
 public:
  const Color& strokeColor() const { return stroke_; }
  void setStrokeColor(float r, float g, float b, float a = 1);
  // In content units; 0 means no stroke.
  float strokeWidth() const { return strokeWidth_; }
  void setStrokeWidth(float w);

  struct FillPicture {
    TexturePtr texture;
    float tileWidth = 0, tileHeight = 0;  // local units
    float offsetX = 0, offsetY = 0;       // tiles
  };
  // A resource picture, in tiles of its natural size unless one is given; false when it cannot
  // be read (the fill stays as it was).
  bool setFillPicture(const std::string& path, float tileWidth = 0, float tileHeight = 0);
  void setFillTexture(TexturePtr texture, float tileWidth, float tileHeight);
  void setFillOffset(float offsetX, float offsetY);
  void clearFillPicture();
  const FillPicture& fillPicture() const { return fillPicture_; }

  struct StrokePicture {
    TexturePtr texture;
    float tileLength = 0;  // local units along the path; 0 keeps the picture's aspect
    float aspect = 1;      // the picture's width / height
  };
  bool setStrokePicture(const std::string& path, float tileLength = 0);
  void setStrokeTexture(TexturePtr texture, float tileLength);
  void clearStrokePicture();
  const StrokePicture& strokePicture() const { return strokePicture_; }

  void setFillEffect(const FillEffect& effect);
  void clearFillEffect();
  const std::optional<FillEffect>& fillEffect() const { return effect_; }

  void setMask(MaskPtr mask);
  const MaskPtr& mask() const { return mask_.mask; }
  MaskPlacement& maskPlacement() { return mask_; }

  // Adds "strokeWidth", the fill picture's, the effect's and the mask's numbers.
  std::optional<float> getNumber(std::string_view name) const override;
  bool setNumber(std::string_view name, float value) override;

 protected:
  // The box the fill's tiles, box-based effects and the mask are placed by (local space).
  virtual Bounds shapeBox() const { return localRect(); }
  // Fills triangles of the local space in the fill colour.
  void fill(const DrawContext& ctx, std::span<const Point> points, std::span<const uint32_t> indices) const;
  // Fills a convex outline (as a fan) in the fill colour.
  void fillConvex(const DrawContext& ctx, std::span<const Point> outline) const;
  // Strokes an outline (closed) or a path (open) with the stroke colour and width.
  void stroke(const DrawContext& ctx, std::span<const Point> outline, bool closed) const;
  // Segments for a full turn of a curve of this local radius under the context's transform.
  static int curveSegments(const DrawContext& ctx, float radius);

 private:
  // The fill as painted now (flat or picture), with a shading that carries effect and mask.
  void paintFill(const DrawContext& ctx, std::span<const Point> points, std::span<const uint32_t> indices,
                 const Bounds& box, const Shading& shading) const;
  void blurredFill(const DrawContext& ctx, std::span<const Point> points, std::span<const uint32_t> indices,
                   const Bounds& box) const;
  // Stroke triangles of a path in local space. Long paths (a ground's edge) keep theirs while
  // the path, width and tiling stay the same.
  struct StrokeMesh {
    std::vector<Point> path;
    bool closed = false, textured = false;
    float width = 0, tile = 0;
    std::vector<Point> points, uv;
    std::vector<uint32_t> indices;
  };
  const StrokeMesh& strokeMesh(std::span<const Point> outline, bool closed, bool textured, float tile) const;
  mutable StrokeMesh strokeMesh_;
  Color stroke_{1, 1, 1, 1};
  float strokeWidth_ = 0;
  FillPicture fillPicture_;
  StrokePicture strokePicture_;
  std::optional<FillEffect> effect_;
  MaskPlacement mask_;
  mutable RenderTargetPtr raster_;
  mutable BlurCache blur_;
};

// Triangles (as point pairs: outer and inner offsets) that draw a stroke of the given width
// centred on a path. Corners are mitred, up to four half-widths out; a closed path also joins
// its last point to its first. Repeated points are ignored. With uv, each point also gets its
// texture coordinate: u the distance along the path in tiles of tileLength, v 0 on the
// left-hand side of the direction of travel (the top of a line drawn left to right) and 1 on
// the right-hand side (a closed path repeats its first pair at the end, so u runs on).
void strokeGeometry(std::span<const Point> path, bool closed, float width, std::vector<Point>& points,
                    std::vector<uint32_t>& indices, std::vector<Point>* uv = nullptr, float tileLength = 1);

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
