#pragma once
// Pictures in memory (cairo's premultiplied ARGB32), SVG rendering with librsvg, PNG files.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fs_util.h"

namespace assetgen {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // row-major, premultiplied ARGB in native byte order

  Image() = default;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
  uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  static uint8_t alpha(uint32_t p) { return static_cast<uint8_t>(p >> 24); }
};

// The SVG's own size in pixels (from width/height or its viewBox); nullopt when it has none.
std::optional<std::pair<double, double>> svgSize(const fs::path& svg);
// Renders the whole SVG document scaled into a width × height picture. Throws on a bad file.
Image renderSvg(const fs::path& svg, int width, int height);

// The smallest rectangle holding every pixel that is not fully transparent; empty (w = 0) if none.
Rect opaqueBounds(const Image& image);
Image crop(const Image& image, Rect r);
// Copies src into dst with its top-left at (x, y); src must fit.
void blit(Image& dst, const Image& src, int x, int y);

void writePng(const Image& image, const fs::path& path);  // atomic
// Throws BuildError naming the file when it is not a readable PNG.
Image readPng(const fs::path& path);
// Width and height from the PNG header only.
std::optional<std::pair<int, int>> pngSize(const fs::path& path);

}  // namespace assetgen
