/*
 * Shrinks an RGBA picture by area averaging, one axis after the other. spans works out which
 * source pixels each output pixel covers along an axis; shrinkPicture sums the covered rows into a
 * float row, then the covered columns of that row into each output pixel. Colours travel
 * multiplied by alpha and are divided by it at the end.
 */
#include "engine/files/picture_shrink.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// For each pixel of the smaller side, the source pixels it covers and how much of each.
struct Span {
  int first = 0;
  std::vector<float> weights;  // of first, first + 1, ...; they sum to 1
};

// From 5 pixels to 2 the step is 2.5. Pixel 0 covers 0 to 2.5 and gets weights 0.4, 0.4, 0.2 from
// first = 0; pixel 1 gets 0.2, 0.4, 0.4 from first = 2, so both share source pixel 2. Needs to >
// 0.
std::vector<Span> spans(int from, int to) {
  std::vector<Span> out(static_cast<size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double a = i * step, b = (i + 1) * step;
    Span& s = out[static_cast<size_t>(i)];
    s.first = static_cast<int>(std::floor(a));
    // ceil(b) - 1 leaves out a pixel that merely touches b, and min keeps rounding from reaching
    // past the last source pixel.
    const int last = std::min(from - 1, static_cast<int>(std::ceil(b)) - 1);
    for (int k = s.first; k <= last; ++k)
      s.weights.push_back(static_cast<float>((std::min<double>(b, k + 1) - std::max<double>(a, k)) / step));
  }
  return out;
}

}  // namespace

PicturePixels shrinkPicture(const PicturePixels& from, int width, int height) {
  width = std::clamp(width, 1, std::max(1, from.width));
  height = std::clamp(height, 1, std::max(1, from.height));
  PicturePixels out{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
  // An empty source gives zeroed, fully transparent pixels.
  if (from.width <= 0 || from.height <= 0) return out;
  const auto across = spans(from.width, width), down = spans(from.height, height);
  // One output row at a time: the covered source rows summed (colour times alpha), then the
  // covered columns of that sum.
  std::vector<float> row(static_cast<size_t>(from.width) * 4);
  for (int y = 0; y < height; ++y) {
    std::fill(row.begin(), row.end(), 0.0f);
    const Span& v = down[static_cast<size_t>(y)];
    for (size_t k = 0; k < v.weights.size(); ++k) {
      const uint8_t* src = from.rgba.data() + static_cast<size_t>(v.first + static_cast<int>(k)) * from.width * 4;
      const float w = v.weights[k];
      for (int x = 0; x < from.width; ++x) {
        const float a = src[x * 4 + 3] * w;
        float* r = &row[static_cast<size_t>(x) * 4];
        r[0] += src[x * 4] * a;
        r[1] += src[x * 4 + 1] * a;
        r[2] += src[x * 4 + 2] * a;
        r[3] += a;
      }
    }
    uint8_t* dst = out.rgba.data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      const Span& h = across[static_cast<size_t>(x)];
      float sum[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < h.weights.size(); ++k)
        for (int c = 0; c < 4; ++c) sum[c] += row[static_cast<size_t>(h.first + static_cast<int>(k)) * 4 + c] * h.weights[k];
      const auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
      dst[x * 4 + 3] = byte(sum[3]);
      // An opaque pixel with red 255 averaged with a transparent one sums to 32512.5 red and 127.5
      // alpha; the division restores red 255, with alpha rounded to 128. Zero alpha gives black
      // instead of a division by zero.
      for (int c = 0; c < 3; ++c) dst[x * 4 + c] = sum[3] > 0 ? byte(sum[c] / sum[3]) : 0;
    }
  }
  return out;
}

}  // namespace engine
