// The shadow play scene: the play order, the panel and the vehicle's rest, the drag with its
// mid-move snap, the wrong drop and the cancelled touch, the celebration's timeline, the next
// button and the ways back to the menu.
#include "Scenes/Shadow/shadow.h"

#include <gtest/gtest.h>

#include <set>

#include "app/fixtures/shadow_fixture.h"
#include "common/comp_sound-control.h"
#include "engine/tween/tween.h"

namespace {

namespace fs = std::filesystem;
using Scenes::Shadow::shadow::kMenu;
using Scenes::Shadow::shadow::kName;
using shadowtest::ShadowTest;
// The voice naming a placed vehicle is read back from this channel.
constexpr int kSequence = common::comp_sound_control::kSequenceChannel;

// The longer side decides the scale: 253 x 137 shrinks by 112 / 253, while 50 x 200 shrinks by 112
// / 200. A picture that already fits in 112 keeps scale 1 and is not enlarged.
TEST_F(ShadowTest, SideAndRestScaleRules) {
  const struct {
    float w, h, scale;
  } rests[] = {{253, 137, 112 / 253.f}, {214, 227, 112 / 214.f}, {100, 90, 1}, {112, 112, 1}, {50, 200, 112 / 200.f}};
  for (const auto& r : rests) EXPECT_FLOAT_EQ(Scenes::Shadow::shadow::restScale(r.w, r.h), r.scale) << r.w << "x" << r.h;
  // Half the width is the boundary and belongs to the left side: on a width of 800, 399.9 puts the
  // panel on the right, 400 does not.
  EXPECT_TRUE(Scenes::Shadow::shadow::panelOnRight(399.9f, 800));
  EXPECT_FALSE(Scenes::Shadow::shadow::panelOnRight(400, 800));
}

TEST_F(ShadowTest, PanelComesInOnItsSideAndTheVehicleGrowsOutOfIt) {
  start();
  open({{"slide_index", 3}});  // the car: centre x 150 in slide units, below W/2
  const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight(), s = play().slideScale();
  const auto& v = play().vehicle();
  ASSERT_TRUE(v.picture && play().panel());
  EXPECT_EQ(v.key, "car");
  // The panel's own enlargement depends on the aspect, so the expected height further down has to
  // follow it.
  const float k = G().aspect == "wi" ? 1.1f : 1.2f;
  const auto rest = onScreen(play().panelStartX(), 0);
  // The panel is 280 slide units wide and shows 85 % of that, so its left edge stands 238 units in
  // from the right side and 42 units lie beyond it.
  EXPECT_NEAR(rest.x, W - 280 * s * 0.85f, 0.01) << "bottom right";
  // Only 238 units show, so a shift of 300 outwards takes the panel wholly off the screen.
  EXPECT_FLOAT_EQ(play().panelHiddenX(), play().panelStartX() + 300);
  // The car is 100 x 90 and fits in 112, so it rests at full size.
  EXPECT_FLOAT_EQ(v.oScale, 1);
  // 140 is the middle of the 280-unit panel. The 20 units move the vehicle towards the visible
  // part: minus for a panel on the right, plus for one on the left.
  EXPECT_FLOAT_EQ(v.start_x, play().panelStartX() + 140 - 20);
  EXPECT_FALSE(v.picture->isVisible());
  rt->advance(1500);
  EXPECT_NEAR(onScreen(0, play().panel()->y()).y, H - 280 * s * s * k, 0.01);
  EXPECT_FLOAT_EQ(play().panel()->x(), play().panelStartX());
  EXPECT_TRUE(v.picture->isVisible());
  EXPECT_EQ(played("circle-come"), 1);
  EXPECT_EQ(played("bubble-pop"), 1);
  rt->advance(1500);
  EXPECT_NEAR(v.picture->width(), 100, 0.5);
  EXPECT_NEAR(v.picture->height(), 90, 0.5);

  // v was taken from the scene being left here, so the checks below ask play() again instead of
  // using it.
  G().Director->jumpToScene("Scenes.landing");
  settle();
  open({{"slide_index", 2}});  // the airplane: centre x 650, above W/2 in slide units
  EXPECT_NEAR(onScreen(play().panelStartX(), 0).x, -280 * play().slideScale() * 0.15f, 0.01) << "bottom left";
  EXPECT_FLOAT_EQ(play().panelHiddenX(), play().panelStartX() - 300);
  // The airplane's longer side is 300, so unlike the car it has to shrink, to about 0.37.
  EXPECT_FLOAT_EQ(play().vehicle().oScale, 112 / 300.f);
  EXPECT_FLOAT_EQ(play().vehicle().start_x, play().panelStartX() + 140 + 20);
  EXPECT_FLOAT_EQ(play().vehicle().start_y, play().panelStartY() + 140 - 10);
}

// The panel, the placed vehicle and the pulsing silhouette keep on screen on a square and on a
// very wide screen.
TEST_F(ShadowTest, MidGameOnSquareAndVeryWideScreens) {
  for (const auto& [w, h, label] : {std::tuple{512, 384, "square"}, std::tuple{760, 360, "very-wide"}}) {
    SCOPED_TRACE(label);
    start(w, h);
    open({{"slide_index", 1}});
    waitForVehicle();
    const auto p = play().panel()->contentBounds();
    const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
    EXPECT_LT(p.yMin, H) << "the panel shows";
    EXPECT_TRUE(p.xMin < 0 || p.xMax > W) << "15 % of it lies beyond the side";
    shot(std::string("shadow-slide1-start-") + label);
    dragVehicle();
    ASSERT_EQ(play().position(), 1u);
    // The 8200 ms outlast the next silhouette's fade and its wait of about five seconds, so the
    // picture is taken once the pulsing has begun.
    rt->advance(2200 + 5000 + 1000);
    shot(std::string("shadow-slide1-midgame-") + label);
  }
}

TEST_F(ShadowTest, LayerTwoAlwaysComesLastAndTheRestVary) {
  start();
  std::set<std::vector<std::string>> orders;
  // Three vehicles share layer 1, which allows six orders. If these are equally likely, twelve
  // runs agree by chance about once in 360 million.
  for (int run = 0; run < 12; ++run) {
    open({{"slide_index", 1}});
    const auto order = play().order();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order.back(), "bicycle");
    orders.insert(order);
    G().Director->jumpToScene("Scenes.landing");
    settle();
  }
  EXPECT_GT(orders.size(), 1u) << "the layer-1 vehicles come in a random order";
}

