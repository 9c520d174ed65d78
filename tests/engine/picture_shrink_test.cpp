// Shrinking a picture: each new pixel is the average of the area it covers, fractions of pixels
// included, and transparent pixels lend no colour.
#include <gtest/gtest.h>

#include <vector>

#include "engine/files/picture_shrink.h"

using engine::PicturePixels;
using engine::shrinkPicture;

namespace {

PicturePixels row(const std::vector<std::vector<uint8_t>>& pixels) {
  PicturePixels p{static_cast<int>(pixels.size()), 1, {}};
  for (const auto& px : pixels) p.rgba.insert(p.rgba.end(), px.begin(), px.end());
  return p;
}

}  // namespace

TEST(PictureShrink, AveragesTheAreaEachPixelCovers) {
  const struct {
    const char* what;
    PicturePixels from;
    int width;
    std::vector<uint8_t> want;
  } cases[] = {
      {"halves", row({{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}}), 2,
       {255, 0, 0, 255, 0, 0, 255, 255}},
      // 3 to 2: the first covers pixel 0 and half of pixel 1, the second the rest.
      {"fractions", row({{0, 0, 0, 255}, {90, 90, 90, 255}, {180, 180, 180, 255}}), 2,
       {30, 30, 30, 255, 150, 150, 150, 255}},
      // A clear green pixel beside red: half as opaque, and red, not a brown.
      {"clear beside opaque", row({{255, 0, 0, 255}, {0, 255, 0, 0}}), 1, {255, 0, 0, 128}},
      {"all clear", row({{10, 20, 30, 0}, {40, 50, 60, 0}}), 1, {0, 0, 0, 0}},
      {"no larger than it was", row({{1, 2, 3, 4}}), 5, {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PicturePixels out = shrinkPicture(c.from, c.width, 1);
    EXPECT_EQ(out.width, static_cast<int>(c.want.size() / 4));
    EXPECT_EQ(out.height, 1);
    EXPECT_EQ(out.rgba, c.want);
  }
}

TEST(PictureShrink, ShrinksBothWays) {
  // 4 x 4: the top half white, the bottom half black, shrunk to 2 x 2 and to 1 x 1.
  PicturePixels p{4, 4, {}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const uint8_t v = y < 2 ? 255 : 0;
      p.rgba.insert(p.rgba.end(), {v, v, v, 255});
    }
  const PicturePixels half = shrinkPicture(p, 2, 2);
  EXPECT_EQ(half.rgba, (std::vector<uint8_t>{255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
  const PicturePixels one = shrinkPicture(p, 1, 1);
  EXPECT_EQ(one.rgba, (std::vector<uint8_t>{128, 128, 128, 255}));
}
