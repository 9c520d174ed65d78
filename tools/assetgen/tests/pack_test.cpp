// Sheet packing and descriptors.
#include <gtest/gtest.h>

#include "sheet.h"

using namespace assetgen;

namespace {

// One packing request: width and height pairs, the gap to keep between them and the width the
// sheet should stay within.
struct PackCase {
  std::vector<std::pair<int, int>> sizes;
  int padding, maxWidth;
};

class AssetgenPack : public ::testing::TestWithParam<PackCase> {};

TEST_P(AssetgenPack, PlacesEveryRectangleInsideTheSheetWithoutOverlap) {
  const auto& c = GetParam();
  const PackResult p = packRects(c.sizes, c.padding, c.maxWidth);
  ASSERT_EQ(p.positions.size(), c.sizes.size());
  int widest = 0;
  for (const auto& s : c.sizes) widest = std::max(widest, s.first);
  // A rectangle cannot be split, so one wider than the limit sets the bound itself: with widths
  // 300, 10 and 5 under a limit of 100 the sheet may reach 300.
  EXPECT_LE(p.width, std::max(widest, c.maxWidth));
  for (size_t i = 0; i < c.sizes.size(); ++i) {
    const auto [x, y] = p.positions[i];
    const auto [w, h] = c.sizes[i];
    EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= p.width && y + h <= p.height) << "rect " << i;
    // Looking only at earlier rectangles compares each pair once.
    for (size_t j = 0; j < i; ++j) {
      const auto [x2, y2] = p.positions[j];
      const auto [w2, h2] = c.sizes[j];
      // Padded rectangles must not meet: frames never bleed into each other when sampled.
      const bool apart = x + w + c.padding <= x2 || x2 + w2 + c.padding <= x || y + h + c.padding <= y2 ||
                         y2 + h2 + c.padding <= y;
      EXPECT_TRUE(apart) << "rects " << j << " and " << i;
    }
  }
}

// Forty 17-wide rectangles need 680 side by side, far above 128, so the last case cannot fit in a
// single row.
INSTANTIATE_TEST_SUITE_P(Cases, AssetgenPack,
                         ::testing::Values(PackCase{{{42, 42}}, 2, 300},
                                           PackCase{{{42, 42}, {42, 42}, {120, 41}, {14, 14}, {120, 191}, {22, 27}}, 2, 300},
                                           PackCase{{{300, 10}, {10, 300}, {5, 5}}, 0, 100},  // wider than the limit
                                           PackCase{std::vector<std::pair<int, int>>(40, {17, 9}), 3, 128}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(AssetgenDescriptor, SourceFieldsFollowTrimmingAndTwinsScaleEveryValue) {
  std::vector<PackedFrame> frames = {
      {"a", 10, 10, {0, 0, 10, 10}, 0, 0},  // untrimmed
      {"b", 12, 8, {1, 2, 9, 5}, 12, 0},    // trimmed
  };
  const auto seq = nlohmann::json::array({{{"name", "run"}, {"frames", {1, 2}}}});
  const auto base = sheetDescriptor(frames, 30, 10, 1, false, seq);
  const auto& f = base["sheet"]["frames"];
  EXPECT_FALSE(f[0].contains("sourceX"));
  EXPECT_EQ(f[1]["sourceX"], 1);
  EXPECT_EQ(f[1]["sourceY"], 2);
  EXPECT_EQ(f[1]["sourceWidth"], 12);
  EXPECT_EQ(f[1]["width"], 9);
  // Frame numbers count from one, so the entry at array position 1 is frame 2.
  EXPECT_EQ(base["frameIndex"]["b"], 2);
  EXPECT_EQ(base["sequenceData"], seq);

  // The fifth argument asks for source fields on untrimmed frames too, here the full width of 10.
  const auto always = sheetDescriptor(frames, 30, 10, 1, true, nullptr);
  EXPECT_EQ(always["sheet"]["frames"][0]["sourceWidth"], 10);

  // At scale 2 positions and sizes double (sheet 30 to 60, x 12 to 24, source height 8 to 16),
  // while frame numbers stay as they are.
  const auto hd = sheetDescriptor(frames, 30, 10, 2, false, nullptr);
  EXPECT_EQ(hd["sheet"]["sheetContentWidth"], 60);
  EXPECT_EQ(hd["sheet"]["frames"][1]["x"], 24);
  EXPECT_EQ(hd["sheet"]["frames"][1]["sourceY"], 4);
  EXPECT_EQ(hd["sheet"]["frames"][1]["sourceHeight"], 16);
  EXPECT_EQ(hd["frameIndex"], base["frameIndex"]);
  EXPECT_FALSE(hd.contains("sequenceData"));
}

}  // namespace
