// The race mode of the four racing games: the build (back-to-front order, the stage's layers, the
// default anchor, the world, multitouch), a refused level, the controls under several fingers
// (plain, hill pedals, speed lean), a control released when a dialog claims its touch's end,
// pause and resume, and nothing running after clean.
#include <gtest/gtest.h>

#include <algorithm>

#include "Assets/shape_table.h"
#include "engine/sheet/sprite_animator.h"
#include "engine/tween/timers.h"
#include "engine/tween/tween.h"
#include "Classes/Button.h"
#include "Classes/Games/PauseDialog.h"
#include "app/fixtures/racing_mode_fixture.h"

namespace racetest {
namespace {

// Adds nothing to the fixture; it gives the tests below a suite of their own, apart from the
// parameterised control cases.
class RacingModeTest : public RaceTest {};

// All four games are built in turn within one test, so each pass has to clean, remove and drop its
// race before the next build starts.
TEST_F(RacingModeTest, EachGameBuildsItsRaceGroupBackToFrontWithTheStageLayersRaised) {
  const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
  for (const Game& g : allGames()) {
    SCOPED_TRACE(g.name);
    // Set to the centre before the build, so the two checks after it show that the build leaves
    // the anchor as it found it.
    engine::defaultAnchor() = {0.5f, 0.5f};
    ASSERT_TRUE(build(g));
    EXPECT_EQ(engine::defaultAnchor().x, 0.5f);
    EXPECT_EQ(engine::defaultAnchor().y, 0.5f);
    EXPECT_TRUE(input().multitouch());
    EXPECT_TRUE(world().isStarted());
    EXPECT_FALSE(world().isPaused());
    EXPECT_FLOAT_EQ(world().gravity().y, 9.8f);
    EXPECT_EQ(world().velocityIterations(), 32);
    EXPECT_EQ(world().positionIterations(), 32);

    const auto& kids = race->children();
    const bool speed = g.kind == RaceKind::SpeedRacing;
    // background, zoom, label, counter (not in speed), then the controls.
    const size_t controlsAt = speed ? 3 : 4;
    // Forward and rew are in every game; the speed game adds two leans (4), the plain and monster
    // games add a jump (3). With the children before them that makes 7 in the plain, monster and
    // speed games and 6 in the hill game.
    const size_t controlCount = g.kind == RaceKind::HillRacing ? 2 : speed ? 4 : 3;
    // An ASSERT, because the indexing below relies on this exact number of children.
    ASSERT_EQ(kids.size(), controlsAt + controlCount);
    EXPECT_EQ(kids[0]->width(), W);
    EXPECT_EQ(kids[0]->height(), H);
    EXPECT_EQ(kids[0]->x(), 0);
    EXPECT_EQ(kids[1], race->zoomGroup());
    EXPECT_EQ(kids[2], race->levelLabel());
    EXPECT_EQ(race->levelLabel()->text()->text(), "level 1");
    EXPECT_FLOAT_EQ(race->levelLabel()->x(), (W - race->levelLabel()->width()) / 2);
    EXPECT_FLOAT_EQ(race->levelLabel()->y(), 30);
    if (speed) {
      EXPECT_FALSE(race->counter());
    } else {
      ASSERT_EQ(kids[3], race->counter());
      EXPECT_FLOAT_EQ(race->counter()->x() + race->counter()->width(), W);
      EXPECT_FLOAT_EQ(race->counter()->y(), 10);
    }
    const RaceControls& c = controls();
    // The expected child order: forward, rew, then jump or the two leans. The leans come as a
    // pair, so checking one covers both. In the speed game lean back lands at index 3 + 3 = 6, the
    // last child.
    std::vector<const RaceControl*> order = {c.forward(), c.rew()};
    if (c.jump()) order.push_back(c.jump());
    if (c.leanForward()) order.insert(order.end(), {c.leanForward(), c.leanBack()});
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(kids[controlsAt + i], order[i]->group) << i;
    EXPECT_EQ(c.jump() != nullptr, g.kind == RaceKind::Racing || g.kind == RaceKind::MonsterRacing);

    // The stage ends with the car, carfobsticles, the ground and fobsticles.
    ASSERT_EQ(race->zoomGroup()->children().size(), 1u);
    EXPECT_EQ(race->zoomGroup()->children()[0], race->stage());
    const auto& layers = race->stage()->children();
    ASSERT_GE(layers.size(), 4u);
    // Counts back from the end, since the number of layers before these four depends on the level;
    // the size check above keeps end() - 4 inside the list.
    const std::vector<engine::DisplayObjectPtr> last(layers.end() - 4, layers.end());
    EXPECT_EQ(last, (std::vector<engine::DisplayObjectPtr>{race->car(), race->stage()->carfobsticles,
                                                           race->stage()->poly_layer, race->stage()->fobsticles}));
    EXPECT_EQ(race->stage()->car, race->car());
    EXPECT_EQ(race->car()->sprung(), g.kind != RaceKind::Racing);
    EXPECT_EQ(race->levelCoins(), race->stage()->getCoinsCount());
    EXPECT_EQ(std::make_pair(race->minX(), race->maxX()), race->stage()->getBounds());
    // The camera's column: the plain game zooms straight to 1.4 at rest, the others creep from 1.
    rt->step();
    // 0.5 / 150 is about 0.0033, so the three creeping games stand at about 1.0033 after this
    // single frame.
    EXPECT_FLOAT_EQ(race->zoomGroup()->xScale(), g.kind == RaceKind::Racing ? 1.4f : 1 + 0.5f / 150);
    EXPECT_FLOAT_EQ(race->zoomGroup()->yScale(), race->zoomGroup()->xScale());

    // The multitouch check sits between clean() and removeSelf() to show that clean() alone
    // switches it off, without waiting for the race to be destroyed.
    race->clean();
    EXPECT_FALSE(input().multitouch());
    race->removeSelf();
    race.reset();
  }
}

// The listener, hook and body counts are taken once, before the loop, so something left behind by
// one game would also fail the passes of the games after it.
TEST_F(RacingModeTest, ARefusedLevelBuildsNothingAndLeavesTheCentreAnchorAndOneTouch) {
  const size_t bodies = world().bodyCount();
  const size_t listeners = input().touchListenerCount(), hooks = rt->frameHookCount();
  for (const Game& g : allGames()) {
    SCOPED_TRACE(g.name);
    EXPECT_FALSE(Racing::construct(g.kind, g.car, 42));
    EXPECT_EQ(engine::defaultAnchor().x, 0.5f);
    EXPECT_EQ(engine::defaultAnchor().y, 0.5f);
    EXPECT_FALSE(input().multitouch());
    EXPECT_EQ(input().touchListenerCount(), listeners);
    EXPECT_EQ(rt->frameHookCount(), hooks);
    // Bodies are counted only after a frame has run, so the check is about what stays in the
    // world, not about what construct() may have made for a moment.
    rt->step();
    EXPECT_EQ(world().bodyCount(), bodies) << "no car, no stage left in the world";
  }
}

// --- controls ---

enum class At { Forward, Rew, Jump, LeanF, LeanB, Edge, JumpSpot };
enum class Op { Down, Up, Cancel };
// One finger event and the complete state expected one frame later. Both strings are compared
// whole, so their letters must follow the order in which drives() and pressed() append them, not
// the order of the presses: rew pressed before forward still reads "FR".
struct Step {
  Op op;
  int id;
  At at;
  const char* drives;   // registered steps: f forward drive, r reverse, l lean forward, b lean back
  const char* pressed;  // pressed pictures: F forward, R rew, J jump, L lean forward, B lean back
  bool coasting;        // the car coasts: endAcceleration came after the last drive
};
struct ControlCase {
  const char* what;
  RaceKind kind;
  const char* car;
  std::vector<Step> steps;
  // Counted as a difference over the steps, so a jump sound played before the first step does not
  // matter.
  int jumps;  // "jump" sounds over the case
};

class RacingControlsTest : public RaceTest, public ::testing::WithParamInterface<ControlCase> {
 protected:
  // Turns a named spot into content coordinates from the controls as built, so it can only be
  // called after build(). A case may name only controls its game has: jump and the leans are null
  // in some games.
  engine::Point point(At at) {
    const RaceControls& c = controls();
    switch (at) {
      case At::Forward: return centre(c.forward());
      case At::Rew: return centre(c.rew());
      case At::Jump: return centre(c.jump());
      case At::LeanF: return centre(c.leanForward());
      case At::LeanB: return centre(c.leanBack());
      // Takes the left edge of forward's group and the vertical centre of forward, a point shared
      // by both neighbours; the edge case expects neither to react.
      case At::Edge: return {c.forward()->group->x(), centre(c.forward()).y};  // rew's right edge too
      case At::JumpSpot: {
        // The spot scales with the layout: with a globalScale of 1, u is 1.25 and the point lies
        // 50 above the bottom edge.
        const float u = static_cast<float>(G().globalScale * 1.25);
        // Inside the plain game's jump control, left of the hill's brake pedal.
        return {25, rt->content().visibleHeight() - 40 * u};
      }
    }
    // Every At value returns inside the switch; this only gives the function a value on the path
    // after it.
    return {};
  }
  // Reads which steps are registered, independently of the pictures: a control can look pressed
  // while its drive is off, as forward does once rew is lifted in RewThenForward.
  std::string drives() {
    const RaceControls& c = controls();
    std::string s;
    if (c.forwardDriving()) s += 'f';
    if (c.reverseDriving()) s += 'r';
    if (c.leaningForward()) s += 'l';
    if (c.leaningBack()) s += 'b';
    return s;
  }
  std::string pressed() {
    const RaceControls& c = controls();
    std::string s;
    // Only the first element spells out std::pair; the list's type is deduced from it, which lets
    // the others be plain braces. Controls the game lacks are null and are skipped below.
    for (auto [ctl, letter] : {std::pair{c.forward(), 'F'}, {c.rew(), 'R'}, {c.jump(), 'J'}, {c.leanForward(), 'L'},
                               {c.leanBack(), 'B'}})
      if (ctl && ctl->pressed()) s += letter;
    return s;
  }
};

// Runs a case's steps in order on one race, each followed by a single frame, so the expected state
// of a step builds on the fingers still down from earlier ones.
TEST_P(RacingControlsTest, FingersPressAndReleaseTheControls) {
  const ControlCase& tc = GetParam();
  ASSERT_TRUE(build(tc.kind, tc.car));
  rt->advance(500);  // the car settles on the ground
  const int jumpsBefore = static_cast<int>(playTimes("jump").size());
  int n = 0;
  for (const Step& s : tc.steps) {
    SCOPED_TRACE("step " + std::to_string(++n));
    const engine::Point p = point(s.at);
    // A cancel carries no position, so the At of a cancel step has no effect on the event.
    if (s.op == Op::Down) input().touchBegin(s.id, p.x, p.y);
    else if (s.op == Op::Up) input().touchEnd(s.id, p.x, p.y);
    else input().touchCancel(s.id);
    rt->step();
    EXPECT_EQ(drives(), s.drives);
    EXPECT_EQ(pressed(), s.pressed);
    EXPECT_EQ(race->car()->coasting(), s.coasting);
  }
  EXPECT_EQ(static_cast<int>(playTimes("jump").size()) - jumpsBefore, tc.jumps);
}

// Drives do not stack. In RewThenForward the second finger replaces r with f while both pictures
// stay pressed; lifting rew then stops the forward drive too, without coasting, and coasting
// starts only when forward is lifted. Likewise the first of two fingers to leave forward releases
// it for both. Leans differ: lifting the replaced lean leaves the newer one active, and no lean
// starts coasting.
const ControlCase kControlCases[] = {
    {"TwoFingersOnForward", RaceKind::Racing, "Car1",
     {{Op::Down, 1, At::Forward, "f", "F", false},
      {Op::Down, 2, At::Forward, "f", "F", false},
      {Op::Up, 1, At::Forward, "", "", true},
      {Op::Up, 2, At::Forward, "", "", true}},
     0},
    {"RewThenForward", RaceKind::Racing, "Car1",
     {{Op::Down, 1, At::Rew, "r", "R", false},
      {Op::Down, 2, At::Forward, "f", "FR", false},
      {Op::Up, 1, At::Rew, "", "F", false},
      {Op::Up, 2, At::Forward, "", "", true}},
     0},
    {"CancelledLikeEnded", RaceKind::Racing, "Car1",
     {{Op::Down, 1, At::Forward, "f", "F", false}, {Op::Cancel, 1, At::Forward, "", "", true}}, 0},
    {"JumpHeldJumpsOnceAndAnyEndHidesIt", RaceKind::Racing, "Car1",
     {{Op::Down, 1, At::Jump, "", "J", false},
      {Op::Down, 2, At::Forward, "f", "FJ", false},
      {Op::Up, 2, At::Forward, "", "", true},
      {Op::Up, 1, At::Jump, "", "", true}},
     1},
    {"CommonEdgePressesNeither", RaceKind::Racing, "Car1",
     {{Op::Down, 1, At::Edge, "", "", false}, {Op::Up, 1, At::Edge, "", "", false}}, 0},
    {"MonsterJumps", RaceKind::MonsterRacing, "Beetle",
     {{Op::Down, 1, At::Jump, "", "J", false}, {Op::Up, 1, At::Jump, "", "", false}}, 1},
    {"HillPedals", RaceKind::HillRacing, "Bee",
     {{Op::Down, 1, At::Rew, "r", "R", false},
      {Op::Down, 2, At::Forward, "f", "FR", false},
      {Op::Up, 2, At::Forward, "", "R", true},
      {Op::Up, 1, At::Rew, "", "", true}},
     0},
    {"HillTouchOnTheJumpSpotDoesNothing", RaceKind::HillRacing, "Bee",
     {{Op::Down, 1, At::JumpSpot, "", "", false}, {Op::Up, 1, At::JumpSpot, "", "", false}}, 0},
    {"SpeedLeanSwitchesToTheLastPressed", RaceKind::SpeedRacing, "bear",
     {{Op::Down, 1, At::LeanF, "l", "L", false},
      {Op::Down, 2, At::LeanB, "b", "LB", false},
      {Op::Up, 1, At::LeanF, "b", "B", false},
      {Op::Up, 2, At::LeanB, "", "", false}},
     0},
    {"SpeedDrivesWhileLeaning", RaceKind::SpeedRacing, "bear",
     {{Op::Down, 1, At::Forward, "f", "F", false},
      {Op::Down, 2, At::LeanB, "fb", "FB", false},
      {Op::Up, 2, At::LeanB, "f", "F", false},
      {Op::Up, 1, At::Forward, "", "", true}},
     0},
};
// Makes GoogleTest print a failing case by its name instead of its raw bytes. It is found through
// the argument's type, so it must stay in the namespace of ControlCase.
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.what; }
// The text in what becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RacingControlsTest, ::testing::ValuesIn(kControlCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(RacingModeTest, HillPedalShowsItsOnPictureInPlaceOfNormal) {
  ASSERT_TRUE(build(RaceKind::HillRacing, "Bee"));
  const RaceControl* fw = controls().forward();
  const float H = rt->content().visibleHeight(), W = rt->content().visibleWidth();
  EXPECT_FLOAT_EQ(fw->normal->width(), 136.5f);
  EXPECT_FLOAT_EQ(fw->on->width(), 118.125f);
  // Centres the narrower picture in the normal one: (136.5 - 118.125) / 2 = 9.1875.
  EXPECT_FLOAT_EQ(fw->on->x(), 9.1875f);
  EXPECT_FLOAT_EQ(fw->on->y(), 14);
  EXPECT_FLOAT_EQ(fw->group->x(), W - 136.5f - 50);
  EXPECT_FLOAT_EQ(fw->group->y(), H - 184.1875f);
  EXPECT_FLOAT_EQ(controls().rew()->group->x(), 50);
  down(1, fw);
  EXPECT_TRUE(fw->on->isVisible());
  EXPECT_FALSE(fw->normal->isVisible());
  up(1, fw);
  EXPECT_FALSE(fw->on->isVisible());
  EXPECT_TRUE(fw->normal->isVisible());
}

