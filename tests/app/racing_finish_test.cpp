// The finish of a race: its timeline from the end flag (cheer, the three joy jumps, applause,
// twenty bursts on top of the race group, two at each of the ten points, onGameOver at 7500 ms)
// in every game, the bursts ended by a scene's cancel-all, and the ratings.
#include <gtest/gtest.h>

#include <map>

#include "Classes/Games/Racing/RaceFinish.h"
#include "app/fixtures/racing_mode_fixture.h"
#include "engine/tween/tween.h"

namespace racetest {
namespace {

class RacingFinishTest : public RaceTest {
 protected:
  // The burst point nearest to the middle of a new burst's particles (they spawn within 5 of it).
  int pointOf(const engine::GroupPtr& burst, const std::vector<engine::Point>& points) {
    float x = 0, y = 0;
    for (const auto& p : burst->children()) {
      x += p->x();
      y += p->y();
    }
    const float n = static_cast<float>(burst->children().size());
    int best = -1;
    float bestD = 1e9f;
    for (size_t i = 0; i < 10; ++i) {
      const float d = std::hypot(points[i].x - x / n, points[i].y - y / n);
      if (d < bestD) bestD = d, best = static_cast<int>(i);
    }
    EXPECT_LT(bestD, 6);
    return best;
  }
};

TEST_F(RacingFinishTest, TheFinishKeepsItsTimelineToGameOverInEveryGame) {
  const std::vector<engine::Point> points =
      burstPoints(rt->content().visibleWidth(), rt->content().visibleHeight());
  for (const Game& g : allGames()) {
    SCOPED_TRACE(g.name);
    ASSERT_TRUE(build(g));
    rt->advance(500);
    std::vector<double> joy;
    race->car()->addEventListener("onJumpedForJoy", [&](const engine::Record&) {
      joy.push_back(rt->now());
      return false;
    });
    const size_t cheers = playTimes("cheer").size(), applause = playTimes("aplauz-2sec").size(),
                 pops = playTimes("fireworks-pop").size();
    const double t0 = rt->now();
    carReports("onEndReached");
    EXPECT_EQ(playTimes("cheer").size(), cheers + 1) << "cheer at 0";

    std::vector<double> burstTimes;
    std::map<int, int> perPoint;
    size_t kids = race->children().size();
    while (gameOvers.empty() && rt->now() - t0 < 9000) {
      rt->step();
      for (; kids < race->children().size(); ++kids) {
        burstTimes.push_back(rt->now() - t0);
        ++perPoint[pointOf(std::dynamic_pointer_cast<engine::Group>(race->children()[kids]), points)];
      }
    }
    ASSERT_EQ(joy.size(), 1u);
    EXPECT_NEAR(joy[0] - t0, 3000, 1) << "the third joy jump";
    const auto aplause = playTimes("aplauz-2sec");
    ASSERT_EQ(aplause.size(), applause + 1);
    EXPECT_NEAR(aplause.back() - t0, 3000, 1);
    ASSERT_EQ(burstTimes.size(), 20u);
    for (size_t k = 0; k < 20; ++k) EXPECT_NEAR(burstTimes[k], 3000 + 200.0 * (k + 1), 1) << k;
    EXPECT_EQ(playTimes("fireworks-pop").size(), pops + 20);
    EXPECT_EQ(perPoint.size(), 10u);
    for (const auto& [point, n] : perPoint) EXPECT_EQ(n, 2) << "point " << point;
    ASSERT_EQ(gameOverTimes.size(), 1u);
    EXPECT_NEAR(gameOverTimes[0] - t0, 7500, 1);
    EXPECT_NEAR(gameOverTimes[0] - t0 - burstTimes.back(), 500, 1);
    EXPECT_EQ(gameOvers[0]["stars"], g.kind == RaceKind::Racing ? 0 : 3) << "no coins taken";

    race->clean();
    race->removeSelf();
    race.reset();
    gameOvers.clear();
    gameOverTimes.clear();
  }
}

TEST_F(RacingFinishTest, AScenesCancelAllEndsTheBurstsButNotTheGameOver) {
  ASSERT_TRUE(build(RaceKind::Racing, "Car1"));
  carReports("onEndReached");
  rt->advance(3000 + 700);
  const size_t kids = race->children().size();
  engine::transition().cancelAll();
  rt->advance(4000);
  EXPECT_EQ(race->children().size(), kids);
  EXPECT_EQ(gameOvers.size(), 1u);
}

TEST_F(RacingFinishTest, ThePlainGameRatesTheShareOfTheLevelsCoins) {
  struct Case {
    int raceCoins, levelCoins, stars;
  };
  for (const Case& c : {Case{9, 20, 1}, {13, 20, 2}, {16, 20, 3}, {8, 20, 0}, {20, 20, 3}, {31, 20, 3},
                        {30, 1, 3}, {0, 0, 0}, {30, 0, 0}, {5, -3, 0}, {0, 20, 0}, {64, 100, 1}, {79, 100, 2}})
    EXPECT_EQ(rateByCoins(c.raceCoins, c.levelCoins), c.stars) << c.raceCoins << " of " << c.levelCoins;

  // In a race: one big coin is thirty in the tally, one object of the level.
  ASSERT_TRUE(build(RaceKind::Racing, "Car1"));
  const int level = race->levelCoins();
  ASSERT_GT(level, 0);
  for (int i = 0; i * 30 < level; ++i) carReports("onBigCoinColected");
  carReports("onEndReached");
  rt->advance(7600);
  ASSERT_EQ(gameOvers.size(), 1u);
  EXPECT_EQ(gameOvers[0]["stars"], 3);
}

}  // namespace
}  // namespace racetest
