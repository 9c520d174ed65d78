/*
 * Builds picture objects from a resource path, a loose file or an existing texture, and draws
 * them. The setters store state and mark the display dirty; drawSelf later turns that state into
 * either one plain textured rectangle or a shaded quad that carries the effect, the mask and the
 * corner offsets. Named numbers are tried in a fixed order (corners, effect, mask, base class), so
 * one pair of methods reaches them all.
 */
#include "engine/display/image.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {

// "x1" .. "y4" (or "path.x1" ..): the corner (0..3) and whether it is the y offset.
std::optional<std::pair<int, bool>> cornerName(std::string_view name) {
  if (name.starts_with("path.")) name.remove_prefix(5);
  // The length is tested before the letters are read, so an empty or one-letter name is turned
  // down without reading past its end. "path.y3" ends as {2, true}; "x5" is no corner.
  if (name.size() != 2 || (name[0] != 'x' && name[0] != 'y') || name[1] < '1' || name[1] > '4') return std::nullopt;
  return std::pair{name[1] - '1', name[0] == 'y'};
}

}  // namespace

Image::Image(TexturePtr texture, const UvRect& uv, float width, float height)
    : texture_(std::move(texture)), uv_(uv) {
  width_ = width;
  height_ = height;
}

std::shared_ptr<Image> Image::create(const std::string& path) {
  auto pic = loadRuntimePicture(path);
  if (!pic) return nullptr;
  auto img = std::make_shared<Image>(std::move(pic->texture), UvRect{}, pic->baseWidth, pic->baseHeight);
  img->path_ = path;
  return img;
}

std::shared_ptr<Image> Image::create(const std::string& path, float width, float height) {
  auto img = create(path);
  if (img) img->setSize(width, height);
  return img;
}

std::shared_ptr<Image> Image::create(TexturePtr texture, const UvRect& uv, float width, float height) {
  return std::make_shared<Image>(std::move(texture), uv, width, height);
}

std::shared_ptr<Image> Image::createFromFile(const std::string& file) {
  Runtime* rt = Runtime::current();
  if (!rt) return nullptr;
  std::optional<Picture> pic;
  if (TextureCache* cache = rt->textures()) {
    pic = cache->loadFile(file);
  } else {
    // Size only: the surrounding folder is the root, the file name the path.
    const std::filesystem::path f(file);
    pic = measurePicture(f.parent_path(), ContentArea{}, f.filename().string());
  }
  if (!pic) return nullptr;
  return std::make_shared<Image>(std::move(pic->texture), UvRect{}, pic->baseWidth, pic->baseHeight);
}

std::shared_ptr<Image> Image::createFromFile(const std::string& file, float width, float height) {
  auto img = createFromFile(file);
  if (img) img->setSize(width, height);
  return img;
}

void Image::setTexture(TexturePtr texture, const UvRect& uv) {
  texture_ = std::move(texture);
  uv_ = uv;
  markDisplayDirty();
}

void Image::setFillEffect(const FillEffect& effect) {
  effect_ = effect;
  markDisplayDirty();
}

void Image::clearFillEffect() {
  effect_.reset();
  // Without an effect drawSelf no longer looks for a blurred copy, so it need not be kept.
  blur_.clear();
  markDisplayDirty();
}

void Image::setMask(MaskPtr mask) {
  mask_.mask = std::move(mask);
  markDisplayDirty();
}

void Image::setCornerOffset(int corner, float dx, float dy) {
  // Callers count corners from 1, corners_ from 0. Numbers outside 1 to 4 are ignored here, and
  // cornerOffset answers them with a default Point.
  if (corner < 1 || corner > 4) return;
  corners_[corner - 1] = {dx, dy};
  markDisplayDirty();
}

Point Image::cornerOffset(int corner) const {
  return corner >= 1 && corner <= 4 ? corners_[corner - 1] : Point{};
}

void Image::clearCornerOffsets() {
  corners_ = {};
  markDisplayDirty();
}

bool Image::hasCornerOffsets() const {
  // Compared exactly with 0, so offsets set back to 0 count as none and drawSelf can take its
  // plain path again.
  for (const Point& p : corners_)
    if (p.x != 0 || p.y != 0) return true;
  return false;
}

std::optional<float> Image::getNumber(std::string_view name) const {
  if (auto c = cornerName(name)) {
    const Point& p = corners_[c->first];
    return c->second ? p.y : p.x;
  }
  if (auto v = getEffectNumber(effect_, name)) return v;
  if (auto v = mask_.get(name)) return v;
  return DisplayObject::getNumber(name);
}

bool Image::setNumber(std::string_view name, float value) {
  if (auto c = cornerName(name)) {
    Point& p = corners_[c->first];
    (c->second ? p.y : p.x) = value;
    markDisplayDirty();
    return true;
  }
  if (setEffectNumber(effect_, name, value)) return true;
  if (mask_.set(name, value)) return true;
  return DisplayObject::setNumber(name, value);
}

void Image::drawSelf(const DrawContext& ctx) const {
  if (!texture_) return;
  const Bounds box = localRect();
  const bool corners = hasCornerOffsets();
  if (!effect_ && !mask_ && !corners) {
    drawTexturedRect(ctx, texture_.get(), box, uv_, fillColor());
    return;
  }
  const Texture* tex = texture_.get();
  Bounds rect = box;
  UvRect uv = uv_;
  Shading shading;
  if (effect_ && effect_->isBlur() && ctx.renderer) {
    // The blurred copy brings its own rectangle and is shown whole, so rect and uv change together
    // with tex. If the cache gives no copy, the source texture, box and region set above stay in
    // use.
    if (auto blurred = blur_.get(*ctx.renderer, texture_, uv_, box, *effect_)) {
      tex = blurred->texture;
      rect = blurred->local;
      uv = {};
    }
  } else if (effect_) {
    shading = effect_->shading();
  }
  // Centred on box rather than rect, which may now be the blurred copy's. For a box from (0, 0) to
  // (100, 50) the reference point is (50, 25).
  mask_.apply(shading, ctx, {(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2});
  drawPictureQuad(ctx, tex, rect, uv, fillColor(), shading, corners ? &corners_ : nullptr);
}

}  // namespace engine
