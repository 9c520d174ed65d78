// The word-shadow game: a child plays it from the home screen to the replay button, the board
// sizes turn by turn, the asked vehicle always on the board, wrong taps, taps during the blocking
// waits, and the ways back (button, both routes; back key during a wait).
#include "Scenes/Games/scene-game-shadows.h"

#include <gtest/gtest.h>

#include <set>

#include "app/fixtures/learning_fixture.h"
#include "common/comp_ads.h"
#include "engine/tween/tween.h"

namespace {

using Scenes::Games::shadows::kName;
using Scenes::Games::shadows::ShadowsScene;
using learningtest::kSequence;
using learningtest::LearningTest;
namespace SG = Classes::Games::ShadowGame;

class ShadowsGame : public LearningTest {
 protected:
  ShadowsScene& game() { return current<ShadowsScene>(); }
  SG::BoardNodePtr tileOf(bool right) {
    for (const auto& t : game().board()->tiles())
      if ((t->name == game().question()->name) == right) return t;
    return nullptr;
  }
  // Plays one turn: a wrong tap first when asked, then the right one, then waits out the chain.
  void answer(bool wrongFirst) {
    waitUnblocked();
    if (wrongFirst) {
      auto wrong = tileOf(false);
      ASSERT_TRUE(wrong);
      const int before = game().count();
      tap(wrong);
      EXPECT_EQ(game().count(), before) << "a wrong tap counts nothing";
      rt->advance(500);
      EXPECT_FLOAT_EQ(wrong->x(), *wrong->ox) << "the shake ends at the tile's place";
    }
    tap(tileOf(true));
  }
};

TEST_F(ShadowsGame, AChildPlaysToTheEndAndReplays) {
  start();
  std::vector<std::pair<int, int>> sizes;
  const std::string errors = errorsDuring([&] {
    openFromHome(7);
    ASSERT_EQ(scene(), kName);
    const auto bar = game().bar();
    EXPECT_NEAR(bar->y(), 20, 1e-3);
    for (int turn = 1; turn <= 15; ++turn) {
      SCOPED_TRACE("turn " + std::to_string(turn));
      waitUnblocked();
      const auto& tiles = game().board()->tiles();
      std::set<std::string> names;
      for (const auto& t : tiles) names.insert(t->name);
      EXPECT_EQ(names.size(), tiles.size()) << "no vehicle twice on a board";
      EXPECT_TRUE(names.count(game().question()->name)) << "the asked vehicle is on the board";
      const float rows = game().board()->height() > tiles[0]->getHeight() + 1 ? 2.f : 1.f;
      sizes.emplace_back(static_cast<int>(rows), static_cast<int>(tiles.size()) / static_cast<int>(rows));
      const size_t before = mark();
      answer(turn % 4 == 1);
      EXPECT_EQ(game().count(), turn);
      EXPECT_TRUE(blocked()) << "the 2500 ms after a right answer block";
      if (turn < 15) {
        rt->advance(2500 + 800 + 5 + 20);
        EXPECT_GE(playedSince(before, "puzzle-go"), 1);
      }
    }
    EXPECT_TRUE(game().bar()->full) << "the bar is full and pulsed";
    const size_t beforeEnd = mark();
    rt->advance(2500 + 800 + 20);
    ASSERT_EQ(onChannel(kSequence, beforeEnd).size(), 1u) << "a spoken cheer starts the praise";
    EXPECT_NE(probe().lastPlayOn(kSequence)->path.find("/cheer/"), std::string::npos);
    rt->advance(3000);
    EXPECT_EQ(onChannel(kSequence, beforeEnd).back(), "aplauz-2sec") << "then the applause";
    ASSERT_TRUE(game().celebration()) << "the celebration came 1000 ms after the praise";
    EXPECT_FLOAT_EQ(game().bar()->alpha(), 0);
    // The back button is covered while the celebration runs.
    tap(game().backButton());
    EXPECT_EQ(scene(), kName);
    rt->advance(2500);
    const size_t beforePops = mark();
    const int popped = popBalloons();
    EXPECT_GE(popped, 1) << "balloons burst under a finger";
    EXPECT_EQ(playedSince(beforePops, "baloon_pop"), popped);
    rt->advance(3500);
    ASSERT_TRUE(game().replayButton()) << "8.5 s after the last turn went";
    EXPECT_FALSE(game().celebration());
    rt->advance(1100);
    const auto b = game().replayButton()->contentBounds();
    const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
    EXPECT_NEAR(b.xMin, W / 2 - 35.1f, 0.01) << "it grows about its top-left corner";
    EXPECT_NEAR(b.yMin, (H - 70.2f) / 2, 0.01);
    EXPECT_NEAR(b.width(), 70.2f * 1.25f, 0.01);
    tap(game().replayButton());
    ASSERT_TRUE(runUntil([&] { return scene() == kName && game().count() == 0; }, 200));
    settle();
    EXPECT_EQ(game().board()->tiles().size(), 3u) << "a new game starts at 1 x 3";
  });
  EXPECT_EQ(errors, "");
  const std::vector<std::pair<int, int>> want{{1, 3}, {1, 3}, {1, 4}, {1, 4}, {1, 4}, {1, 5}, {1, 5}, {1, 5},
                                              {2, 3}, {2, 3}, {2, 3}, {2, 4}, {2, 4}, {2, 4}, {2, 5}};
  EXPECT_EQ(sizes, want);
}

// Taps while the turn comes in do nothing; repeated wrong taps keep a tile at its place; a tap
// on the question speaks the name again unless its pulse still runs.
TEST_F(ShadowsGame, TapsDuringTheEntranceWrongTapsAndTheQuestionsPulse) {
  start();
  open(kName);
  tap(tileOf(true));
  EXPECT_EQ(game().count(), 0) << "the first 2000 ms block";
  waitUnblocked();

  auto wrong = tileOf(false);
  size_t m = mark();
  for (int i = 0; i < 4; ++i) {
    tap(wrong);
    rt->advance(60);
  }
  EXPECT_EQ(playedSince(m, "no"), 4);
  rt->advance(500);
  EXPECT_FLOAT_EQ(wrong->x(), *wrong->ox);
  EXPECT_EQ(game().count(), 0);

  auto q = game().question();
  rt->advance(200);  // the entrance's pulse (from 600 ms) is over by 2200 ms
  ASSERT_FALSE(q->pulsing());
  m = mark();
  tap(q->label);
  EXPECT_EQ(playedSince(m, q->name), 1) << "the name is spoken again";
  tap(q->node);
  EXPECT_EQ(playedSince(m, q->name), 1) << "not while the pulse runs";
  rt->advance(1700);
  tap(q->node);
  EXPECT_EQ(playedSince(m, q->name), 2);
}

}  // namespace
