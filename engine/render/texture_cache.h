#pragma once
// Pictures from the resource tree, decoded once and shared. Keyed by path and suffix: while a
// content scale picks "-hd", "a/b.png" is looked up as "a/b-hd.png" first, then smaller
// suffixes, and the base picture is the fallback. The cache holds weak references, so a texture
// lives exactly as long as something shows it: memory follows the current scene, not the
// history of the run.
//
// Paths are resource-relative and stay inside the resource folder: a leading "/" and empty or
// "." segments are dropped, ".." is refused.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/renderer.h"

namespace engine {

class ContentArea;

struct Picture {
  TexturePtr texture;  // null for a size-only picture (see measurePicture)
  // Size of the picture at base resolution, in content units (a "-hd" copy counts half).
  float baseWidth = 0, baseHeight = 0;
  // How many texture pixels make one base pixel (1, 2 for "-hd", 4 for "-ipadhd").
  float factor = 1;
};

// The file that stands for a resource picture at the content area's current scale: the
// suffixed copy in force if it exists, then smaller suffixes, then the base picture.
struct PictureFile {
  std::filesystem::path file;
  float factor = 1;
};
std::optional<PictureFile> findPictureFile(const std::filesystem::path& root, const ContentArea& content,
                                           const std::string& path);

// Reads only a picture's base size (for runtimes without graphics, where nothing is drawn).
std::optional<Picture> measurePicture(const std::filesystem::path& root, const ContentArea& content,
                                      const std::string& path);

// The picture at a resource path from the current runtime's texture cache, or only its size on
// a runtime without graphics; nullopt (and a log line) when it cannot be read.
std::optional<Picture> loadRuntimePicture(const std::string& path);

class TextureCache {
 public:
  TextureCache(Renderer& renderer, const ContentArea& content, std::filesystem::path root);

  // nullopt (and a log line) when neither the suffixed nor the base picture can be read.
  std::optional<Picture> load(const std::string& path);
  // A picture file anywhere (a saved canvas in the temporary area), at its pixel size with no
  // suffix. Shared like resource pictures while the file stays the same; a file written anew
  // (another modification time or size) loads anew.
  std::optional<Picture> loadFile(const std::filesystem::path& file);
  void setRoot(std::filesystem::path root);
  const std::filesystem::path& root() const { return root_; }
  // How many textures are alive right now.
  size_t liveCount();

 private:
  std::optional<Picture> decodeFile(const std::filesystem::path& file, float factor);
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
