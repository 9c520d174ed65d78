#pragma once
// JPEG files, through SDL2_image: opaque pictures (banners) that ship under a ".jpg" name.
#include <cstdint>

#include "image.h"

namespace assetgen {

// True for ".jpg" and ".jpeg" in any case.
bool isJpegName(const fs::path& path);

// Flattens the picture over `background` (0xRRGGBB; JPEG has no alpha) and writes it at
// `quality` (0-100). Atomic, like writePng.
void writeJpeg(const Image& image, const fs::path& path, uint32_t background = 0xffffff, int quality = 90);

// Decodes a JPEG file into an opaque Image. Throws BuildError naming the file when it is not a
// JPEG (a PNG under a ".jpg" name included) or does not decode.
Image readJpeg(const fs::path& path);

}  // namespace assetgen
