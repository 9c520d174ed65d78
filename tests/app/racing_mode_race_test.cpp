// End to end, one race of each game on its shipped level 1 (the real resource tree): forward held
// by a finger on the forward control from the start (with a jump in the plain and monster games
// and a lean in the speed game, by a second finger), driven to the finish, through the
// celebration to onGameOver. Screenshots of each game at its start, at speed and in its fireworks.
// The view is hidden between the shots so the frames in between cost no drawing.
#include <gtest/gtest.h>

#include "app/fixtures/racing_mode_fixture.h"

namespace racetest {
namespace {

class RacingRaceTest : public RaceTest, public ::testing::WithParamInterface<Game> {
 protected:
  void shotOfRace(const std::string& name) {
    host()->setVisible(true);
    shot(name);
    host()->setVisible(false);
  }
};

TEST_P(RacingRaceTest, ScreenshotLevelOneDrivenToTheFinishWithForwardHeld) {
  const Game& g = GetParam();
  ASSERT_TRUE(build(g));
  bool ended = false;
  race->car()->addEventListener("onEndReached", [&](const engine::Record&) {
    ended = true;
    return false;
  });
  const std::string prefix = std::string("race-") + g.name;
  rt->step();
  shotOfRace(prefix + "-start");

  down(1, controls().forward());
  bool atSpeed = false, secondDone = false;
  const double t0 = rt->now();
  double furthest = 0;
  while (!ended && rt->now() - t0 < 150000) {
    rt->step();
    const double t = rt->now() - t0, x = race->car()->body->x();
    furthest = std::max(furthest, x);
    // The second finger: a jump or a lean, two seconds in.
    if (!secondDone && t > 2000) {
      if (controls().jump()) {
        down(2, controls().jump());
        up(2, controls().jump());
      } else if (controls().leanBack()) {
        down(2, controls().leanBack());
        rt->advance(300);
        EXPECT_TRUE(controls().leaningBack());
        up(2, controls().leanBack());
      }
      secondDone = true;
    }
    if (!atSpeed && race->car()->bodyBody().linearVelocity().x > 250) {
      shotOfRace(prefix + "-speed");
      atSpeed = true;
    }
  }
  ASSERT_TRUE(ended) << "the car stopped at x " << furthest << " of " << race->maxX() << " after "
                     << (rt->now() - t0) / 1000 << " s";
  EXPECT_TRUE(atSpeed);
  EXPECT_TRUE(controls().forwardDriving()) << "the finger still holds forward";
  up(1, controls().forward());
  rt->advance(3000 + 1500);
  shotOfRace(prefix + "-fireworks");
  rt->advance(3200);
  ASSERT_EQ(gameOvers.size(), 1u);
  EXPECT_EQ(gameOvers[0]["stars"],
            g.kind == RaceKind::Racing ? rateByCoins(race->raceCoins(), race->levelCoins()) : 3);
  EXPECT_GT(race->raceCoins(), 0) << "coins on the way";
}

INSTANTIATE_TEST_SUITE_P(Games, RacingRaceTest, ::testing::ValuesIn(allGames()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace racetest
