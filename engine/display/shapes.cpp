/*
 * Turns outlines into triangles and draws their fill and stroke. The concrete shapes build an
 * outline from their local box, pass it to fillConvex and then to stroke. fill chooses between
 * flat triangles, tiled or shaded triangles and a rasterised blur, while stroke takes its ribbon
 * from strokeGeometry through a cache of one mesh per shape. Scratch vectors are per thread and
 * reused, so their contents hold only until the next use on that thread.
 */
#include "engine/display/shapes.h"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_context.h"
#include "engine/render/quad.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kMiterLimit = 4;  // in half-widths; sharper corners are cut there

Point sub(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
float length(Point v) { return std::sqrt(v.x * v.x + v.y * v.y); }
// Unit normal of the direction a → b (left of it on screen), or zero when a == b.
Point normal(Point a, Point b) {
  const Point d = sub(b, a);
  const float len = length(d);
  if (len <= 0) return {0, 0};
  // A quarter turn of the direction: a step to the right, d = (10, 0), gives (0, 1), which points
  // down because y grows downwards.
  return {-d.y / len, d.x / len};
}

// Reused between draws: shapes are drawn every frame.
thread_local std::vector<Point> t_outline;
// Filled by fillConvex and passed on as a view, so nothing called from fill may refill it before
// the drawing is done.
thread_local std::vector<uint32_t> t_indices;

}  // namespace

// Builds the stroke as a ribbon: two points for each path point, offset to either side along the
// mean of the neighbouring normals, and two triangles for each segment. The outputs are emptied
// first, so a width of 0 or fewer than two distinct points leaves them empty. path must not be a
// view of points, which is cleared before path is read.
void strokeGeometry(std::span<const Point> path, bool closed, float width, std::vector<Point>& points,
                    std::vector<uint32_t>& indices, std::vector<Point>* uv, float tileLength) {
  points.clear();
  indices.clear();
  if (uv) uv->clear();
  if (width <= 0) return;
  // Drop repeated points: they have no direction.
  static thread_local std::vector<Point> p;
  p.clear();
  p.reserve(path.size());
  for (const Point& q : path)
    if (p.empty() || q.x != p.back().x || q.y != p.back().y) p.push_back(q);
  // The closing segment already leads back to the first point; a repeated one would add a segment
  // without direction. One removal is enough, as neighbours differ by now.
  if (closed && p.size() > 1 && p.front().x == p.back().x && p.front().y == p.back().y) p.pop_back();
  const size_t n = p.size();
  if (n < 2) return;
  const float hw = width / 2;
  const float perTile = tileLength > 0 ? 1 / tileLength : 1;
  float along = 0;
  points.reserve(2 * n + 2);
  // For each point an outer and an inner offset: the two sides of the stroke.
  for (size_t i = 0; i < n; ++i) {
    // An end of an open path has one neighbour, so that segment's normal is used for both sides
    // and the end comes out square.
    const bool hasPrev = closed || i > 0, hasNext = closed || i + 1 < n;
    const Point n0 = hasPrev ? normal(p[(i + n - 1) % n], p[i]) : normal(p[i], p[i + 1]);
    const Point n1 = hasNext ? normal(p[i], p[(i + 1) % n]) : n0;
    Point m{n0.x + n1.x, n0.y + n1.y};
    float len = length(m);
    float reach = hw;
    if (len < 1e-4f) {
      m = n1;  // the path turns straight back
    } else {
      m = {m.x / len, m.y / len};
      // The cosine of half the turn. Dividing by it keeps the full width of both segments through
      // the corner: a right-angle turn has about 0.707, so the corner lies 1.41 half-widths out.
      // Below 0.25 the miter limit of 4 takes over.
      const float cosHalf = m.x * n1.x + m.y * n1.y;
      reach = std::min(hw / std::max(cosHalf, 1e-4f), hw * kMiterLimit);
    }
    points.push_back({p[i].x + m.x * reach, p[i].y + m.y * reach});
    points.push_back({p[i].x - m.x * reach, p[i].y - m.y * reach});
    if (uv) {
      // The normal points right of the direction of travel on screen (y down): v runs from the
      // left-hand side (0) to the right-hand side (1), so a line drawn left to right shows its
      // picture upright.
      if (i > 0) along += length(sub(p[i], p[i - 1]));
      uv->push_back({along * perTile, 1});
      uv->push_back({along * perTile, 0});
    }
  }
  // A textured closed stroke ends on a copy of its first pair, with u carried on.
  const bool wrapCopy = closed && uv;
  // A square with sides of 10 and a tile length of 10 has u = 0, 1, 2, 3 at its corners. The copy
  // carries u = 4; sharing the first pair would run the last side from 3 back to 0. Without
  // texture coordinates the first pair can be shared.
  if (wrapCopy) {
    along += length(sub(p[0], p[n - 1]));
    points.push_back(points[0]);
    points.push_back(points[1]);
    uv->push_back({along * perTile, 1});
    uv->push_back({along * perTile, 0});
  }
  const size_t segments = closed ? n : n - 1;
  indices.reserve(6 * segments);
  for (size_t i = 0; i < segments; ++i) {
    const auto a = static_cast<uint32_t>(2 * i);
    // Pair i is points 2i and 2i + 1. In a closed path of 4 points without texture the last
    // segment joins 6 and 7 to 0 and 1.
    const auto b = static_cast<uint32_t>(wrapCopy ? 2 * (i + 1) : 2 * ((i + 1) % n));
    indices.insert(indices.end(), {a, a + 1, b + 1, a, b + 1, b});
  }
}

