// The racing camera's per-frame step against a stand-in stage and car, one case per column of
// its constants: the first frame, the rest at the start of the ground, a ground too short to
// scroll, the zoom's targets and floors (a reversing car counts as slow, a falling one as fast),
// its easing, and how the view settles after the car.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/Games/Racing/CameraFollow.h"

namespace {

namespace R = Classes::Games::Racing;

struct FakeRace : R::CameraSubject {
  double x = 0, y = 0, zoom = 1;
  double bx = 500, by = 300, bh = 60, speed = 0;
  double groundMin = 0, groundMax = 5000, W = 1280;
  int speedCalls = 0, moves = 0;
  R::CameraMemory mem;

  double stageX() const override { return x; }
  double stageY() const override { return y; }
  void moveStageTo(double nx, double ny) override {
    x = nx;
    y = ny;
    ++moves;
  }
  double bodyX() const override { return bx; }
  double bodyY() const override { return by; }
  double bodyHeight() const override { return bh; }
  double getSpeed() override {
    ++speedCalls;
    return speed;
  }
  void setZoom(double z) override { zoom = z; }
  double minX() const override { return groundMin; }
  double maxX() const override { return groundMax; }
  double screenWidth() const override { return W; }
  R::CameraMemory& memory() override { return mem; }
};

struct Column {
  const char* mode;
  double A, Y, Zmin;
  double firstZoom;  // zoom after the first frame with the car at rest
};
const Column kColumns[] = {
    {"Racing", 50, 240, 0.75, 1.4},
    {"HillRacing", 80, 180, 0.9, 1 + 0.5 / 150},
    {"MonsterRacing", 80, 180, 0.9, 1 + 0.5 / 150},
    {"SpeedRacing", 80, 180, 1.1, 1 + 0.5 / 150},
};

FakeRace startRace(const Column& col) {
  FakeRace race;
  race.mem = R::cameraStartMemory(R::cameraConstants(col.mode));
  return race;
}

void run(FakeRace& race, const Column& col, int frames) {
  for (int i = 0; i < frames; ++i) R::cameraFollowStep(race, R::cameraConstants(col.mode));
}

TEST(RacingCamera, FirstFrameStandsAtTheTargetsThenTheViewSettlesOnTheCar) {
  for (const auto& col : kColumns) {
    SCOPED_TRACE(col.mode);
    FakeRace race = startRace(col);
    run(race, col, 1);
    EXPECT_DOUBLE_EQ(race.x, 200 - 500 - col.A) << "no smoothing on the first frame";
    EXPECT_DOUBLE_EQ(race.y, col.Y - (300 + 30));
    EXPECT_DOUBLE_EQ(race.zoom, col.firstZoom);
    EXPECT_EQ(race.mem.lastX, race.x);
    EXPECT_EQ(race.mem.lastY, race.y);
    EXPECT_EQ(race.mem.lastScale, race.zoom);
    // The car moves on and stands again: the view follows and settles on it.
    race.bx = 1500;
    race.by = 420;
    run(race, col, 1);
    EXPECT_GT(race.x, 200 - 1500 - col.A) << "smoothed: the view lags behind the car";
    run(race, col, 600);
    EXPECT_NEAR(race.x, 200 - 1500 - col.A, 1e-6);
    EXPECT_NEAR(race.y, col.Y - (420 + 30), 1e-6);
    EXPECT_EQ(race.speedCalls, 602) << "one getSpeed a frame";
    EXPECT_EQ(race.moves, 602);
  }
}

TEST(RacingCamera, ViewRestsAtTheStartOfTheGroundWhileTheCarIsNearIt) {
  for (const auto& col : kColumns) {
    SCOPED_TRACE(col.mode);
    FakeRace race = startRace(col);
    race.groundMin = 30;
    // Up to body x 200 - minX the horizontal target stays minX - A, so the view does not move.
    for (double bx = 20; bx <= 170; bx += 5) {
      race.bx = bx;
      run(race, col, 1);
      EXPECT_DOUBLE_EQ(race.x, 30 - col.A) << "body x " << bx;
    }
    race.bx = 171;
    run(race, col, 1);
    EXPECT_LT(race.x, 30 - col.A) << "past it the view starts to scroll";
  }
}

TEST(RacingCamera, OnAGroundTooShortTheRightHandLimitDecidesAndTheViewDoesNotScroll) {
  for (const auto& col : kColumns) {
    SCOPED_TRACE(col.mode);
    FakeRace race = startRace(col);
    race.groundMax = 500;  // -(500 - 640) = 140 lies above minX - A
    const bool plain = std::string(col.mode) == "Racing";
    for (double bx = 100; bx <= 3000; bx += 100) {
      race.bx = bx;
      const double zoomBefore = race.mem.lastScale.value_or(1);
      run(race, col, 1);
      // The plain mode's limit is fixed; the others' follows the previous frame's zoom, which
      // grows from 1, and the view eases after it, never after the car.
      const double limit = -(500 - 640 * (plain ? 1 : zoomBefore));
      if (plain || bx == 100) {
        EXPECT_DOUBLE_EQ(race.x, limit) << "body x " << bx;
      } else {
        EXPECT_GE(race.x, 140) << "body x " << bx;
        EXPECT_LE(race.x, limit + 1e-9) << "body x " << bx;
      }
    }
  }
}

TEST(RacingCamera, ZoomAimsByTheSpeedBetweenTheFloorAndTheCeiling) {
  // A car driving backwards has speed 0 (zooms in); one falling fast has a large speed (zooms out).
  const double speeds[] = {0, 50, 250, 325, 350, 1000};
  struct Row {
    const char* mode;
    double zoom[6];
  } rows[] = {
      {"Racing", {1.4, 1.3, 0.9, 0.75, 0.75, 0.75}},
      {"HillRacing", {1.5, 1.5, 1.1, 0.95, 0.9, 0.9}},
      {"MonsterRacing", {1.5, 1.5, 1.1, 0.95, 0.9, 0.9}},
      {"SpeedRacing", {1.5, 1.5, 1.1, 1.1, 1.1, 1.1}},
  };
  for (const auto& row : rows)
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(R::zoomTarget(R::cameraConstants(row.mode), speeds[i]), row.zoom[i], 1e-12)
          << row.mode << " at speed " << speeds[i];
}

TEST(RacingCamera, ZoomClosesOneHundredFiftiethOfItsGapAFrameAndNeverPassesTheFloor) {
  for (const auto& col : kColumns) {
    SCOPED_TRACE(col.mode);
    FakeRace race = startRace(col);
    race.speed = 0;  // reversing
    run(race, col, 1);
    const double ceiling = std::string(col.mode) == "Racing" ? 1.4 : 1.5;
    double previous = race.zoom;
    run(race, col, 1);
    EXPECT_NEAR(race.zoom, previous + (ceiling - previous) / 150, 1e-12);
    run(race, col, 1500);
    EXPECT_NEAR(race.zoom, ceiling, 1e-3);
    race.speed = 2000;  // falling fast
    previous = race.zoom;
    run(race, col, 1);
    EXPECT_NEAR(race.zoom, previous + (col.Zmin - previous) / 150, 1e-12) << "zooms out";
    run(race, col, 3000);
    EXPECT_GE(race.zoom, col.Zmin);
    EXPECT_NEAR(race.zoom, col.Zmin, 1e-6);
  }
}

TEST(RacingCamera, OnlyThePlainRaceStartsWithNoMemory) {
  const auto plain = R::cameraStartMemory(R::cameraConstants("Racing"));
  EXPECT_FALSE(plain.lastX || plain.lastY || plain.lastScale);
  for (const char* mode : {"HillRacing", "MonsterRacing", "SpeedRacing"}) {
    const auto m = R::cameraStartMemory(R::cameraConstants(mode));
    EXPECT_EQ(m.lastX, 0.0) << mode;
    EXPECT_FALSE(m.lastY) << mode;
    EXPECT_EQ(m.lastScale, 1.0) << mode;
  }
}

}  // namespace
