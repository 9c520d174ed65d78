// The daily spin wheel: its tiles, the twelve-hour rule, the turn and its prize, and the ways the
// turn can be cut short.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Puzzle/PuzzleLayout.h"
#include "Classes/Puzzle/puzzle_list.h"
#include "Classes/Util/Director.h"
#include "Classes/Util/Overlay.h"
#include "Scenes/SpinWheel/daily_spin.h"
#include "app/fixtures/puzzle_fixture.h"
#include "common/comp_backbutton.h"
#include "engine/display/image.h"
#include "globals.h"

namespace {

namespace spin = Scenes::SpinWheel::daily_spin;
using Strings = std::vector<std::string>;
using State = spin::DailySpinScene::State;

// The seed whose first draw of 1..8 is k, so the turn is driven through the runtime's source.
uint64_t seedForK(int k) {
  for (uint64_t s = 1;; ++s)
    if (engine::Random(s).range(1, 8) == k) return s;
}

class SpinWheel : public puzzletest::PuzzleTest {
 protected:
  // Starts (or restarts) the app with the puzzle menu and the play scene replaced by recorders.
  void launch() {
    startApp();
    hometest::RecordingScene::registerAs(scenes(), {spin::kPlayScene, spin::kMenuScene}, opened);
  }

  // Opens the wheel from the home screen; the handler on the back-key stack stands for the menu's.
  std::shared_ptr<spin::DailySpinScene> openWheel() {
    G().backbutton->push([this] { ++menuBackKeys; });
    G().Director->animateBottomTo(spin::kName);
    settle();
    auto wheel = std::dynamic_pointer_cast<spin::DailySpinScene>(scenes().currentScene());
    EXPECT_TRUE(wheel) << "the current scene is " << scene();
    return wheel;
  }

  Strings tileNames(const spin::DailySpinScene& wheel) {
    Strings names;
    for (const auto& tile : wheel.tiles()) names.push_back(tile->data().value("name", ""));
    return names;
  }

  std::optional<engine::Record> saved(const char* key) { return pref(key); }
  bool blocked() { return !Classes::Util::Overlay::global_overlays().empty(); }
  bool backLocked() { return G().backbutton->isLocked(); }

