#pragma once
// Decoders for checking built content: a picture as straight RGBA, a sound as mono samples.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace testsupport {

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
