// The sound game: a child plays it from the home screen (wrong tiles dragged over the target,
// the right one released short of it, a plain tap), the snap within 20 units before the finger
// lifts, the asked vehicle once on every board and never twice in a game, and the decided
// handling of a cancelled drag and of a tile caught while it rises.
#include "Scenes/Games/scene-game-sound.h"

#include <gtest/gtest.h>

#include <set>

#include "Classes/Util/Collision.h"
#include "app/fixtures/learning_fixture.h"

namespace {

using Scenes::Games::sound::kName;
using Scenes::Games::sound::SoundScene;
using learningtest::kSequence;
using learningtest::LearningTest;
namespace SN = Classes::Games::SoundGame;

class SoundGame : public LearningTest {
 protected:
  SoundScene& game() { return current<SoundScene>(); }
  SN::BoardNodePtr tileOf(bool right) {
    for (const auto& t : game().board()->tiles())
      if ((t->name == game().question()->name) == right) return std::static_pointer_cast<SN::BoardNode>(t);
    return nullptr;
  }
  engine::Point target() { return centre(game().question()->getTarget()); }
  // Waits for the tiles to land (1500 ms for ten).
  void waitForTiles() { rt->advance(1600); }
};

TEST_F(SoundGame, AChildDragsEveryNoiseToItsVehicleAndReplays) {
  start();
  std::vector<std::string> asked;
  const std::string errors = errorsDuring([&] {
    openFromHome(5);
    ASSERT_EQ(scene(), kName);
    for (int turn = 1; turn <= 15; ++turn) {
      SCOPED_TRACE("turn " + std::to_string(turn));
      const size_t before = mark();
      waitForTiles();
      asked.push_back(game().question()->name);
      EXPECT_EQ(playedSince(before, asked.back()), 1) << "the noise plays when the question is in";
      if (turn % 5 == 1) {
        // A wrong tile over the target does nothing there; released, it goes back with "wrong".
        auto wrong = tileOf(false);
        const size_t m = mark();
        drag(centre(wrong).x, centre(wrong).y, target().x, target().y, 8);
        EXPECT_EQ(game().count(), turn - 1);
        EXPECT_EQ(playedSince(m, "wrong"), 1);
        rt->advance(400);
        EXPECT_NEAR(wrong->x(), *wrong->ox, 0.01);
        // The right one released 40 units short of the target goes back too.
        auto right = tileOf(true);
        drag(centre(right).x, centre(right).y, target().x, target().y + 40, 8);
        EXPECT_EQ(game().count(), turn - 1);
        EXPECT_EQ(playedSince(m, "wrong"), 2);
        rt->advance(400);
      }
      auto right = tileOf(true);
      const size_t m = mark();
      drag(centre(right).x, centre(right).y, target().x, target().y, 8);
      EXPECT_EQ(game().count(), turn);
      EXPECT_EQ(playedSince(m, "wrong"), 0) << "the lift after the snap plays nothing";
      EXPECT_EQ(playedSince(m, "star"), 1);
      EXPECT_FALSE(game().question()->getTarget()->isVisible());
      if (turn < 15) rt->advance(200 + 800 + 5 + 20);
    }
    rt->advance(200 + 800 + 1000 + 20);
    ASSERT_TRUE(game().celebration());
    rt->advance(7500);
    ASSERT_TRUE(game().replayButton());
    rt->advance(1000);
    tap(game().replayButton());
    ASSERT_TRUE(runUntil([&] { return scene() == kName && game().count() == 0; }, 200));
  });
  EXPECT_EQ(errors, "");
  EXPECT_EQ(std::set<std::string>(asked.begin(), asked.end()).size(), 15u) << "no vehicle asked twice";
}

TEST_F(SoundGame, AskedVehicleIsOnEveryBoardExactlyOnce) {
  start();
  const auto& all = Scenes::Games::sound::noisyVehicles();
  const std::vector<std::string> list(all.begin(), all.end());
  for (int seed = 1; seed <= 300; ++seed) {
    rt->random().seed(static_cast<uint64_t>(seed));
    const std::string asked = list[static_cast<size_t>(seed % 17)];
    const size_t count = static_cast<size_t>(seed % 2 ? 3 : 10);
    const auto names = SN::boardNames(list, asked, count);
    ASSERT_EQ(names.size(), count);
    EXPECT_EQ(std::count(names.begin(), names.end(), asked), 1) << seed;
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), count) << seed;
  }
}

TEST_F(SoundGame, SnapsWithinTwentyUnitsBeforeTheFingerLifts) {
  for (const auto& [off, snaps] : {std::pair{19.5f, true}, std::pair{20.5f, false}}) {
    SCOPED_TRACE(off);
    start();
    open(kName);
    waitForTiles();
    auto right = tileOf(true);
    const auto from = centre(right);
    input().touchBegin(0, from.x, from.y);
    rt->step();
    input().touchMove(0, target().x + off, target().y);
    rt->step();
    EXPECT_EQ(game().count(), snaps ? 1 : 0) << "before the lift";
    const size_t m = mark();
    input().touchEnd(0, target().x + off, target().y);
    rt->step();
    EXPECT_EQ(playedSince(m, "wrong"), snaps ? 0 : 1);
  }
}

TEST_F(SoundGame, TapCancelledDragAndATileCaughtWhileItRises) {
  start();
  open(kName);
  waitForTiles();
  auto tile = tileOf(false);
  size_t m = mark();
  tap(tile);
  EXPECT_EQ(playedSince(m, "wrong"), 1) << "a plain tap plays wrong";
  rt->advance(400);
  EXPECT_NEAR(tile->x(), *tile->ox, 0.01);

  // The app suspended mid-drag: the tile goes home silently.
  m = mark();
  const auto from = centre(tile);
  input().touchBegin(0, from.x, from.y);
  input().touchMove(0, from.x + 60, from.y - 80);
  rt->step();
  input().suspend();
  input().resume();
  rt->advance(400);
  EXPECT_EQ(playedSince(m, "wrong"), 0);
  EXPECT_NEAR(tile->x(), *tile->ox, 0.01);
  EXPECT_NEAR(tile->y(), tile->oy, 0.01);

  // Caught before its rise has ended (the next turn's board comes in from 500 ms).
  auto right = tileOf(true);
  drag(centre(right).x, centre(right).y, target().x, target().y, 8);
  ASSERT_EQ(game().count(), 1);
  rt->advance(200 + 800 + 5 + 620);
  auto first = std::static_pointer_cast<SN::BoardNode>(game().board()->tiles().front());
  ASSERT_GT(first->alpha(), 0.f);
  ASSERT_LT(first->alpha(), 1.f);
  tap(first);
  rt->advance(400);
  EXPECT_FLOAT_EQ(first->alpha(), 1) << "back fully opaque";
  EXPECT_NEAR(first->y(), first->oy, 0.01);
}

}  // namespace
