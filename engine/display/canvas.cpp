/*
 * Draws a detached group of display objects into an offscreen texture that an image then shows,
 * and turns such textures, or the drawing of an object, into PNG files. Showing or encoding a
 * canvas first renders its group if the pending flag is set, while draw() renders it at once. The
 * save functions encode in memory and then write, with empty bytes standing for failure. Outside a
 * frame's drawing the renderer comes from the current runtime, so without one these calls return
 * false or empty bytes.
 */
#include "engine/display/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "engine/render/draw_context.h"

namespace engine {
namespace {

Renderer* currentRenderer() {
  Runtime* rt = Runtime::current();
  return rt ? rt->renderer() : nullptr;
}

float contentScale() {
  Runtime* rt = Runtime::current();
  return rt ? rt->content().scale() : 1.0f;
}

// Draws a texture whole over a target of the given size and reads it back straight.
bool readScaled(Renderer& r, const Texture& texture, int width, int height, std::vector<uint8_t>& rgba) {
  RenderTargetPtr t = r.createTarget(width, height);
  if (!t) return false;
  const auto w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
  const Vertex quad[4] = {{0, 0, 0, 0, 1, 1, 1, 1}, {w, 0, 1, 0, 1, 1, 1, 1}, {w, h, 1, 1, 1, 1, 1, 1},
                          {0, h, 0, 1, 1, 1, 1, 1}};
  r.beginTarget(*t);
  r.drawQuad(&texture, quad, BlendMode::Normal);
  r.endTarget();
  return r.readTargetPixels(*t, rgba);
}

std::vector<uint8_t> encodeTarget(Renderer& r, const RenderTarget& t, float scale) {
  std::vector<uint8_t> px;
  int w = t.width(), h = t.height();
  if (scale == 1) {
    if (!r.readTargetPixels(t, px)) return {};
  } else {
    // Each side rounds to the nearest pixel but stays at least 1: 101 at 0.5 is 50.5, giving 51.
    w = std::max(1, static_cast<int>(std::lround(w * scale)));
    h = std::max(1, static_cast<int>(std::lround(h * scale)));
    if (!readScaled(r, *t.texture(), w, h, px)) return {};
  }
  // The target holds colour already multiplied by alpha, while PNG stores it unmultiplied.
  unpremultiply(px);
  return encodePng(px.data(), w, h);
}

// Writes the bytes atomically at an absolute path, making its folder.
bool writeBytes(const std::filesystem::path& file, const std::vector<uint8_t>& png) {
  // Stopping on empty bytes keeps a failed encode from replacing an existing file.
  if (png.empty()) return false;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  return atomicWriteFile(file, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

}  // namespace

Canvas::Canvas(float width, float height)
    : Image(nullptr, UvRect{}, width, height), canvasWidth_(width), canvasHeight_(height), group_(Group::create()) {
  if (Renderer* r = currentRenderer()) {
    const float s = contentScale();
    // Rounding up keeps a partly covered pixel: 33 units at scale 1.5 are 49.5 pixels, so the
    // target is 50 wide.
    target_ = r->createTarget(std::max(1, static_cast<int>(std::ceil(width * s))),
                              std::max(1, static_cast<int>(std::ceil(height * s))));
    if (target_) setTexture(target_->texture());
  }
}

std::shared_ptr<Canvas> Canvas::create(float width, float height) { return std::make_shared<Canvas>(width, height); }

void Canvas::invalidate() {
  pending_ = true;
  markDisplayDirty();
}

bool Canvas::render(Renderer& r) const {
  // Cleared even when there is no target, so that a canvas without one does not try again at every
  // drawing.
  pending_ = false;
  if (!target_) return false;
  DrawContext ctx;
  ctx.renderer = &r;
  // Moves the origin to the canvas's centre, then stretches content units to the target's real
  // size: on a 100 by 50 canvas with a 200 by 100 target, a child at (0, 0) lands on pixel (100,
  // 50).
  ctx.transform = Affine::scale(target_->width() / canvasWidth_, target_->height() / canvasHeight_) *
                  Affine::translate(canvasWidth_ / 2, canvasHeight_ / 2);
  r.beginTarget(*target_);
  group_->render(ctx);
  r.endTarget();
  textureContentChanged();
  // The canvas's own group is never walked by the stage, so its children can go now.
  if (dropChildren_) group_->removeChildren();
  return true;
}

bool Canvas::draw() {
  Renderer* r = currentRenderer();
  const bool drawn = r && render(*r);
  if (!r) {
    pending_ = false;
    if (dropChildren_) group_->removeChildren();
  }
  markDisplayDirty();
  return drawn;
}

void Canvas::drawSelf(const DrawContext& ctx) const {
  if (pending_ && ctx.renderer) render(*ctx.renderer);
  Image::drawSelf(ctx);
}

void Canvas::onRemoved() {
  // The children go with the canvas: their tweens and listeners end.
  group_->removeSelf();
}

std::vector<uint8_t> encodeCanvasPng(Canvas& canvas, float scale) {
  Renderer* r = currentRenderer();
  if (!r || !canvas.target() || scale <= 0) return {};
  if (canvas.needsDraw()) canvas.draw();
  return encodeTarget(*r, *canvas.target(), scale);
}

bool saveCanvasPng(Canvas& canvas, const std::filesystem::path& file, float scale) {
  return writeBytes(file, encodeCanvasPng(canvas, scale));
}

bool saveCanvasPng(Canvas& canvas, FileAreas& areas, Area area, std::string_view path, float scale) {
  const std::vector<uint8_t> png = encodeCanvasPng(canvas, scale);
  return !png.empty() && areas.write(area, path, png);
}

bool saveDisplayPng(const DisplayObject& object, const std::filesystem::path& file, float scale) {
  Renderer* r = currentRenderer();
  if (!r || scale <= 0) return false;
  // These bounds include the object's own transform. A box from (10, 20) to (110, 70) is shifted
  // by (-10, -20) and, with s = 2, fills 200 by 100 pixels.
  const Bounds b = object.boundsIn(object.localTransform());
  if (b.empty()) {
    logWarn("nothing to save: the object has empty bounds");
    return false;
  }
  const float s = contentScale() * scale;
  const int w = std::max(1, static_cast<int>(std::ceil(b.width() * s)));
  const int h = std::max(1, static_cast<int>(std::ceil(b.height() * s)));
  RenderTargetPtr t = r->createTarget(w, h);
  if (!t) return false;
  DrawContext ctx;
  ctx.renderer = r;
  // render() applies the object's own transform; place its bounds at the target's corner.
  ctx.transform = Affine::scale(t->width() / b.width(), t->height() / b.height()) * Affine::translate(-b.xMin, -b.yMin);
  r->beginTarget(*t);
  object.render(ctx);
  r->endTarget();
  // The target was already sized with scale, so encoding at 1 avoids applying it twice.
  return writeBytes(file, encodeTarget(*r, *t, 1));
}

}  // namespace engine
