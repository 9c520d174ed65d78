#include "engine/render/texture_cache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/content_area.h"

namespace engine {

TextureCache::TextureCache(Renderer& renderer, const ContentArea& content, std::filesystem::path root)
    : renderer_(renderer), content_(content), root_(std::move(root)) {}

std::optional<Picture> TextureCache::loadFile(const std::filesystem::path& file, float factor) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return std::nullopt;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!rgba) return std::nullopt;
  // Pack rows tightly for the upload.
  std::vector<uint8_t> px(static_cast<size_t>(rgba->w) * rgba->h * 4);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(px.data() + static_cast<size_t>(y) * rgba->w * 4, static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  Picture pic;
  pic.texture = renderer_.createTexture(px.data(), rgba->w, rgba->h);
  pic.factor = factor;
  pic.baseWidth = rgba->w / factor;
  pic.baseHeight = rgba->h / factor;
  SDL_FreeSurface(rgba);
  return pic;
}

std::optional<Picture> TextureCache::load(const std::string& path) {
  const ImageSuffix* suffix = content_.currentSuffix();
  const std::string key = path + "|" + (suffix ? suffix->suffix : "");
  if (auto it = entries_.find(key); it != entries_.end()) {
    if (auto tex = it->second.texture.lock()) return Picture{tex, it->second.baseWidth, it->second.baseHeight, it->second.factor};
    entries_.erase(it);
  }
  std::optional<Picture> pic;
  const std::filesystem::path base = root_ / path;
  // Try the suffix in force, then the smaller suffixes, then the base picture.
  std::vector<const ImageSuffix*> tries;
  for (const auto& s : content_.suffixes())
    if (suffix && s.minScale <= suffix->minScale) tries.push_back(&s);
  std::sort(tries.begin(), tries.end(), [](auto* a, auto* b) { return a->minScale > b->minScale; });
  for (const ImageSuffix* s : tries) {
    std::filesystem::path f = base;
    f.replace_filename(base.stem().string() + s->suffix + base.extension().string());
    if (std::filesystem::exists(f) && (pic = loadFile(f, s->factor))) break;
  }
  if (!pic) pic = loadFile(base, 1.0f);
  if (!pic) {
    logWarn("picture not found: ", path);
    return std::nullopt;
  }
  entries_[key] = {pic->texture, pic->baseWidth, pic->baseHeight, pic->factor};
  return pic;
}

size_t TextureCache::liveCount() {
  size_t n = 0;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.texture.expired()) it = entries_.erase(it);
    else ++n, ++it;
  }
  return n;
}

}  // namespace engine
