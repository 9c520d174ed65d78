/*
 * Decodes built pictures and sounds into plain memory so tests can measure them. Pictures become
 * tightly packed RGBA rows, which the check of bound pictures uses to compare each scaled copy
 * with its expected size. Sounds become one averaged channel, from which peak and rms are
 * computed. Failed decoding gives an empty result, not an exception.
 */
#include "support/content_files.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>

namespace testsupport {

Pixels decodePicture(const std::filesystem::path& file) {
  Pixels out;
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return out;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return out;
  out.w = s->w;
  out.h = s->h;
  out.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
  // Copied row by row because a surface's pitch may be larger than w * 4, and the padding must not
  // reach the packed buffer.
  for (int y = 0; y < s->h; ++y)
    std::copy_n(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, s->w * 4,
                out.rgba.data() + static_cast<size_t>(y) * s->w * 4);
  SDL_FreeSurface(s);
  return out;
}

bool writePicture(const std::filesystem::path& file, const Pixels& pixels) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  // The surface borrows the caller's pixels, so rgba must hold w * h * 4 bytes; freeing the
  // surface leaves them alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.rgba.data()), pixels.w, pixels.h,
                                                      32, pixels.w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok;
}

std::vector<std::string> boundPictureFaults(const std::filesystem::path& root, const BoundPicture& b) {
  std::vector<std::string> faults;
  const std::filesystem::path base(b.path);
  for (const auto& [scale, suffix] : {std::pair<int, const char*>{1, ""}, {2, "-hd"}, {4, "-ipadhd"}}) {
    const auto file = root / base.parent_path() / (base.stem().string() + suffix + base.extension().string());
    // With largest 2, the "-ipadhd" copy (scale 4) must not exist.
    if (scale > b.largest) {
      if (std::filesystem::exists(file)) faults.push_back(file.string() + ": a larger copy than the app needs");
      continue;
    }
    const Pixels px = decodePicture(file);
    // A base size of 40x30 requires 80x60 for "-hd" and 160x120 for "-ipadhd".
    if (px.w == 0)
      faults.push_back(file.string() + " is missing or does not decode");
    else if (px.w != b.w * scale || px.h != b.h * scale)
      faults.push_back(file.string() + " is " + std::to_string(px.w) + "x" + std::to_string(px.h) + ", not " +
                       std::to_string(b.w * scale) + "x" + std::to_string(b.h * scale));
  }
  return faults;
}

double Sound::peak() const {
  double p = 0;
  for (float s : mono) p = std::max(p, static_cast<double>(std::fabs(s)));
  return p;
}

double Sound::rms() const {
  double sum = 0;
  for (float s : mono) sum += static_cast<double>(s) * s;
  return mono.empty() ? 0 : std::sqrt(sum / static_cast<double>(mono.size()));
}

Sound decodeSound(const std::filesystem::path& file) {
  Sound d;
  SF_INFO info{};
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
  if (!f) return d;
  // Reads count frames, one sample per channel, so the block needs 4096 times the channel count.
  std::vector<float> block(4096 * static_cast<size_t>(info.channels));
  for (sf_count_t got; (got = sf_readf_float(f, block.data(), 4096)) > 0;)
    for (sf_count_t i = 0; i < got; ++i) {
      float sum = 0;
      for (int c = 0; c < info.channels; ++c) sum += block[static_cast<size_t>(i * info.channels + c)];
      // Stereo samples 0.5 and 0.1 become 0.3; opposite ones cancel to 0.
      d.mono.push_back(sum / static_cast<float>(info.channels));
    }
  sf_close(f);
  d.rate = info.samplerate;
  d.ok = !d.mono.empty();
  return d;
}

}  // namespace testsupport
