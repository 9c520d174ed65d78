#pragma once
// A picture of the resource tree at a given size, or, when the file cannot be read, a blank
// stand-in of that size that draws nothing but still has its place (and takes touches): a
// missing file yields nothing on screen and the screen around it keeps working.
#include <string>

#include "engine/display/image.h"

namespace common {

inline engine::ImagePtr pictureOrBlank(const std::string& path, float width, float height) {
  if (auto image = engine::Image::create(path, width, height)) return image;
  return engine::Image::create(engine::TexturePtr{}, engine::UvRect{}, width, height);
}

}  // namespace common