  hometest::EnteredLog opened = std::make_shared<std::vector<hometest::Entered>>();
  int menuBackKeys = 0;
};

TEST_F(SpinWheel, FreshInstallShowsTheFirstEightSpinIdsOnTheWheelReadyToTurn) {
  launch();
  auto wheel = openWheel();
  ASSERT_TRUE(wheel);
  const Strings spinIds = Classes::Puzzle::themeSpinPuzzles();
  ASSERT_EQ(spinIds.size(), 23u);
  EXPECT_EQ(tileNames(*wheel), Strings(spinIds.begin(), spinIds.begin() + 8));
  EXPECT_EQ(wheel->state(), State::Ready);
  EXPECT_TRUE(wheel->hubListening());
  EXPECT_TRUE(wheel->playIcon()->isVisible());
  EXPECT_FALSE(wheel->dimmer());
  EXPECT_FALSE(wheel->noSpinPicture());
  const auto events = analytics();
  EXPECT_NE(std::find(events.begin(), events.end(), "scene_enter SpinWheel"), events.end());

  // Tiles on the circle: 1 up and to the right, 2 to the right, 4 at the bottom, 8 at the top.
  struct Place {
    int index;
    float x, y;
  };
  for (const Place p : {Place{1, 74.246f, -107.246f}, Place{2, 105, -33}, Place{4, 0, 72}, Place{8, 0, -138}}) {
    const auto& tile = wheel->tiles()[static_cast<size_t>(p.index - 1)];
    EXPECT_EQ(tile->data().value("index", 0), p.index);
    EXPECT_NEAR(tile->x(), p.x, 0.01f) << p.index;
    EXPECT_NEAR(tile->y(), p.y, 0.01f) << p.index;
  }
  // The hub on the wheel's turning point, the stand behind everything, the assembly centred.
  EXPECT_EQ(wheel->hub()->x(), wheel->wheel()->x());
  EXPECT_EQ(wheel->hub()->y(), wheel->wheel()->y());
  EXPECT_EQ(wheel->assembly()->child(0), wheel->stand());
  const auto b = wheel->assembly()->contentBounds();
  auto& content = rt->content();
  EXPECT_NEAR((b.xMin + b.xMax) / 2, content.visibleWidth() / 2, 0.5f);
  EXPECT_NEAR((b.yMin + b.yMax) / 2, content.visibleHeight() / 2, 0.5f);
  shot("spin-wheel");
}

TEST_F(SpinWheel, TheTilePointedAtAfterWholeStepsIsTheWinner) {
  launch();
  auto wheel = openWheel();
  ASSERT_TRUE(wheel);
  struct Case {
    int k, n, tile;
  };
  for (const Case c : {Case{1, 5, 7}, Case{7, 10, 1}, Case{8, 6, 8}, Case{2, 9, 6}, Case{4, 7, 4}, Case{6, 5, 2}}) {
    wheel->wheel()->setRotation(spin::targetRotation(c.k, c.n));
    EXPECT_EQ(wheel->winnerIndex(), c.tile) << "k " << c.k << " n " << c.n;
  }
}

TEST_F(SpinWheel, OneTurnWinsThePointedTileForGoodAndOpensItsPuzzle) {
  launch();
  auto wheel = openWheel();
  ASSERT_TRUE(wheel);
  const int k = 3;
  rt->random().seed(seedForK(k));
  tap(wheel->hub());
  EXPECT_FALSE(wheel->hubListening());
  EXPECT_FALSE(saved("spin_time")) << "nothing is saved while the play icon shrinks";
  EXPECT_FALSE(backLocked());

  rt->advance(spin::kShrinkMs + 50);  // t = 0 has passed: the turn runs
  EXPECT_EQ(wheel->state(), State::Turning);
  EXPECT_FALSE(wheel->playIcon()->isVisible());
  EXPECT_EQ(saved("spin_time"), engine::Record(clock));
  EXPECT_TRUE(backLocked());
  EXPECT_TRUE(blocked());
  EXPECT_EQ(played("wheel-spinning"), 1);

  rt->advance(spin::kTurnMs);
  const std::string prize = wheel->tiles()[static_cast<size_t>(8 - k - 1)]->data().value("name", "");
  EXPECT_EQ(wheel->wonId(), prize) << "k = 3 stops tile 5 under the pointer";
  EXPECT_EQ(saved("spin_puzzles"), engine::Record(Strings{prize}));
  EXPECT_FALSE(wheel->reveal()) << "the prize shows a second after the wheel stops";

  rt->advance(spin::kRevealAfterMs);
  ASSERT_TRUE(wheel->reveal());
  ASSERT_TRUE(wheel->prize());
  ASSERT_TRUE(wheel->glow());
  const auto size = Classes::Puzzle::solutionSize(prize);
  ASSERT_TRUE(size);
  EXPECT_FLOAT_EQ(wheel->prize()->width(), size->first * 0.35f);
  EXPECT_FLOAT_EQ(wheel->prize()->height(), size->second * 0.35f);
  EXPECT_EQ(wheel->glow()->blendMode(), engine::BlendMode::Add);
  EXPECT_EQ(wheel->reveal()->x(), rt->content().visibleWidth() / 2 + 10);
  EXPECT_EQ(played("egg-pop"), 1);
  rt->advance(700);
  shot("spin-wheel-reveal");
  EXPECT_GT(wheel->prize()->xScale(), 0.9f) << "grown from 0.1";
  EXPECT_LT(wheel->glow()->alpha(), 0.5f) << "the glow fades out in the second half";
  EXPECT_TRUE(opened->empty());

  rt->advance(300 + 600);  // the hand-over and its cross-fade
  EXPECT_EQ(played("unlocking"), 1);
  EXPECT_EQ(scene(), spin::kPlayScene);
  EXPECT_EQ(G().Director->currentScene, spin::kPlayScene);
  ASSERT_EQ(opened->size(), 1u);
  EXPECT_EQ((*opened)[0].params.value("selected_object", ""), prize);
  EXPECT_EQ((*opened)[0].params.value("selected_object_index", 0), 61);
  EXPECT_FALSE(scenes().scene(spin::kName)) << "the wheel is freed by the play scene";
  EXPECT_FALSE(backLocked()) << "freeing the wheel unlocks the back key";
  wheel.reset();

  // The prize survives a restart, and the wheel stays dimmed for the rest of the twelve hours.
  launch();
  EXPECT_EQ(Classes::Puzzle::puzzle_list().back(), prize);
  EXPECT_EQ(Classes::Puzzle::puzzle_list().size(), 61u);
  wheel = openWheel();
  ASSERT_TRUE(wheel);
  EXPECT_EQ(wheel->state(), State::NoSpin);
  const Strings names = tileNames(*wheel);
  EXPECT_EQ(std::find(names.begin(), names.end(), prize), names.end()) << "a won id leaves the wheel";
}

TEST_F(SpinWheel, AVisitWithinTwelveHoursShowsTheDimmedWheelThatCannotTurn) {
  launch();
  savePref("spin_time", clock - 43200);  // 43200 s ago exactly: not more than twelve hours
  auto wheel = openWheel();
  ASSERT_TRUE(wheel);
  EXPECT_EQ(wheel->state(), State::NoSpin);
  EXPECT_FALSE(wheel->hubListening());
  EXPECT_FALSE(wheel->playIcon()->isVisible());
  ASSERT_TRUE(wheel->noSpinPicture());
  EXPECT_EQ(wheel->noSpinPicture()->x(), wheel->playIcon()->x());
  EXPECT_EQ(wheel->noSpinPicture()->y(), wheel->playIcon()->y());
  EXPECT_FLOAT_EQ(wheel->noSpinPicture()->xScale(), 0.8f);
  if (wheel->dimmer()) {  // present whenever the wheel picture is
    EXPECT_EQ(wheel->dimmer()->fillColor(), (engine::Color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(wheel->dimmer()->alpha(), 0.5f);
    const auto& parts = wheel->assembly();
    EXPECT_GT(parts->indexOf(wheel->dimmer().get()), parts->indexOf(wheel->hub().get()));
    EXPECT_GT(parts->indexOf(wheel->pointer().get()), parts->indexOf(wheel->dimmer().get()));
  }

  shot("spin-wheel-no-spin");
  tap(wheel->hub());
  rt->advance(1000);
  EXPECT_EQ(wheel->wheel()->rotation(), 0);
  EXPECT_EQ(saved("spin_time"), engine::Record(clock - 43200)) << "the hub does nothing";
  EXPECT_FALSE(backLocked());

  // The device's back key still runs the menu's handler; the back button leads to menu page 1.
  backKey();
  EXPECT_EQ(menuBackKeys, 1);
  tap(wheel->backButton());
  settle();
  EXPECT_EQ(scene(), spin::kMenuScene);
  ASSERT_EQ(opened->size(), 1u);
  EXPECT_EQ((*opened)[0].params.value("bobject_index", 0), 1);
}

TEST_F(SpinWheel, ClosingTheAppMidTurnUsesTheDaysSpinAndWinsNothing) {
  launch();
  auto wheel = openWheel();
  ASSERT_TRUE(wheel);
  tap(wheel->hub());
  rt->advance(spin::kShrinkMs + 3000);
  wheel.reset();
  const int64_t turned = clock;

  // Restarts at later times: a turn is allowed only once more than 43200 s have passed, or when
  // the clock was set back to before the turn (which then counts as never made).
  struct Visit {
    int64_t after;
    State state;
  };
  for (const Visit v : {Visit{0, State::NoSpin}, Visit{43200, State::NoSpin}, Visit{43201, State::Ready},
                        Visit{-1, State::Ready}, Visit{-86400, State::Ready}}) {
    clock = turned + v.after;
    launch();
    EXPECT_EQ(saved("spin_time"), engine::Record(turned));
    EXPECT_TRUE(Classes::Puzzle::wonSpinPuzzles().empty()) << "nothing was won";
    auto again = openWheel();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->state(), v.state) << v.after << " s later";
    EXPECT_EQ(again->hubListening(), v.state == State::Ready);
  }
}

TEST_F(SpinWheel, WithOneIdLeftEveryTileShowsItAndTheTurnWinsIt) {
  launch();
  Strings spinIds = Classes::Puzzle::themeSpinPuzzles();
  const std::string last = spinIds.back();
  spinIds.pop_back();
  savePref("spin_puzzles", engine::Record(spinIds));
  ASSERT_TRUE(can_show_spin());
  auto wheel = openWheel();
  ASSERT_TRUE(wheel);
  EXPECT_EQ(tileNames(*wheel), Strings(8, last));

  rt->random().seed(seedForK(5));
  tap(wheel->hub());
  rt->advance(spin::kShrinkMs + spin::kTurnMs + 100);
  EXPECT_EQ(wheel->wonId(), last);
  EXPECT_EQ(Classes::Puzzle::wonSpinPuzzles().back(), last);
  EXPECT_FALSE(can_show_spin()) << "the menu offers no spin button any more";
  rt->advance(2000 + 600);
  ASSERT_FALSE(opened->empty());
  EXPECT_EQ(opened->back().params.value("selected_object_index", 0), 60 + 23);
}

TEST_F(SpinWheel, TheHubTurnsOnceAndTheBackKeyIsIgnoredFromTheTurnsStart) {
  launch();
  auto wheel = openWheel();
  ASSERT_TRUE(wheel);
  tap(wheel->hub());
  rt->advance(100);
  tap(wheel->hub());  // while the play icon shrinks
  rt->advance(spin::kShrinkMs);
  EXPECT_EQ(wheel->state(), State::Turning);
  tap(wheel->hub());  // under the blocker
  backKey();
  rt->advance(spin::kTurnMs + spin::kRevealAfterMs);
  backKey();
  EXPECT_EQ(menuBackKeys, 0) << "the back key is locked during the turn and the reveal";
  EXPECT_EQ(scene(), spin::kName);
  rt->advance(spin::kHandOverAfterMs + 600);
  EXPECT_EQ(played("wheel-spinning"), 1);
  EXPECT_EQ(Classes::Puzzle::wonSpinPuzzles().size(), 1u);
  EXPECT_EQ(opened->size(), 1u);
  EXPECT_EQ(scene(), spin::kPlayScene);
}

TEST_F(SpinWheel, LeavingWhileThePlayIconShrinksCancelsTheTurn) {
  // Two ways out during the 500 ms: the back button, and the back key (the menu's handler).
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "back key" : "back button");
    launch();
    opened->clear();
    menuBackKeys = 0;
    auto wheel = openWheel();
    ASSERT_TRUE(wheel);
    if (byKey) G().backbutton->push([] { G().Director->animateBottomTo("Scenes.landing"); });
    tap(wheel->hub());
    rt->advance(200);
    if (byKey)
      backKey();
    else
      tap(wheel->backButton());
    rt->advance(spin::kShrinkMs + spin::kTurnMs + 3000);
    EXPECT_EQ(wheel->state(), State::Cancelled);
    EXPECT_FALSE(saved("spin_time"));
    EXPECT_FALSE(saved("spin_puzzles"));
    EXPECT_FALSE(backLocked());
    EXPECT_FALSE(blocked());
    EXPECT_EQ(played("wheel-spinning"), 0);
    EXPECT_EQ(scene(), byKey ? "Scenes.landing" : spin::kMenuScene);
    for (const auto& o : *opened) EXPECT_NE(o.scene, spin::kPlayScene);
    EXPECT_FALSE(scenes().scene(spin::kName)) << "the wheel was freed";
  }
}

}  // namespace
