// The four racing games played as a child plays them, on the real resource tree and a fresh
// store: each opened by tapping its card on the home screen's third page, level 1 driven to the
// finish by fingers held on its controls (a jump in the plain and monster games, a lean in the
// speed game), the coin counter showing the bank as each coin lands on it, the finish's 7500 ms
// to onGameOver, and the completed dialog's next button bringing car 2 on level 2. Then a restart
// that keeps the bank and every game's rotation; a finger lifted over the pause dialog that drives
// nothing after Resume; the back key twice storing nothing; and the puzzle celebration's
// balloons falling after a race was left paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/Games/Racing/GameConfig.h"
#include "Classes/Games/Racing/RaceCoins.h"
#include "Classes/Games/Racing/RaceControls.h"
#include "Classes/Games/Racing/Racing.h"
#include "Classes/Puzzle/PuzzleBoard.h"
#include "Classes/Util/Director.h"
#include "Scenes/Puzzle/scene-puzzle-pieces.h"
#include "app/fixtures/racing_scene_fixture.h"
#include "engine/physics/physics_world.h"

namespace {

namespace R = racingscenetest::R;
namespace Race = Classes::Games::Racing;
using engine::Record;
constexpr double kFrame = engine::Runtime::kFrameMs;
constexpr double kFinishToGameOverMs = 7500;

// How a child drives level 1 of a game: forward held all the way, and a second finger on the
// jump or a lean control for a moment, 1500 ms in.
enum class Extra { None, Jump, Lean };

struct Drive {
  size_t game;  // index in raceGames()
  Extra extra;
};

class RacingEndToEnd : public racingscenetest::RacingFixture<puzzletest::PuzzleTest> {
 protected:
  Race::Racing& race() { return *racing().race(); }
  float W() { return rt->content().visibleWidth(); }
  float H() { return rt->content().visibleHeight(); }

  // The middle of the part of a control that lies on the screen.
  engine::Point on(const Race::RaceControl* control) {
    EXPECT_TRUE(control);
    const float left = control->group->x(), top = control->group->y();
    const float x0 = std::max(left, 0.0f), x1 = std::min(left + control->normal->width(), W());
    const float y0 = std::max(top, 0.0f), y1 = std::min(top + control->normal->height(), H());
    return {(x0 + x1) / 2, (y0 + y1) / 2};
  }
  void down(int id, engine::Point p) {
    input().touchBegin(id, p.x, p.y);
    rt->step();
  }
  void up(int id, engine::Point p) {
    input().touchEnd(id, p.x, p.y);
    rt->step();
  }

  // Drives the open race to its end and on to onGameOver; checks the counter at every coin's
  // landing and the finish's timeline.
  void driveToTheEnd(const Drive& d) {
    const auto car = race().car();
    ASSERT_TRUE(car);
    endAt = overAt = -1;
    landings.clear();
    for (const char* name : {"onCoinColected", "onBigCoinColected"})
      car->addEventListener(name, [this](const Record&) {
        landings.push_back(rt->now() + Race::kCoinFlightMs);
        return false;
      });
    car->addEventListener("onEndReached", [this](const Record&) {
      endAt = rt->now();
      return false;
    });
    race().addEventListener(Race::Racing::kGameOver, [this](const Record&) {
      overAt = rt->now();
      return false;
    });
    const auto& controls = race().controls();
    const auto forward = on(controls.forward());
    const Race::RaceControl* extra = d.extra == Extra::Jump   ? controls.jump()
                                     : d.extra == Extra::Lean ? controls.leanForward()
                                                              : nullptr;
    const double bankAtStart = Race::global_coin_count();
    down(1, forward);
    EXPECT_TRUE(controls.forwardDriving());
    constexpr int kExtraDown = 90, kExtraUp = 114;  // 1500 and 1900 ms in
    size_t checked = 0;
    for (int frame = 0; overAt < 0 && frame < 60 * 240; ++frame) {
      // A frame moves the coins on the counter before its physics step takes new ones.
      const std::string bankBefore = Race::coinText(Race::global_coin_count());
      if (extra && frame == kExtraDown) {
        down(2, on(extra));
        EXPECT_TRUE(d.extra == Extra::Jump ? controls.jump()->pressed() : controls.leaningForward());
        EXPECT_TRUE(controls.forwardDriving()) << "one finger drives while the other jumps or leans";
      } else if (extra && frame == kExtraUp) {
        up(2, on(extra));
      } else {
        rt->step();
      }
      // A coin that has landed in this frame: the counter shows the bank as it stood.
      for (; checked < landings.size() && landings[checked] <= rt->now() + 1; ++checked)
        if (race().counter()) {
          EXPECT_EQ(race().counter()->total->text()->text(), bankBefore)
              << "coin " << checked + 1 << " landed at " << landings[checked];
        }
    }
    up(1, forward);
    ASSERT_GE(endAt, 0) << "level 1 not finished in four minutes of play";
    ASSERT_GE(overAt, 0) << "no onGameOver";
    EXPECT_NEAR(overAt - endAt, kFinishToGameOverMs, kFrame) << "the finish's timeline";
    EXPECT_FALSE(landings.empty()) << "level 1 has coins on the way";
    EXPECT_GT(Race::global_coin_count(), bankAtStart);
    if (race().counter()) {
      EXPECT_EQ(race().counter()->total->text()->text(), Race::coinText(Race::global_coin_count()));
    }
    ASSERT_TRUE(racing().completedDialog());
  }
  double endAt = -1, overAt = -1;
  std::vector<double> landings;  // when each collected coin reaches the counter

