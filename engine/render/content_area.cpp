/*
 * Recomputes the uniform content scale whenever either size is set, and picks the image suffix
 * that fits a scale.
 */
#include "engine/render/content_area.h"

#include <algorithm>

namespace engine {

void ContentArea::setContentSize(float width, float height) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  explicitSize_ = true;
  update();
}

void ContentArea::setPixelSize(int pixelWidth, int pixelHeight) {
  if (pixelWidth <= 0 || pixelHeight <= 0) return;
  pixelWidth_ = pixelWidth;
  pixelHeight_ = pixelHeight;
  // Until a content size is given, content units equal window pixels and the scale stays 1.
  if (!explicitSize_) {
    width_ = static_cast<float>(pixelWidth);
    height_ = static_cast<float>(pixelHeight);
  }
  update();
}

// Both setters reject sizes of zero or less, so the divisors stay positive. Content of 1280x720 in
// a 1920x1200 window gives min(1.5, 1.67) = 1.5.
void ContentArea::update() { scale_ = std::min(pixelWidth_ / width_, pixelHeight_ / height_); }

const ImageSuffix* ContentArea::suffixFor(float scale) const {
  const ImageSuffix* best = nullptr;
  for (const auto& s : suffixes_)
    if (scale >= s.minScale && (!best || s.minScale > best->minScale)) best = &s;
  return best;
}

}  // namespace engine
