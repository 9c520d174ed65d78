#pragma once
// The letterboxed content area: the app lays out in content units; the content area is scaled
// uniformly until it just fits the window and is anchored at the window's top-left corner. The
// strip left over extends the visible area, so the visible width and height (the whole window in
// content units) are at least the content area's sides.
#include <string>
#include <vector>

namespace engine {

struct ImageSuffix {
  std::string suffix;  // "-hd"
  float minScale;      // used from this content scale up (pixels per content unit)
  float factor;        // the picture is this many times the base size
};

class ContentArea {
 public:
  // Content area size in content units, landscape: width is the long side.
  void setContentSize(float width, float height);
  void setPixelSize(int pixelWidth, int pixelHeight);
  void setImageSuffixes(std::vector<ImageSuffix> suffixes) { suffixes_ = std::move(suffixes); }

  float width() const { return width_; }
  float height() const { return height_; }
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  // Pixels per content unit.
  float scale() const { return scale_; }
  float visibleWidth() const { return pixelWidth_ / scale_; }
  float visibleHeight() const { return pixelHeight_ / scale_; }

  // The suffix in force at this content scale: the one with the largest minScale not above it,
  // or none (base pictures).
  const ImageSuffix* suffixFor(float scale) const;
  const ImageSuffix* currentSuffix() const { return suffixFor(scale_); }
  const std::vector<ImageSuffix>& suffixes() const { return suffixes_; }

 private:
  void update();
  float width_ = 1280, height_ = 720;
  int pixelWidth_ = 1280, pixelHeight_ = 720;
  float scale_ = 1;
  bool explicitSize_ = false;
  std::vector<ImageSuffix> suffixes_{{"-hd", 1.3f, 2.0f}, {"-ipadhd", 1.7f, 4.0f}};
};

}  // namespace engine