TEST_F(ShadowTest, SlideIndexOutsideTheSlidesPlaysTheFirst) {
  start();
  // No index, one below and one above the fixture's three slides, and a number given as text: the
  // text "2" is not converted, so it plays slide 1 too.
  for (const engine::Record& p : {engine::Record::object(), engine::Record{{"slide_index", 0}},
                                  engine::Record{{"slide_index", 4}}, engine::Record{{"slide_index", "2"}}}) {
    SCOPED_TRACE(p.dump());
    open(p);
    EXPECT_EQ(play().slideIndex(), 1);
    G().Director->jumpToScene("Scenes.landing");
    settle();
  }
}

// Each axis is compared with 30 on its own. An offset of 29.9 on both is about 42 units away in a
// straight line and still snaps, while 30.05 on a single axis does not.
TEST_F(ShadowTest, SnapsMidMoveWithinThirtyOnBothAxesOnly) {
  for (const auto& [dx, dy, snaps] : {std::tuple{29.9f, -29.9f, true}, std::tuple{30.05f, 0.f, false},
                                      std::tuple{0.f, 30.05f, false}}) {
    SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dy));
    // A fresh start for each case keeps the sound counts apart: the second and third case each
    // expect exactly one "wrong".
    start();
    open({{"slide_index", 3}});
    waitForVehicle();
    const auto from = centre(play().vehicle().picture);
    // The finger's path is worked out so that the vehicle ends dx, dy away from its place on the
    // silhouette.
    const auto m = fingerMoveTo(dx, dy);
    input().touchBegin(0, from.x, from.y);
    input().touchMove(0, from.x + m.x, from.y + m.y);
    rt->step();
    EXPECT_EQ(play().position(), snaps ? 1u : 0u) << "before the lift";
    if (snaps) {
      // The vehicle must stand exactly on its end position, not 29.9 units off where the finger
      // had brought it.
      EXPECT_FLOAT_EQ(play().vehicle().picture->x(), play().vehicle().end_x);
      EXPECT_EQ(played("wood-click"), 1);
    }
    input().touchEnd(0, from.x + m.x, from.y + m.y);
    rt->step();
    // After a snap the lift is no longer a drop, so it must not sound as a wrong one.
    EXPECT_EQ(played("wrong"), snaps ? 0 : 1);
  }
}