  // The completed dialog's next button: the scene anew with the next car and level.
  void next() {
    const auto dialog = racing().completedDialog();
    const auto before = scenes().currentScene();
    rt->advance(3000);  // the buttons have risen
    tap(dialog->buttons.at(1));
    ASSERT_TRUE(runUntil([&] { return scenes().currentScene() != before && scenes().overlayName().empty() &&
                                      scene() == before->sceneName(); },
                         400));
    settle();  // keys are blocked while the effect runs
  }

};

TEST_F(RacingEndToEnd, EachGameFromItsCardToTheNextRaceAndARestartKeepsBankAndRotation) {
  const std::vector<Drive> drives{{0, Extra::Jump}, {1, Extra::Lean}, {2, Extra::None}, {3, Extra::Jump}};
  start();
  for (const Drive& d : drives) {
    const auto& game = R::raceGames()[d.game];
    SCOPED_TRACE(game.scene);
    openFromHome(d.game);
    EXPECT_EQ(racing().carIndex(), 1);
    EXPECT_EQ(racing().level(), 1);
    driveToTheEnd(d);
    EXPECT_EQ(stored(game.carKey), "2");
    EXPECT_EQ(stored(game.levelKey), "2");
    next();
    EXPECT_EQ(racing().carIndex(), 2);
    EXPECT_EQ(racing().level(), 2);
    // Left by the back key twice: nothing more is stored.
    backKeyTwice();
    ASSERT_EQ(scene(), "Scenes.landing");
    EXPECT_EQ(stored(game.carKey), "2");
    EXPECT_EQ(stored(game.levelKey), "2");
  }

  // A new runtime on the same store.
  const double bank = Race::global_coin_count();
  restart();
  for (const Drive& d : drives) {
    SCOPED_TRACE(R::raceGames()[d.game].scene);
    openFromHome(d.game);
    EXPECT_EQ(racing().carIndex(), 2);
    EXPECT_EQ(racing().level(), 2);
    EXPECT_EQ(Race::global_coin_count(), bank);
    if (race().counter()) {
      EXPECT_EQ(race().counter()->total->text()->text(), Race::coinText(bank));
    }
    backKeyTwice();
  }
}

// The back button pauses while a finger holds forward; that finger lifts over the dialog, and
// after Resume the car is not driven.
TEST_F(RacingEndToEnd, AFingerLiftedOverThePauseDialogDrivesNothingAfterResume) {
  start();
  openFromHome(0);
  const auto& controls = race().controls();
  const auto forward = on(controls.forward());
  down(1, forward);
  rt->advance(1000);
  ASSERT_TRUE(controls.forwardDriving());
  const auto back = centre(racing().backButton());
  down(2, back);
  up(2, back);
  ASSERT_TRUE(racing().pauseDialog());
  EXPECT_TRUE(race().isPaused());
  rt->advance(1000);
  EXPECT_TRUE(controls.forwardDriving()) << "a finger that stays down keeps its control while paused";
  up(1, forward);  // over the dialog's dim layer, which takes it
  EXPECT_FALSE(controls.forwardDriving());
  EXPECT_FALSE(controls.forward()->pressed());
  const auto resume = centre(racing().pauseDialog()->resume);
  down(3, resume);
  up(3, resume);
  ASSERT_FALSE(racing().pauseDialog());
  EXPECT_FALSE(race().isPaused());
  auto& world = rt->service<engine::PhysicsWorld>();
  const float speed = world.bodyOf(race().car()->body).linearVelocity().x;
  EXPECT_GT(speed, 0) << "it was driven before the pause";
  rt->advance(3000);
  EXPECT_FALSE(controls.forwardDriving());
  EXPECT_LT(world.bodyOf(race().car()->body).linearVelocity().x, speed / 2) << "the car coasts, it is not driven on";
}

// A race left paused leaves the physics world paused; the puzzle's celebration starts it again.
TEST_F(RacingEndToEnd, AfterARaceLeftPausedThePuzzleCelebrationsBalloonsFall) {
  namespace Play = Scenes::Puzzle::scene_puzzle_pieces;
  start();
  openFromHome(0);
  backKeyTwice();
  ASSERT_EQ(scene(), "Scenes.landing");
  EXPECT_TRUE(rt->service<engine::PhysicsWorld>().isPaused()) << "the race was left paused";

  G().Director->animateBottomTo(Play::kName, {{"selected_object", "canoe"}, {"selected_object_index", 50}});
  settle();
  auto& play = current<Play::PuzzlePiecesScene>();
  ASSERT_TRUE(play.board());
  play.board()->dispatchEvent(Record{{"name", Classes::Puzzle::kPuzzleComplete}});
  ASSERT_TRUE(runUntil([&] { return play.balloons() != nullptr; }, 200));
  const auto balloons = play.balloons();
  rt->advance(1000);  // the emitter sends them in over time
  ASSERT_GT(balloons->numChildren(), 0u);
  std::vector<float> ys;
  for (const auto& b : balloons->children()) ys.push_back(b->y());
  rt->advance(1000);
  int fell = 0;
  for (size_t i = 0; i < ys.size() && i < balloons->numChildren(); ++i) fell += balloons->child(i)->y() > ys[i] + 10;
  EXPECT_GT(fell, 0) << "the balloons move down the screen";
}

}  // namespace
