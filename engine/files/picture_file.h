#pragma once
// Picture files decoded to pixels (PNG, JPEG through SDL_image), for the texture cache and for
// code that compares pictures by what they show. Usable from any thread.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

// Straight RGBA, top row first, rows packed tightly.
struct PicturePixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  bool operator==(const PicturePixels&) const = default;
};

// nullopt when the file is missing or cannot be decoded.
std::optional<PicturePixels> decodePictureFile(const std::filesystem::path& file);

}  // namespace engine