TEST_F(ShadowTest, WrongDropReturnsVehicleAndPanelAndACancelledTouchLeavesThem) {
  start();
  open({{"slide_index", 2}});
  waitForVehicle();
  const auto& v = play().vehicle();
  dragVehicle(0, 200);  // lifted well within the 750 ms the panel takes to go out
  EXPECT_EQ(played("wrong"), 1);
  // The panel was still on its way out at the lift. Its return has to win over that movement, or
  // the panel would end up hidden.
  rt->advance(800);
  EXPECT_NEAR(v.picture->x(), v.start_x, 0.01);
  EXPECT_NEAR(v.picture->xScale(), v.oScale, 0.001);
  EXPECT_NEAR(play().panel()->x(), play().panelStartX(), 0.01);

  const auto from = centre(v.picture);
  input().touchBegin(0, from.x, from.y);
  input().touchMove(0, from.x, from.y - 40);
  // A cancel is not a drop: the "wrong" count below stays at the one from the first drag.
  input().touchCancel(0);
  rt->step();
  // Longer than the 800 ms the return took above, so a vehicle or panel sent back by mistake would
  // have arrived by now.
  rt->advance(1000);
  const float cancelledY = v.picture->y();
  EXPECT_LT(cancelledY, v.start_y - 30) << "left where the finger left it";
  EXPECT_FLOAT_EQ(play().panel()->x(), play().panelHiddenX()) << "the panel stays out";
  EXPECT_EQ(played("wrong"), 1);
  dragVehicle();  // the next finger drags it on from there
  EXPECT_EQ(play().position(), 1u);
}

// A child plays slide 1: one wrong drop first, then every vehicle, the bicycle last; the
// celebration on the virtual clock; next to slide 2; the back key to the menu on its page.
TEST_F(ShadowTest, ChildPlaysSlideOneThroughTheCelebrationToTheNextSlide) {
  start();
  open({{"slide_index", 1}});
  shot("shadow-slide1-start");
  waitForVehicle();
  dragVehicle(0, 250);
  EXPECT_EQ(played("wrong"), 1);
  rt->advance(800);
  std::vector<std::string> placed;
  auto& bb = *G().backbutton;
  // The wrong drop left the position at 0. The loop stops at 3 so that the last vehicle can be
  // dragged by hand and its snap timed.
  while (play().position() < 3) {
    waitForVehicle();
    placed.push_back(play().vehicle().key);
    dragVehicle();
    if (placed.size() == 1) {
      rt->advance(7000);  // the next silhouette waits and pulses
      shot("shadow-slide1-placed-and-pulsing");
    }
  }
  waitForVehicle();
  ASSERT_EQ(play().vehicle().key, "bicycle");
  // Without this the channel would still list the earlier vehicles' names, and seq[0] would not be
  // the bicycle's.
  probe().clear();
  const auto from = centre(play().vehicle().picture);
  const auto m = fingerMoveTo(0, 0);
  input().touchBegin(0, from.x, from.y);
  input().touchMove(0, from.x + m.x, from.y + m.y);
  rt->step();
  // The snap falls in the step just made, so the celebration's times are all counted from here.
  const double t0 = rt->now();
  ASSERT_EQ(play().position(), 4u);
  input().touchEnd(0, from.x + m.x, from.y + m.y);
  rt->step();
  const auto seq = probe().playsOn(kSequence);
  ASSERT_GE(seq.size(), 1u);
  EXPECT_EQ(fs::path(seq[0].path).filename(), "bicycle.mp3");
  EXPECT_FALSE(play().slide()->silhouette("bicycle")->alpha() < 0.6f);

  // Advances to a moment counted from t0, not by a length, so earlier steps add no drift. The
  // moments must be asked for in rising order.
  auto at = [&](double ms) { rt->advance(t0 + ms - rt->now()); };
  // The checks come in pairs 50 ms either side of a change: the back key locks at about 2500, the
  // balloons block the screen at 3900, and the next button comes at 9400 and lifts both locks.
  at(2450);
  EXPECT_FALSE(bb.isLocked());
  at(2550);
  EXPECT_TRUE(bb.isLocked()) << "the back key is locked when the celebration starts";
  EXPECT_EQ(played("aplauz-2sec"), 0);
  at(2950);
  // Either recording may be chosen, but just one of them plays.
  EXPECT_EQ(played("great") + played("welldone"), 1) << "the praise";
  at(3850);
  EXPECT_FALSE(play().screenLock());
  at(3950);
  EXPECT_TRUE(play().screenLock()) << "blocked with the balloons";
  shot("shadow-slide1-balloons");
  at(9350);
  EXPECT_FALSE(play().nextButton());
  at(9450);
  ASSERT_TRUE(play().nextButton());
  EXPECT_FALSE(bb.isLocked());
  EXPECT_FALSE(play().screenLock());
  at(10600);
  shot("shadow-slide1-celebration-next");
  const auto b = play().nextButton()->contentBounds();
  EXPECT_NEAR(b.xMin, rt->content().visibleWidth() - 70, 0.5);
  EXPECT_NEAR(b.yMin, (rt->content().visibleHeight() - 30) / 2, 0.5);

  tap(play().nextButton());
  // Slides 1 and 2 run under the same scene name, so only the index shows that the new one has
  // opened.
  ASSERT_TRUE(runUntil([&] { return scene() == kName && play().slideIndex() == 2; }, 300));
  settle();
  backKey();
  settle();
  ASSERT_EQ(scene(), kMenu);
  EXPECT_EQ(current<Scenes::Shadow::main_menu::MainMenuScene>().slider()->currentPage(), 2);
}

