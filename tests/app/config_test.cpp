// The screen configuration: aspect ratios from pixel sizes, the content area per ratio (1.5 takes
// the wide branch; every ratio below 1.5 uses the factor 1.85), and what it sets on a runtime.
#include "config.h"

#include <gtest/gtest.h>

#include "app/fixtures/app_fixture.h"
#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace {

// Checks the screen setup in two layers. The first tests call the pure functions that turn a pixel
// size into a ratio, an aspect name and a content size; the later ones start a runtime, apply
// config::run to it and read back the globals, the content area and the picture suffix. The last
// test drives a colour transition by advancing the runtime's time by hand.
TEST(ScreenConfig, AspectRatioIsLongOverShortCutToTenths) {
  struct Case {
    int w, h;
    double ratio;
    const char* aspect;
  };
  // The ratio is cut, not rounded: 1920 / 1080 = 1.77 gives 1.7. Width and height may come in
  // either order. 1.5 still counts as "sq", and the first "wi" here is 1.6.
  for (const Case& c : {Case{1536, 2048, 1.3, "sq"}, Case{640, 960, 1.5, "sq"}, Case{1080, 1920, 1.7, "wi"},
                        Case{1920, 1080, 1.7, "wi"}, Case{1280, 720, 1.7, "wi"}, Case{1000, 1000, 1.0, "sq"},
                        Case{1280, 1024, 1.2, "sq"}, Case{1080, 2280, 2.1, "wi"}, Case{960, 1536, 1.6, "wi"}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const double r = config::aspectRatioFor(c.w, c.h);
    EXPECT_DOUBLE_EQ(r, c.ratio);
    EXPECT_STREQ(config::aspectFor(r), c.aspect);
  }
}

TEST(ScreenConfig, ContentAreaPerRatio) {
  struct Case {
    double ratio, factor, shortSide, longSide;
  };
  // The derived side is rounded up to a whole unit. Below 1.5 the long side stays at 710.4 and the
  // short one follows: 710.4 / 1.3 = 546.46 gives 547. From 1.5 the short side stays at 486.4:
  // 486.4 * 1.7 = 826.88 gives 827.
  for (const Case& c : {Case{1.0, 1.85, 711, 710.4}, Case{1.2, 1.85, 592, 710.4}, Case{1.3, 1.85, 547, 710.4},
                        Case{1.4, 1.85, 508, 710.4}, Case{1.5, 0.95, 486.4, 730}, Case{1.6, 0.95, 486.4, 779},
                        Case{1.7, 0.95, 486.4, 827}, Case{2.0, 0.95, 486.4, 973}, Case{2.1, 0.95, 486.4, 1022}}) {
    SCOPED_TRACE(c.ratio);
    const auto s = config::contentSizeFor(c.ratio);
    EXPECT_DOUBLE_EQ(s.factor, c.factor);
    EXPECT_NEAR(s.shortSide, c.shortSide, 1e-9);
    EXPECT_NEAR(s.longSide, c.longSide, 1e-9);
  }
}

class ScreenConfigRun : public apptest::AppTest {};

// Both windows are wider than tall, so the long side of the computed content size must end up as
// the width.
TEST_F(ScreenConfigRun, SetsTheScreenValuesAndALandscapeContentArea) {
  startRuntime(2048, 1536);
  config::run(*rt);
  EXPECT_DOUBLE_EQ(G().aspectRatio, 1.3);
  EXPECT_EQ(G().aspect, "sq");
  EXPECT_DOUBLE_EQ(G().globalScale, 1.25);
  EXPECT_EQ(G().current_teheme, "Cars");
  EXPECT_EQ(G().first_file, "airplane.mp3");
  ASSERT_EQ(G().colors.size(), 9u);
  EXPECT_EQ(G().colors.front(), "8229b0");
  EXPECT_EQ(G().colors.back(), "5f3408");
  EXPECT_NEAR(rt->content().width(), 710.4, 1e-3);
  EXPECT_NEAR(rt->content().height(), 547, 1e-3);
  // About 2.8 pixels a content unit: the "-ipadhd" pictures (from 1.7) are in force.
  ASSERT_NE(rt->content().currentSuffix(), nullptr);
  EXPECT_EQ(rt->content().currentSuffix()->suffix, "-ipadhd");

  // The default window: 827 x 486.4 at about 1.48 pixels a unit takes the "-hd" pictures.
  startRuntime(1280, 720);
  // The new runtime needs its own run call before its content area can be checked.
  config::run(*rt);
  EXPECT_NEAR(rt->content().width(), 827, 1e-3);
  EXPECT_NEAR(rt->content().height(), 486.4, 1e-3);
  ASSERT_NE(rt->content().currentSuffix(), nullptr);
  EXPECT_EQ(rt->content().currentSuffix()->suffix, "-hd");
}

TEST_F(ScreenConfigRun, FromtocolorMovesEachChannelAndCanBeCancelled) {
  startRuntime(320, 240);
  auto rect = stage().insert(engine::Rect::create(10, 10));
  const auto h = config::fromtocolor(rect, {0, 0, 1}, {1, 0.5f, 0}, 1000, 200);
  // The 200 ms delay passes first, then half of the 1000 ms: red is halfway from 0 to 1, green
  // from 0 to 0.5 and blue from 1 to 0.
  rt->advance(200 + 500);
  EXPECT_NEAR(rect->fillColor().r, 0.5, 0.05);
  EXPECT_NEAR(rect->fillColor().g, 0.25, 0.05);
  EXPECT_NEAR(rect->fillColor().b, 0.5, 0.05);
  // Total time is now 1300 ms, past the end at 1200, so the channels must sit exactly on their
  // targets.
  rt->advance(600);
  EXPECT_FLOAT_EQ(rect->fillColor().r, 1);
  EXPECT_FLOAT_EQ(rect->fillColor().b, 0);

  auto other = stage().insert(engine::Rect::create(10, 10));
  const auto h2 = config::fromtocolor(other);  // white to black by default
  rt->advance(100);
  EXPECT_TRUE(engine::transition().cancel(h2));
  // Read after the cancel, so any later change would mean the transition is still running.
  const float r = other->fillColor().r;
  rt->advance(2000);
  EXPECT_FLOAT_EQ(other->fillColor().r, r);
  EXPECT_FALSE(engine::transition().isActive(h));
}

}  // namespace
