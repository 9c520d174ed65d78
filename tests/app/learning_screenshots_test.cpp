// Screenshots of the learning games mid-play, at their celebration and with the replay button,
// on a wide and a square screen (under TG_TEST_OUTPUT, for a reader to look at).
#include <gtest/gtest.h>

#include "Scenes/Games/scene-game-shadows.h"
#include "Scenes/Games/scene-game-sorting.h"
#include "Scenes/Games/scene-game-sound.h"
#include "Scenes/Games/scene-game-true-false.h"
#include "app/fixtures/learning_fixture.h"

namespace {

namespace LG = Scenes::Games;
using learningtest::LearningTest;

class LearningShots : public LearningTest, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  template <class T>
  T& game() { return current<T>(); }
  void startSized() { start(GetParam().first, GetParam().second); }
  std::string size() { return "-" + std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second); }
  // Drops the sorting run's tile on its own panel.
  void sortOne() {
    const auto& run = game<LG::sorting::SortingScene>().run();
    const auto& panel = run->left()->category == run->tile()->category ? run->left() : run->right();
    const auto from = centre(run->tile()), to = centre(panel->holder);
    drag(from.x, from.y, to.x, to.y, 6);
  }
};

// The word-shadow reveal with its stars, a tile dragged over the sound game's target, a
// true/false statement and a sorting panel with stacked thumbnails.
TEST_P(LearningShots, ScreenshotsMidPlay) {
  startSized();
  open(LG::shadows::kName);
  waitUnblocked();
  {
    auto& g = game<LG::shadows::ShadowsScene>();
    for (const auto& t : g.board()->tiles())
      if (t->name == g.question()->name) {
        tap(t);
        break;
      }
  }
  rt->advance(1150);
  shot("learning-shadows-reveal" + size());

  startSized();
  open(LG::sound::kName);
  rt->advance(1600);
  {
    auto& g = game<LG::sound::SoundScene>();
    engine::DisplayObjectPtr tile;
    for (const auto& t : g.board()->tiles())
      if (t->name != g.question()->name) tile = t;
    const auto from = centre(tile), to = centre(g.question()->getTarget());
    input().touchBegin(0, from.x, from.y);
    rt->step();
    input().touchMove(0, to.x + 8, to.y + 12);
    rt->step();
    shot("learning-sound-drag" + size());
    input().touchEnd(0, to.x + 8, to.y + 12);
    rt->step();
  }

  startSized();
  open(LG::true_false::kName);
  rt->advance(2200);
  shot("learning-true-false" + size());

  startSized();
  open(LG::sorting::kName);
  rt->advance(1720);
  for (int i = 0; i < 5; ++i) {
    sortOne();
    rt->advance(2620);
  }
  shot("learning-sorting-stacked" + size());
}

// A true/false game answered at speed: the celebration, then the replay button.
TEST_P(LearningShots, ScreenshotsOfTheEnd) {
  startSized();
  open(LG::true_false::kName);
  auto& g = game<LG::true_false::TrueFalseScene>();
  for (int n = 1; n <= 20; ++n) {
    rt->advance(n == 1 ? 200 : 800);  // both buttons have begun to rise
    const auto& st = g.statement();
    tap(st->isTrue() ? st->trueButton : st->falseButton);
    ASSERT_EQ(g.count(), n);
    rt->advance(815);
  }
  rt->advance(1000 + 1500);
  ASSERT_TRUE(g.celebration());
  shot("learning-celebration" + size());
  rt->advance(6000 + 1100);
  ASSERT_TRUE(g.replayButton());
  shot("learning-replay" + size());
}

INSTANTIATE_TEST_SUITE_P(Screens, LearningShots, ::testing::Values(std::pair{1280, 720}, std::pair{1024, 768}));

}  // namespace