TEST_F(ShadowTest, NextOnTheLastSlideLeadsToTheFirstAndBackButtonToTheMenuPage) {
  start();
  open({{"slide_index", 3}});
  playToEnd();
  // 9500 ms, just past the moment when the next button appears.
  rt->advance(2500 + 7000);
  ASSERT_TRUE(play().nextButton());
  tap(play().nextButton());
  ASSERT_TRUE(runUntil([&] { return scene() == kName && play().slideIndex() == 1; }, 300));
  settle();
  tap(play().backButton());
  settle();
  ASSERT_EQ(scene(), kMenu);
  EXPECT_EQ(current<Scenes::Shadow::main_menu::MainMenuScene>().slider()->currentPage(), 1);
}

TEST_F(ShadowTest, BackButtonEarlyInTheCelebrationLeavesTheBackKeyWorking) {
  start();
  open({{"slide_index", 3}});
  playToEnd();
  // At 3000 ms the back key is already locked but the balloons do not block the screen yet, so the
  // on-screen button can still be tapped.
  rt->advance(2500 + 500);
  ASSERT_TRUE(G().backbutton->isLocked());
  tap(play().backButton());
  settle();
  ASSERT_EQ(scene(), kMenu);
  EXPECT_FALSE(G().backbutton->isLocked());
  // Runs past the 3900 ms mark of the abandoned celebration, whose later steps must not lock the
  // back key again in the menu.
  rt->advance(1000);
  backKey();
  settle();
  EXPECT_EQ(scene(), "Scenes.landing") << "the menu's back key still goes home";
}

TEST_F(ShadowTest, ApplauseAloneWithoutACheerList) {
  // Both changes to the resources come before the start, so the scene meets them when it looks for
  // its sounds.
  writeRes("Assets/sounds/effects/applause/aplauz-2sec.mp3", apptest::wav(400));
  fs::remove_all(res / "Assets/Cars/sounds/Speech/English/cheer");
  start();
  open({{"slide_index", 3}});
  playToEnd();
  rt->advance(2500 + 600);
  EXPECT_EQ(played("aplauz-2sec"), 1);
  EXPECT_EQ(played("great") + played("welldone"), 0);
}

}  // namespace
