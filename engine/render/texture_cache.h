#pragma once
// Pictures from the resource tree, decoded once and shared. Keyed by path and suffix: while a
// content scale picks "-hd", "a/b.png" is looked up as "a/b-hd.png" first and the base picture is
// the fallback. The cache holds weak references, so a texture lives exactly as long as something
// shows it: memory follows the current scene, not the history of the run.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/renderer.h"

namespace engine {

class ContentArea;

struct Picture {
  TexturePtr texture;
  // Size of the picture at base resolution, in content units (a "-hd" copy counts half).
  float baseWidth = 0, baseHeight = 0;
  // How many texture pixels make one base pixel (1, 2 for "-hd", 4 for "-ipadhd").
  float factor = 1;
};

class TextureCache {
 public:
  TextureCache(Renderer& renderer, const ContentArea& content, std::filesystem::path root);

  // nullopt (and a log line) when neither the suffixed nor the base picture can be read.
  std::optional<Picture> load(const std::string& path);
  void setRoot(std::filesystem::path root) { root_ = std::move(root); }
  const std::filesystem::path& root() const { return root_; }
  // How many textures are alive right now.
  size_t liveCount();

 private:
  std::optional<Picture> loadFile(const std::filesystem::path& file, float factor);
  Renderer& renderer_;
  const ContentArea& content_;
  std::filesystem::path root_;
  struct Entry {
    std::weak_ptr<Texture> texture;
    float baseWidth, baseHeight, factor;
  };
  std::map<std::string, Entry> entries_;
};

}  // namespace engine