// --- Shape ---

void Shape::setStrokeColor(float r, float g, float b, float a) {
  stroke_ = {r, g, b, a};
  markDisplayDirty();
}

void Shape::setStrokeWidth(float w) {
  // A negative width becomes 0, at which stroke draws nothing.
  strokeWidth_ = std::max(0.0f, w);
  markDisplayDirty();
}

bool Shape::setFillPicture(const std::string& path, float tileWidth, float tileHeight) {
  auto pic = loadRuntimePicture(path);
  // On failure the fill picture set before stays in place.
  if (!pic) return false;
  setFillTexture(std::move(pic->texture), tileWidth > 0 ? tileWidth : pic->baseWidth,
                 tileHeight > 0 ? tileHeight : pic->baseHeight);
  return true;
}

void Shape::setFillTexture(TexturePtr texture, float tileWidth, float tileHeight) {
  fillPicture_.texture = std::move(texture);
  fillPicture_.tileWidth = tileWidth;
  fillPicture_.tileHeight = tileHeight;
  markDisplayDirty();
}

void Shape::setFillOffset(float offsetX, float offsetY) {
  fillPicture_.offsetX = offsetX;
  fillPicture_.offsetY = offsetY;
  markDisplayDirty();
}

void Shape::clearFillPicture() {
  fillPicture_ = {};
  markDisplayDirty();
}

bool Shape::setStrokePicture(const std::string& path, float tileLength) {
  auto pic = loadRuntimePicture(path);
  if (!pic) return false;
  setStrokeTexture(std::move(pic->texture), tileLength);
  return true;
}

void Shape::setStrokeTexture(TexturePtr texture, float tileLength) {
  // Must come before the move below, which empties texture. A 256 × 64 picture has aspect 4, so
  // with no tile length given a stroke 5 wide repeats it every 20 units.
  strokePicture_.aspect = texture && texture->height() > 0
                              ? static_cast<float>(texture->width()) / static_cast<float>(texture->height())
                              : 1;
  strokePicture_.texture = std::move(texture);
  strokePicture_.tileLength = tileLength;
  markDisplayDirty();
}

void Shape::clearStrokePicture() {
  strokePicture_ = {};
  markDisplayDirty();
}

void Shape::setFillEffect(const FillEffect& effect) {
  effect_ = effect;
  markDisplayDirty();
}

void Shape::clearFillEffect() {
  effect_.reset();
  // Both the blurred copy and the raster it was made from serve the effect alone, so they go with
  // it.
  blur_.clear();
  raster_.reset();
  markDisplayDirty();
}

void Shape::setMask(MaskPtr mask) {
  mask_.mask = std::move(mask);
  markDisplayDirty();
}

std::optional<float> Shape::getNumber(std::string_view name) const {
  if (name == "strokeWidth") return strokeWidth_;
  if (name == "fill.tileWidth") return fillPicture_.tileWidth;
  if (name == "fill.tileHeight") return fillPicture_.tileHeight;
  if (name == "fill.offsetX") return fillPicture_.offsetX;
  if (name == "fill.offsetY") return fillPicture_.offsetY;
  if (auto v = getEffectNumber(effect_, name)) return v;
  if (auto v = mask_.get(name)) return v;
  return DisplayObject::getNumber(name);
}

