/*
 * Converts between Image pixels and JPEG files. Writing flattens the pixels to packed RGB, saves
 * them to a temporary file and then commits that to the final path; reading checks the signature,
 * decodes and copies the rows into an Image. Both run initJpeg before they call SDL2_image, and a
 * failed save or load throws a BuildError naming the file.
 */
#include "jpeg.h"

#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <mutex>
#include <vector>

namespace assetgen {
namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// SDL2_image sets its loader up on first use without a lock; jobs run in parallel, so do it once.
void initJpeg() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_JPG); });
}

// a + b * (255 - alpha) / 255, rounded: one premultiplied channel over an opaque background.
uint8_t over(uint32_t premul, uint32_t back, uint32_t alpha) {
  // Adding 127 rounds the division to nearest: premul 100 with alpha 128 over 255 gives 100 +
  // 32512 / 255 = 227. A premultiplied channel is at most its alpha, so the sum stays within 255.
  return static_cast<uint8_t>(premul + (back * (255 - alpha) + 127) / 255);
}

}  // namespace

bool isJpegName(const fs::path& path) {
  std::string ext = path.extension().string();
  // The unsigned char parameter matters, as tolower is undefined for negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".jpg" || ext == ".jpeg";
}

void writeJpeg(const Image& image, const fs::path& path, uint32_t background, int quality) {
  initJpeg();
  const uint32_t br = (background >> 16) & 0xff, bg = (background >> 8) & 0xff, bb = background & 0xff;
  std::vector<uint8_t> rgb(static_cast<size_t>(image.width) * image.height * 3);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint32_t p = image.pixels[i], a = p >> 24;
    rgb[i * 3 + 0] = over((p >> 16) & 0xff, br, a);
    rgb[i * 3 + 1] = over((p >> 8) & 0xff, bg, a);
    rgb[i * 3 + 2] = over(p & 0xff, bb, a);
  }
  // The surface borrows the buffer instead of copying it, so rgb must outlive it.
  Surface s(SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), image.width, image.height, 24, image.width * 3,
                                               SDL_PIXELFORMAT_RGB24));
  if (!s) throw BuildError("cannot write " + path.string() + ": " + SDL_GetError());
  const fs::path tmp = tempBeside(path);
  if (IMG_SaveJPG(s.get(), tmp.c_str(), quality) != 0) {
    // With an error_code a failed removal does not throw and hide the save error.
    std::error_code ec;
    fs::remove(tmp, ec);
    throw BuildError("cannot write " + path.string() + ": " + IMG_GetError());
  }
  commitTemp(tmp, path);
}

Image readJpeg(const fs::path& path) {
  unsigned char sig[3] = {0, 0, 0};
  std::ifstream in(path, std::ios::binary);
  // IMG_Load recognises formats by content and would accept a PNG here. A file shorter than three
  // bytes fails the read and is refused too.
  if (!in.read(reinterpret_cast<char*>(sig), 3) || sig[0] != 0xff || sig[1] != 0xd8 || sig[2] != 0xff)
    throw BuildError(path.string() + ": not a JPEG file (no JPEG signature)");
  initJpeg();
  Surface raw(IMG_Load(path.c_str()));
  if (!raw) throw BuildError(path.string() + ": not a readable JPEG: " + IMG_GetError());
  // ARGB8888 is cairo's ARGB32 layout; a JPEG is opaque, so straight equals premultiplied.
  Surface s(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!s || s->w <= 0 || s->h <= 0) throw BuildError(path.string() + ": empty JPEG");
  Image image(s->w, s->h);
  // Copied row by row because pitch, the bytes per row, may be more than four times the width.
  for (int y = 0; y < s->h; ++y)
    std::copy_n(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch),
                s->w, &image.at(0, y));
  return image;
}

}  // namespace assetgen
