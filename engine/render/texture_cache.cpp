/*
 * Resolves a resource path to the file that suits the current content scale, decodes it and shares
 * the resulting texture between callers. findPictureFile makes the choice both for measurePicture,
 * which keeps only the size, and for TextureCache::load, which uploads the pixels.
 * loadRuntimePicture picks between those two by whether the runtime has a texture cache. The map
 * holds weak references, so the returned Picture is what keeps a texture alive; a lookup that
 * meets an expired entry drops it and decodes again.
 */
#include "engine/render/texture_cache.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "engine/files/picture_file.h"
#include "engine/render/content_area.h"

namespace engine {

std::optional<PictureFile> findPictureFile(const std::filesystem::path& root, const ContentArea& content,
                                           const std::string& path) {
  const auto rel = FileAreas::normalise(path);
  if (!rel || rel->empty()) return std::nullopt;
  const std::filesystem::path base = root / *rel;
  // The suffix in force first, then the smaller ones.
  const ImageSuffix* current = content.currentSuffix();
  // Stays empty when no suffix is in force, so only the base picture is tried then.
  std::vector<const ImageSuffix*> tries;
  if (current)
    for (const auto& s : content.suffixes())
      if (s.minScale <= current->minScale) tries.push_back(&s);
  std::sort(tries.begin(), tries.end(), [](auto* a, auto* b) { return a->minScale > b->minScale; });
  std::error_code ec;
  for (const ImageSuffix* s : tries) {
    std::filesystem::path f = base;
    f.replace_filename(base.stem().string() + s->suffix + base.extension().string());
    // With the error_code overload a failed query counts as a missing file instead of throwing,
    // and the search moves on to the next candidate.
    if (std::filesystem::is_regular_file(f, ec)) return PictureFile{f, s->factor};
  }
  if (std::filesystem::is_regular_file(base, ec)) return PictureFile{base, 1.0f};
  return std::nullopt;
}

std::optional<Picture> measurePicture(const std::filesystem::path& root, const ContentArea& content,
                                      const std::string& path) {
  const auto found = findPictureFile(root, content, path);
  if (!found) return std::nullopt;
  SDL_Surface* raw = IMG_Load(found->file.c_str());
  if (!raw) return std::nullopt;
  Picture pic;
  pic.factor = found->factor;
  // A file 200 pixels wide with factor 2 reports a base width of 100. The decoded surface is
  // needed only for its size, so the texture stays null.
  pic.baseWidth = raw->w / found->factor;
  pic.baseHeight = raw->h / found->factor;
  SDL_FreeSurface(raw);
  return pic;
}

std::optional<Picture> loadRuntimePicture(const std::string& path) {
  Runtime* rt = Runtime::current();
  if (!rt) {
    logError("picture ", path, ": no runtime");
    return std::nullopt;
  }
  if (TextureCache* cache = rt->textures()) return cache->load(path);
  auto pic = measurePicture(rt->options().resourceDir, rt->content(), path);
  if (!pic) logWarn("picture not found: ", path);
  return pic;
}

TextureCache::TextureCache(Renderer& renderer, const ContentArea& content, std::filesystem::path root)
    : renderer_(renderer), content_(content), root_(std::move(root)) {}

// Textures already handed out survive this, because their holders own them.
void TextureCache::setRoot(std::filesystem::path root) {
  root_ = std::move(root);
  entries_.clear();  // keys are resource paths: they name other files now
}

std::optional<Picture> TextureCache::decodeFile(const std::filesystem::path& file, float factor) {
  auto d = decodePictureFile(file);
  if (!d) return std::nullopt;
  Picture pic;
  pic.texture = renderer_.createTexture(d->rgba.data(), d->width, d->height);
  pic.factor = factor;
  pic.baseWidth = d->width / factor;
  pic.baseHeight = d->height / factor;
  return pic;
}

std::optional<Picture> TextureCache::load(const std::string& path) {
  const auto rel = FileAreas::normalise(path);
  if (!rel || rel->empty()) {
    logWarn("picture path refused: ", path);
    return std::nullopt;
  }
  const ImageSuffix* suffix = content_.currentSuffix();
  // The key names the suffix in force, not the file found. With "-hd" in force and only the base
  // file on disk, the base picture is stored under "a/b.png|-hd" with factor 1; a change of suffix
  // leads to a separate entry.
  const std::string key = *rel + "|" + (suffix ? suffix->suffix : "");
  if (auto it = entries_.find(key); it != entries_.end()) {
    // Locking tests the entry and takes a strong reference in one step, so the texture cannot
    // expire in between.
    if (auto tex = it->second.texture.lock())
      return Picture{tex, it->second.baseWidth, it->second.baseHeight, it->second.factor};
    entries_.erase(it);
  }
  std::optional<Picture> pic;
  if (const auto found = findPictureFile(root_, content_, *rel)) {
    pic = decodeFile(found->file, found->factor);
    // A suffixed copy that cannot be decoded still leaves the base picture.
    if (!pic && found->factor != 1.0f) pic = decodeFile(root_ / *rel, 1.0f);
  }
  if (!pic) {
    logWarn("picture not found: ", path);
    return std::nullopt;
  }
  // Only successes are stored, so a missing picture is searched for on disk again at the next
  // call.
  entries_[key] = {pic->texture, pic->baseWidth, pic->baseHeight, pic->factor};
  return pic;
}

std::optional<Picture> TextureCache::loadFile(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    logWarn("picture not found: ", file.string());
    return std::nullopt;
  }
  const auto stamp = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
  // Size and modification time are part of the key, so a rewritten file misses its old entry while
  // holders of the old texture keep it.
  const std::string key = "file:" + file.lexically_normal().string() + "|" + std::to_string(size) + "|" +
                          std::to_string(stamp);
  if (auto it = entries_.find(key); it != entries_.end()) {
    if (auto tex = it->second.texture.lock())
      return Picture{tex, it->second.baseWidth, it->second.baseHeight, it->second.factor};
    entries_.erase(it);
  }
  auto pic = decodeFile(file, 1.0f);
  if (!pic) {
    logWarn("picture cannot be read: ", file.string());
    return std::nullopt;
  }
  entries_[key] = {pic->texture, pic->baseWidth, pic->baseHeight, pic->factor};
  return pic;
}

// Counting also sweeps the map: an expired entry otherwise goes only when its own key is looked up
// again or the root changes.
size_t TextureCache::liveCount() {
  size_t n = 0;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.texture.expired()) it = entries_.erase(it);
    else ++n, ++it;
  }
  return n;
}

}  // namespace engine
