// The frame-rate and memory meter: what it shows, when, and that it stops with its removal.
#include <gtest/gtest.h>

#include <string>

#include "app/fixtures/puzzle_fixture.h"
#include "common/comp_performance_watch.h"

using namespace common::comp_performance_watch;

namespace {

// Every TEST_F here starts with the English app running at 1280 by 720 and settled. The two plain
// TESTs call free functions and need no app.
class PerformanceWatchTest : public puzzletest::PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    startApp("en", 1280, 720);
    settle();
  }
};

// The shown rate is 1000 / frameMs, first capped at 60 if asked, then divided by 30, rounded by
// the mode and multiplied back. At 40 ms the rate is 25, a quotient of 0.83: "down" makes it 0 and
// "nearest" 30, unless rates under 30 are left alone.
TEST(PerformanceWatchRate, CapAndEveryRoundingMode) {
  struct Case {
    double frameMs;
    bool cap, multiple, ignoreUnder30;
    const char* mode;
    double shown;
  } cases[] = {
      {10, true, false, true, "nearest", 60},    // 100 capped
      {10, false, false, true, "nearest", 100},  // uncapped
      {20, true, true, true, "nearest", 60},     // 50: 1.67 → 2
      {20, true, true, true, "down", 30},
      {20, true, true, true, "up", 60},
      {25, true, true, true, "nearest", 30},     // 40: 1.33 → 1
      {25, true, true, true, "up", 60},
      {25, true, true, true, "sideways", 40},    // an unknown mode leaves the quotient
      {40, true, true, true, "down", 25},        // under 30, left alone
      {40, true, true, false, "down", 0},
      {40, true, true, false, "nearest", 30},
  };
  for (const auto& c : cases) {
    FpsOptions o;
    o.capAt60 = c.cap;
    o.multipleOf30 = c.multiple;
    o.ignoreMultipleUnder30 = c.ignoreUnder30;
    EXPECT_NEAR(shownRate(c.frameMs, o, c.mode), c.shown, 1e-9) << c.frameMs << " ms, " << c.mode;
  }
}

TEST(PerformanceWatchFormat, OneNumberFormatsOnly) {
  EXPECT_EQ(formatNumber("%.02f", 59.999), "60.00");
  EXPECT_EQ(formatNumber("%0.02f", 1.5), "1.50");
  EXPECT_EQ(formatNumber("TEX: %.1f MB", 12.34), "TEX: 12.3 MB");
  EXPECT_EQ(formatNumber("%5.1f%%", 7), "  7.0%");
  // Each of these lacks exactly one floating-point conversion of modest width, so the number falls
  // back to two decimals. Passing a double to a printf conversion such as %s or %d would be
  // undefined behaviour.
  for (const char* unsafe : {"%s", "%n", "%.1f %.1f", "%d", "plain", "%1000f", "%"})
    EXPECT_EQ(formatNumber(unsafe, 2), "2.00") << unsafe;
}

TEST_F(PerformanceWatchTest, LinesChangeEveryTwentiethFrameAndStopWithTheMeter) {
  auto meter = PerformanceWatch::create();
  EXPECT_EQ(meter->x(), 5);
  EXPECT_EQ(meter->y(), 70);
  EXPECT_EQ(meter->fpsText->text(), "FPS: 60.00");
  EXPECT_EQ(meter->memoryText->text(), "MEM: 0.00");
  EXPECT_EQ(meter->textText->text(), "TEX: 0.00");
  EXPECT_LT(meter->fpsText->y(), meter->memoryText->y());
  EXPECT_LT(meter->memoryText->y(), meter->textText->y());

  for (int i = 0; i < 19; ++i) rt->step();
  // The memory line is the one watched, because the rate reads 60.00 both before and after the
  // refresh.
  EXPECT_EQ(meter->memoryText->text(), "MEM: 0.00") << "19 frames: nothing new yet";
  rt->step();
  const std::string mem = meter->memoryText->text();
  EXPECT_EQ(mem.rfind("MEM: ", 0), 0u);
  EXPECT_EQ(mem.substr(mem.size() - 3), " Kb");
  // "MEM: " is five characters long, and stod stops at the space before the unit.
  EXPECT_GT(std::stod(mem.substr(5)), 100.0) << "the heap in use, in kilobytes";
  const std::string tex = meter->textText->text();
  ASSERT_EQ(tex.rfind("TEX: ", 0), 0u);
  EXPECT_GT(std::stod(tex.substr(5)), 0.1) << "the home screen's textures: " << tex;
  EXPECT_EQ(meter->fpsText->text(), "FPS: 60.00");
  EXPECT_EQ(meter->parent()->children().back(), meter) << "the meter stays in front";
  shot("performance-watch-over-home");

  // The unit is read at each refresh, so the change shows after twenty more frames. The wide
  // tolerance allows for the heap changing between the two readings.
  meter->options.memory.useMB = true;
  for (int i = 0; i < 20; ++i) rt->step();
  const std::string mb = meter->memoryText->text();
  EXPECT_EQ(mb.substr(mb.size() - 3), " Mb");
  EXPECT_NEAR(std::stod(mb.substr(5)), std::stod(mem.substr(5)) * 0.001, 20);

  meter->removeSelf();
  // A text the meter would not write itself: two refreshes' worth of frames must leave it
  // standing.
  meter->fpsText->setText("gone");
  for (int i = 0; i < 40; ++i) rt->step();
  EXPECT_EQ(meter->fpsText->text(), "gone") << "a removed meter no longer updates";
}

TEST_F(PerformanceWatchTest, TheRateIsTheLastFrameAloneAndTheRoundModeIsReadOnce) {
  auto meter = PerformanceWatch::create();
  meter->removeSelf();  // driven by hand below, not by the frames
  meter->options.fps.multipleOf30 = true;
  meter->options.fps.roundMode = "down";  // read when built: "nearest" stays
  double t = rt->now();
  for (int i = 0; i < 19; ++i) meter->update(t += 10);
  meter->update(t += 20);  // 50 fps on the 20th frame alone
  // 50 / 30 is 1.67, so "nearest" gives 60 where "down" would give 30.
  EXPECT_EQ(meter->fpsText->text(), "FPS: 60.00");
  meter->options.fps.countDelay = 5;
  for (int i = 0; i < 4; ++i) meter->update(t += 10);
  // The five frames average 13 ms, about 77 fps, which could not round to 30. Only the last
  // frame's 40 fps does, as 1.33 goes to 1.
  meter->update(t += 25);  // 40 fps
  EXPECT_EQ(meter->fpsText->text(), "FPS: 30.00");
}

}  // namespace
