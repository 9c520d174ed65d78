/*
 * Loads a picture through SDL_image, converts it to one fixed pixel layout and copies it out of
 * SDL's memory into a plain vector.
 */
#include "engine/files/picture_file.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>

namespace engine {

std::optional<PicturePixels> decodePictureFile(const std::filesystem::path& file) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return std::nullopt;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!rgba) return std::nullopt;
  PicturePixels d;
  d.width = rgba->w;
  d.height = rgba->h;
  d.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
  // Rows are copied singly because a surface's pitch may exceed width * 4; the padding stays
  // behind.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(d.rgba.data() + static_cast<size_t>(y) * rgba->w * 4,
                static_cast<uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  SDL_FreeSurface(rgba);
  return d;
}

}  // namespace engine