bool Shape::setNumber(std::string_view name, float value) {
  float* fillValue = name == "fill.tileWidth"    ? &fillPicture_.tileWidth
                     : name == "fill.tileHeight" ? &fillPicture_.tileHeight
                     : name == "fill.offsetX"    ? &fillPicture_.offsetX
                     : name == "fill.offsetY"    ? &fillPicture_.offsetY
                                                 : nullptr;
  // These four are stored as given, without a limit; paintFill checks the tile size before it
  // divides by it.
  if (fillValue) {
    *fillValue = value;
    markDisplayDirty();
    return true;
  }
  if (name == "strokeWidth") {
    // Goes through the setter so that a negative value is raised to 0 here too.
    setStrokeWidth(value);
    return true;
  }
  if (setEffectNumber(effect_, name, value)) return true;
  if (mask_.set(name, value)) return true;
  return DisplayObject::setNumber(name, value);
}

void Shape::paintFill(const DrawContext& ctx, std::span<const Point> points, std::span<const uint32_t> indices,
                      const Bounds& box, const Shading& shading) const {
  const FillPicture& f = fillPicture_;
  // A tile side of 0 or less cannot be divided by, so the shape falls back to its plain fill
  // colour, still with the shading.
  if (!f.texture || f.tileWidth <= 0 || f.tileHeight <= 0) {
    drawShadedTriangles(ctx, nullptr, shading, points, {}, box, indices, fillColor());
    return;
  }
  static thread_local std::vector<Point> uv;
  uv.clear();
  uv.reserve(points.size());
  const float iw = 1 / f.tileWidth, ih = 1 / f.tileHeight;
  // Coordinates count tiles from the box's top-left corner. With tiles 32 wide, a point 80 units
  // in gets u = 2.5, and an offsetX of 0.25 makes it 2.25.
  for (const Point& p : points) uv.push_back({(p.x - box.xMin) * iw - f.offsetX, (p.y - box.yMin) * ih - f.offsetY});
  Shading tiled = shading;
  // Coordinates run past 1 wherever the box is larger than a tile, so the texture has to repeat.
  // Set on a copy, as the caller's shading is const.
  tiled.repeat = true;
  drawShadedTriangles(ctx, f.texture.get(), tiled, points, uv, box, indices, fillColor());
}

