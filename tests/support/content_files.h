#pragma once
// Decoders for checking built content: a picture as straight RGBA, a sound as mono samples.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The built resource tree the tests read (TG_RESOURCE_DIR); empty when it is not set.
inline std::filesystem::path builtTree() {
  const char* dir = std::getenv("TG_RESOURCE_DIR");
  return dir ? std::filesystem::path(dir) : std::filesystem::path();
}

// Fails the calling test when the tree is not there at all, so every later check reads clearly.
#define REQUIRE_TREE()                                                                              \
  do {                                                                                              \
    ASSERT_FALSE(::testsupport::builtTree().empty()) << "TG_RESOURCE_DIR is not set";               \
    ASSERT_TRUE(std::filesystem::is_directory(::testsupport::builtTree()))                          \
        << ::testsupport::builtTree() << " is missing: build `content`";                           \
  } while (0)

struct Pixels {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * w + x) * 4; }
  uint8_t* at(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * w + x) * 4; }
};

// Empty (w == 0) when the file is missing or does not decode.
Pixels decodePicture(const std::filesystem::path& file);
// Writes straight RGBA as a PNG (parent folders made); false when it cannot.
bool writePicture(const std::filesystem::path& file, const Pixels& pixels);

// A picture the app draws at a bound size, with the copies that must ship beside it.
struct BoundPicture {
  const char* path;  // resource-relative base picture
  int w, h;          // size at base resolution: the size the app draws it at, rounded where that is fractional
  int largest;       // largest copy: 1 base only, 2 with "-hd", 4 with "-hd" and "-ipadhd"
};

// What is wrong with a bound picture's copies under the resource root, one line a fault: a copy
// that is missing, does not decode or has another size than the scale says, or a larger copy
// than `largest`. Empty when all is well.
std::vector<std::string> boundPictureFaults(const std::filesystem::path& root, const BoundPicture& b);

struct Sound {
  bool ok = false;  // decoded to at least one sample
  int rate = 0;
  std::vector<float> mono;  // channels averaged
  double seconds() const { return rate ? static_cast<double>(mono.size()) / rate : 0; }
  double peak() const;
  double rms() const;
};

Sound decodeSound(const std::filesystem::path& file);

}  // namespace testsupport