// A second registerOnce() must not add a hook, or the step would run twice a frame; a second
// unregister() must change nothing.
TEST_F(RacingModeTest, ARegisteredStepRegistersOnce) {
  int calls = 0;
  RaceFrameCallback step([&] { ++calls; });
  const size_t hooks = rt->frameHookCount();
  step.registerOnce();
  step.registerOnce();
  EXPECT_EQ(rt->frameHookCount(), hooks + 1);
  rt->step();
  EXPECT_EQ(calls, 1);
  step.unregister();
  step.unregister();
  EXPECT_EQ(rt->frameHookCount(), hooks);
  rt->step();
  EXPECT_EQ(calls, 1);
}

// The finger holding forward when the back button pauses the race keeps driving the paused car,
// and lifted over the pause dialog or over a button (each takes the touch's end) it lets go.
TEST_F(RacingModeTest, AControlIsReleasedWhenItsTouchEndsOverADialogOrAButton) {
  for (const bool overDialog : {true, false}) {
    SCOPED_TRACE(overDialog ? "dialog" : "button");
    ASSERT_TRUE(build(RaceKind::Racing, "Car1"));
    down(1, controls().forward());
    rt->advance(300);
    race->pause();
    engine::DisplayObjectPtr claimer;
    engine::Point lift{};
    bool buttonActed = false;
    if (overDialog) {
      auto dialog = host()->insert(Classes::Games::PauseDialog::construct(true));
      dialog->show();
      claimer = dialog;
      lift = centre(controls().forward());
    } else {
      auto button = Classes::Button::constructFromSheet({.off = "button-home", .on = "button-home", .parent = host()});
      button->onRelease([&] { buttonActed = true; });
      claimer = button;
      const auto b = button->contentBounds();
      lift = {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    rt->advance(1000);
    EXPECT_TRUE(controls().forwardDriving()) << "a finger that stays down keeps its control while paused";
    EXPECT_EQ(controls().held(1), Held::accelerate);
    // Sent straight to the input rather than through up(), because the lift point depends on what
    // claims the end, not just on the control.
    input().touchEnd(1, lift.x, lift.y);
    EXPECT_EQ(buttonActed, !overDialog) << "the button took the end";
    rt->step();
    EXPECT_FALSE(controls().forwardDriving());
    EXPECT_FALSE(controls().held(1));
    EXPECT_FALSE(controls().forward()->pressed());
    EXPECT_TRUE(race->car()->coasting());
    claimer->removeSelf();
    race->resume();
    // The impulse at the moment of resuming is the ceiling: coasting may lower it in the next 500
    // ms, but a drive still registered would raise it.
    const float impulse = race->car()->driveImpulse();
    rt->advance(500);
    EXPECT_FALSE(controls().forwardDriving());
    EXPECT_LE(race->car()->driveImpulse(), impulse) << "no drive after Resume";
    race->clean();
    race->removeSelf();
    race.reset();
  }
}

// Pauses do not nest: one resume() undoes any number of pause() calls, for the race and the world
// alike.
TEST_F(RacingModeTest, PauseTwiceThenResumeOnceRunsTheWorldAgain) {
  ASSERT_TRUE(build(RaceKind::Racing, "Car1"));
  race->pause();
  race->pause();
  EXPECT_TRUE(race->isPaused());
  EXPECT_TRUE(world().isPaused());
  race->resume();
  EXPECT_FALSE(race->isPaused());
  EXPECT_FALSE(world().isPaused());
  // resume() on a running race does nothing, not even to a world paused by someone else.
  world().pause();
  race->resume();
  EXPECT_TRUE(world().isPaused());
  // Sets the world running again by hand, since the resume() above left it paused.
  world().resume();
  // While paused the camera keeps following and a held drive keeps calling the car.
  race->pause();
  down(1, controls().forward());
  const double zoom = race->zoomGroup()->xScale();
  rt->advance(300);
  EXPECT_NE(race->zoomGroup()->xScale(), zoom);
  EXPECT_GT(race->car()->driveImpulse(), 0);
}

TEST_F(RacingModeTest, NothingOfTheRaceRunsAfterClean) {
  // The services a race uses, made before counting their frame hooks.
  engine::transition();
  rt->service<engine::Timers>();
  rt->service<engine::SpriteAnimator>();
  world();
  for (const Game& g : allGames()) {
    SCOPED_TRACE(g.name);
    // Taken per game before its build, as the state that clean() and the race's removal must
    // return to.
    const size_t listeners = input().touchListenerCount(), hooks = rt->frameHookCount();
    ASSERT_TRUE(build(g));
    rt->advance(300);
    down(1, controls().forward());
    if (controls().leanForward()) down(2, controls().leanForward());
    rt->advance(200);
    // The finish waits for its game over.
    carReports("onEndReached");
    // Long enough for the finish to have its game over waiting, but not for it to fire; the ASSERT
    // confirms that, as otherwise the later check for no onGameOver would prove nothing.
    rt->advance(3100);
    ASSERT_TRUE(race->gameOverPending());
    const bool plain = g.kind == RaceKind::Racing;
    // This shape table belongs to the plain game alone; the other games load the table under their
    // own name and keep it after clean().
    EXPECT_EQ(Assets::shapeTableLoaded("Assets.Cars.Games.Racing.Physics.o-farm"), plain);

    // Called with the fingers still down and a game over pending, so clean() itself has to release
    // the drives and drop the wait.
    race->clean();
    EXPECT_FALSE(race->gameOverPending());
    EXPECT_FALSE(controls().forwardDriving());
    EXPECT_FALSE(controls().leaningForward());
    EXPECT_FALSE(input().multitouch());
    EXPECT_EQ(input().touchListenerCount(), listeners);
    EXPECT_FALSE(Assets::shapeTableLoaded("Assets.Cars.Games.Racing.Physics.o-farm")) << "dropped";
    if (!plain) {
      const std::string own = g.kind == RaceKind::HillRacing      ? "HillClimb"
                              : g.kind == RaceKind::MonsterRacing ? "Monsters"
                                                                  : "SpeedRacing";
      EXPECT_TRUE(Assets::shapeTableLoaded("Assets.Cars.Games." + own + ".Physics.o-farm")) << "kept";
    }
    const auto stageAt = race->stage()->getXY();
    const float zoom = race->zoomGroup()->xScale();
    // The finger leaves only after clean(), when the race's touch listeners are gone, so this late
    // end must find nothing to act on.
    up(1, controls().forward());
    rt->advance(8000);
    EXPECT_EQ(race->stage()->getXY(), stageAt) << "no camera";
    EXPECT_EQ(race->zoomGroup()->xScale(), zoom);
    EXPECT_TRUE(gameOvers.empty()) << "no onGameOver";
    race->removeSelf();
    race.reset();
    rt->step();
    // Compared after the race is dropped and one more frame has run, whereas the listener count
    // above is already back right after clean().
    EXPECT_EQ(rt->frameHookCount(), hooks) << "every per-frame step of the race is gone";
  }
}

}  // namespace
}  // namespace racetest