void Shape::blurredFill(const DrawContext& ctx, std::span<const Point> points, std::span<const uint32_t> indices,
                        const Bounds& box) const {
  if (!ctx.renderer || box.empty()) return;
  // Drawn at about the density it shows at, then blurred as a picture.
  const float density = std::max(0.01f, std::sqrt(std::abs(ctx.transform.determinant())));
  // Painted with an empty Shading: the mask is added when the result is drawn, so its edge is not
  // blurred along with the fill. The density is the transform's mean scale, so scales of 2 and 8
  // give 4 pixels per unit.
  raster_ = rasterise(*ctx.renderer, raster_, box, density,
                      [&](const DrawContext& inner) { paintFill(inner, points, indices, box, Shading{}); });
  if (!raster_) return;
  Shading shading;
  mask_.apply(shading, ctx, {(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2});
  if (auto b = blur_.get(*ctx.renderer, raster_->texture(), UvRect{}, box, *effect_, true)) {
    // The fill colour went in while rasterising, so a default Color is passed; fillColor() would
    // tint the picture twice. If no blurred copy is available, the branch below shows the raster
    // unblurred.
    drawPictureQuad(ctx, b->texture, b->local, UvRect{}, Color{}, shading);
  } else {
    drawPictureQuad(ctx, raster_->texture().get(), box, UvRect{}, Color{}, shading);
  }
}

void Shape::fill(const DrawContext& ctx, std::span<const Point> points, std::span<const uint32_t> indices) const {
  // With no picture, effect or mask, neither a box nor a shading is needed.
  if (!fillPicture_.texture && !effect_ && !mask_) {
    drawFlatTriangles(ctx, points, indices, fillColor());
    return;
  }
  const Bounds box = shapeBox();
  if (effect_ && effect_->isBlur()) {
    blurredFill(ctx, points, indices, box);
    return;
  }
  Shading shading = effect_ ? effect_->shading() : Shading{};
  mask_.apply(shading, ctx, {(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2});
  paintFill(ctx, points, indices, box, shading);
}

void Shape::fillConvex(const DrawContext& ctx, std::span<const Point> outline) const {
  if (outline.size() < 3) return;
  t_indices.clear();
  // A fan around point 0, which covers the outline exactly only when it is convex. Five points
  // give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
  for (uint32_t i = 1; i + 1 < outline.size(); ++i) t_indices.insert(t_indices.end(), {0, i, i + 1});
  fill(ctx, outline, t_indices);
}

// Returns the shape's one kept mesh, cut again unless the settings and every path point match the
// last call. The reference shows the new mesh after the next call, so use it before then.
const Shape::StrokeMesh& Shape::strokeMesh(std::span<const Point> outline, bool closed, bool textured,
                                            float tile) const {
  constexpr size_t kKeepFrom = 64;  // shorter paths are cut again each time: cheaper than a copy
  StrokeMesh& m = strokeMesh_;
  const bool same = outline.size() >= kKeepFrom && m.closed == closed && m.textured == textured &&
                    m.width == strokeWidth_ && m.tile == tile && m.path.size() == outline.size() &&
                    std::equal(outline.begin(), outline.end(), m.path.begin(),
                               [](const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; });
  if (same) return m;
  strokeGeometry(outline, closed, strokeWidth_, m.points, m.indices, textured ? &m.uv : nullptr, tile);
  // strokeGeometry empties uv only when it is given one. Left alone, coordinates from an earlier
  // textured stroke would be passed along with a mesh they do not fit.
  if (!textured) m.uv.clear();
  m.closed = closed;
  m.textured = textured;
  m.width = strokeWidth_;
  m.tile = tile;
  // An emptied path matches no outline of 64 points or more, so the first long outline after a
  // short one is cut anew.
  if (outline.size() >= kKeepFrom) m.path.assign(outline.begin(), outline.end());
  else m.path.clear();
  return m;
}

void Shape::stroke(const DrawContext& ctx, std::span<const Point> outline, bool closed) const {
  if (strokeWidth_ <= 0 || stroke_.a <= 0) return;
  const StrokePicture& sp = strokePicture_;
  const bool textured = sp.texture != nullptr;
  // Without a texture the tile is fixed at 0, so it never causes a kept mesh to be rebuilt.
  const float tile = textured ? (sp.tileLength > 0 ? sp.tileLength : strokeWidth_ * sp.aspect) : 0;
  const StrokeMesh& mesh = strokeMesh(outline, closed, textured, tile);
  if (!textured && !mask_) {
    drawFlatTriangles(ctx, mesh.points, mesh.indices, stroke_);
    return;
  }
  const Bounds box = shapeBox();
  Shading shading;
  // Centred on the shape's box, not on the wider area of the stroke, so fill and stroke are cut by
  // the mask in the same place.
  mask_.apply(shading, ctx, {(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2});
  shading.repeat = textured;
  drawShadedTriangles(ctx, textured ? sp.texture.get() : nullptr, shading, mesh.points, mesh.uv, box, mesh.indices,
                      stroke_);
}

int Shape::curveSegments(const DrawContext& ctx, float radius) {
  // Pixels per local unit (the mean of the two axes' scale); chords stay within a quarter pixel.
  const float px = std::max(1.0f, std::abs(radius) * std::sqrt(std::abs(ctx.transform.determinant())));
  // The angle between points shrinks as the radius in pixels grows: at 100 pixels it is about
  // 0.0707 radians, which makes 89 segments.
  const float step = std::acos(std::max(-1.0f, 1 - 0.25f / px));
  const int n = static_cast<int>(std::ceil(2 * kPi / std::max(step, 1e-3f)));
  // Small circles keep at least 12 sides; the upper limit bounds the vertex count and takes effect
  // from a radius of about 3300 pixels.
  return std::clamp(n, 12, 512);
}

// --- Rect ---

Rect::Rect(float width, float height) {
  width_ = width;
  height_ = height;
}

void Rect::drawSelf(const DrawContext& ctx) const {
  const Bounds r = localRect();
  if (r.empty()) return;
  const Point outline[4] = {{r.xMin, r.yMin}, {r.xMax, r.yMin}, {r.xMax, r.yMax}, {r.xMin, r.yMax}};
  fillConvex(ctx, outline);
  // Drawn after the fill because the inner half of the stroke lies over the filled area.
  stroke(ctx, outline, true);
}

// --- RoundedRect ---

RoundedRect::RoundedRect(float width, float height, float cornerRadius) : radius_(std::max(0.0f, cornerRadius)) {
  width_ = width;
  height_ = height;
}

void RoundedRect::setCornerRadius(float r) {
  radius_ = std::max(0.0f, r);
  markDisplayDirty();
}

std::optional<float> RoundedRect::getNumber(std::string_view name) const {
  if (name == "cornerRadius") return radius_;
  return Shape::getNumber(name);
}

bool RoundedRect::setNumber(std::string_view name, float value) {
  if (name == "cornerRadius") {
    setCornerRadius(value);
    return true;
  }
  return Shape::setNumber(name, value);
}

std::vector<Point> RoundedRect::outline(int segmentsPerCorner) const {
  const Bounds b = localRect();
  std::vector<Point> out;
  if (b.empty()) return out;
  // Arcs may take at most half of each side, or they would overlap: a 100 × 30 box with radius 40
  // uses 15. radius_ keeps its value, so the larger radius returns when the box grows.
  const float r = std::min({radius_, b.width() / 2, b.height() / 2});
  if (r <= 0 || segmentsPerCorner < 1) return {{b.xMin, b.yMin}, {b.xMax, b.yMin}, {b.xMax, b.yMax}, {b.xMin, b.yMax}};
  // Corner centres clockwise from the top-left, each with the angle its arc starts at.
  const struct {
    float cx, cy, start;
  } corners[4] = {{b.xMin + r, b.yMin + r, kPi},
                  {b.xMax - r, b.yMin + r, 1.5f * kPi},
                  {b.xMax - r, b.yMax - r, 0},
                  {b.xMin + r, b.yMax - r, 0.5f * kPi}};
  out.reserve(4 * (segmentsPerCorner + 1));
  for (const auto& c : corners)
    for (int i = 0; i <= segmentsPerCorner; ++i) {
      // With y downwards, growing angles run clockwise: the first arc goes from the left (π) to
      // the top (1.5π). Both ends of each arc are included, and the straight sides arise between
      // one arc's end and the next one's start.
      const float a = c.start + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(segmentsPerCorner);
      out.push_back({c.cx + r * std::cos(a), c.cy + r * std::sin(a)});
    }
  return out;
}

void RoundedRect::drawSelf(const DrawContext& ctx) const {
  // curveSegments counts a full circle, so each corner gets a quarter of it. It is given radius_
  // before the limit in outline, which can make the arcs finer than needed but not coarser.
  const std::vector<Point> o = outline(std::max(1, curveSegments(ctx, radius_) / 4));
  fillConvex(ctx, o);
  stroke(ctx, o, true);
}

// --- Circle ---

Circle::Circle(float radius) {
  width_ = 2 * radius;
  height_ = 2 * radius;
}

std::optional<float> Circle::getNumber(std::string_view name) const {
  if (name == "radius") return radius();
  return Shape::getNumber(name);
}

bool Circle::setNumber(std::string_view name, float value) {
  if (name == "radius") {
    setRadius(value);
    return true;
  }
  return Shape::setNumber(name, value);
}

bool Circle::containsLocal(Point p) const {
  const Bounds b = localRect();
  const float rx = b.width() / 2, ry = b.height() / 2;
  if (rx <= 0 || ry <= 0) return false;
  // Dividing by each half-axis turns the ellipse into a unit circle, so a stretched circle is hit
  // by its true shape. In a 200 × 100 box centred on 0, the point (60, 30) gives 0.36 + 0.36 =
  // 0.72, a hit.
  const float dx = (p.x - (b.xMin + rx)) / rx, dy = (p.y - (b.yMin + ry)) / ry;
  return dx * dx + dy * dy <= 1;
}

void Circle::drawSelf(const DrawContext& ctx) const {
  const Bounds b = localRect();
  if (b.empty()) return;
  const float rx = b.width() / 2, ry = b.height() / 2;
  const float cx = b.xMin + rx, cy = b.yMin + ry;
  // The larger half-axis sets the count, so a stretched circle stays smooth along its long side.
  const int n = curveSegments(ctx, std::max(rx, ry));
  t_outline.clear();
  // Stops one step short of the full turn, since the closed stroke joins the last point to the
  // first.
  for (int i = 0; i < n; ++i) {
    const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
    t_outline.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  fillConvex(ctx, t_outline);
  stroke(ctx, t_outline, true);
}

}  // namespace engine
