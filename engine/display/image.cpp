#include "engine/display/image.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {

// The picture at path, from the texture cache, or only its size when there is no graphics.
std::optional<Picture> loadPicture(const std::string& path) {
  Runtime* rt = Runtime::current();
  if (!rt) {
    logError("image ", path, ": no runtime");
    return std::nullopt;
  }
  if (TextureCache* cache = rt->textures()) return cache->load(path);
  auto pic = measurePicture(rt->options().resourceDir, rt->content(), path);
  if (!pic) logWarn("picture not found: ", path);
  return pic;
}

}  // namespace

Image::Image(TexturePtr texture, const UvRect& uv, float width, float height)
    : texture_(std::move(texture)), uv_(uv) {
  width_ = width;
  height_ = height;
}

std::shared_ptr<Image> Image::create(const std::string& path) {
  auto pic = loadPicture(path);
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

void Image::setTexture(TexturePtr texture, const UvRect& uv) {
  texture_ = std::move(texture);
  uv_ = uv;
  markDisplayDirty();
}

void Image::drawSelf(const DrawContext& ctx) const {
  if (!texture_) return;
  drawTexturedRect(ctx, texture_.get(), localRect(), uv_, fillColor());
}

}  // namespace engine
