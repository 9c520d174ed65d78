// The learning games' shared frame: the board sizes turn by turn, the spoken-name file rule, the
// back button by both routes and the back key, and a back key during a blocking wait, after which
// nothing acts on the gone scene and no new wait starts.
#include "Scenes/Games/learning_frame.h"

#include <gtest/gtest.h>

#include "Scenes/Games/scene-game-shadows.h"
#include "Scenes/Games/scene-game-sorting.h"
#include "Scenes/Games/scene-game-sound.h"
#include "Scenes/Games/scene-game-true-false.h"
#include "app/fixtures/learning_fixture.h"
#include "engine/native/ads.h"

namespace {

using learningtest::LearningTest;
namespace LG = Scenes::Games;

class LearningFrame : public LearningTest {
 protected:
  engine::Ads& standIn() { return rt->service<engine::Ads>(); }
};

TEST(LearningFrameRules, LayoutStepMovesOnEveryThirdTurnUpToTwoByFive) {
  int step = 1;
  std::vector<int> tiles;
  for (int turn = 1; turn <= 17; ++turn) {
    const auto size = LG::board_layouts[static_cast<size_t>(step - 1)];
    tiles.push_back(size.rows * size.columns);
    step = LG::nextLayoutStep(step, turn + 1);
  }
  EXPECT_EQ(tiles, (std::vector<int>{3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 8, 8, 8, 10, 10, 10}));
}

TEST_F(LearningFrame, SpokenNameFileByWhereTheRecordingsLie) {
  start();
  const struct {
    engine::Area dir;
    std::string path, name, file;
  } cases[] = {
      {engine::Area::Resources, "Assets/Cars/sounds/Speech/English/", "fire-engine",
       "Assets/Cars/sounds/Speech/English/fire-engine.mp3"},
      {engine::Area::Resources, "Assets/{current_teheme}/sounds/Speech/English/", "car_v2",
       "Assets/Cars/sounds/Speech/English/car.mp3"},
      {engine::Area::Temporary, "/Dutch/", "airplane", "/Dutch//airplane.mp3"},
      {engine::Area::Temporary, "/Dutch/", "bus_v2", "/Dutch//bus.mp3"},
  };
  for (const auto& c : cases) {
    G().lang_dir = c.dir;
    G().lang_path = c.path;
    EXPECT_EQ(LG::objectNameFile(c.name), c.file) << c.name;
  }
  // A downloaded recording plays through the doubled separator from the temporary area.
  apptest::writeFile(temp / "Dutch/airplane.mp3", apptest::wav(120));
  G().lang_dir = engine::Area::Temporary;
  G().lang_path = "/Dutch/";
  const size_t before = mark();
  LG::play_object_name("airplane");
  rt->step();
  EXPECT_EQ(playedSince(before, "airplane"), 1);
}

TEST_F(LearningFrame, BackButtonByBothRoutesAndTheBackKeyGoHome) {
  for (const char* name : {LG::shadows::kName, LG::sound::kName, LG::true_false::kName, LG::sorting::kName}) {
    SCOPED_TRACE(name);
    for (const bool ads : {false, true}) {
      start();
      standIn().setTestInterstitials(ads);
      open(name);
      waitUnblocked();
      auto& game = current<LG::LearningScene>();
      const auto b = game.backButton()->contentBounds();
      EXPECT_NEAR(b.xMin, 10, 0.01);
      EXPECT_NEAR(b.yMax, rt->content().visibleHeight() - 5, 0.01);
      const size_t before = mark();
      tap(game.backButton());
      EXPECT_EQ(playedSince(before, "button"), 1);
      if (ads) {
        rt->step();
        EXPECT_EQ(scenes().overlayName(), Classes::Util::Director::kAdsTransition);
      }
      ASSERT_TRUE(runUntil([&] { return scene() == "Scenes.landing"; }, 300));
      EXPECT_EQ(G().Director->previousScene, ads ? "Scenes.transition-helper" : name);
    }
    start();
    standIn().setTestInterstitials(true);
    open(name);
    backKey();
    rt->step();
    EXPECT_EQ(scenes().overlayName(), "") << "the back key never shows an advertisement";
    settle();
    EXPECT_EQ(scene(), "Scenes.landing");
  }
}

// The back key during the 2500 ms after a right answer: the home screen comes, stays deaf until
// that wait ends, and nothing of the game acts afterwards (no hide step, no new wait).
TEST_F(LearningFrame, BackKeyDuringABlockingWaitLeavesNothingActing) {
  start();
  open(LG::shadows::kName);
  waitUnblocked();
  auto& game = current<LG::shadows::ShadowsScene>();
  for (const auto& t : game.board()->tiles())
    if (t->name == game.question()->name) tap(t);
  ASSERT_EQ(game.count(), 1);
  rt->advance(100);
  backKey();
  settle();
  ASSERT_EQ(scene(), "Scenes.landing");
  EXPECT_TRUE(blocked()) << "the running wait keeps its blocker";
  tap(current<Scenes::landing::LandingScene>().cards()[0]);
  settle();
  EXPECT_EQ(scene(), "Scenes.landing") << "deaf until the wait ends";
  const size_t before = mark();
  rt->advance(2000);
  EXPECT_FALSE(blocked());
  EXPECT_TRUE(Classes::Util::Overlay::global_overlays().empty()) << "no hide step, no next turn";
  EXPECT_EQ(playedSince(before, "puzzle-go"), 0);
  tap(current<Scenes::landing::LandingScene>().cards()[0]);
  settle();
  EXPECT_EQ(scene(), "Scenes.Puzzle.main-menu") << "live again";
}

}  // namespace
