// The effects module and the confetti emitter, on the real resource tree over the home screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/fixtures/puzzle_fixture.h"
#include "common/comp_confetti_emitter.h"
#include "common/comp_device.h"
#include "common/comp_fx.h"
#include "engine/tween/timers.h"

namespace fx = common::comp_fx;

namespace {

class EffectsTest : public puzzletest::PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    startApp("en", 640, 360);  // small frames keep the many frames quick
    settle();
    // Cleared once the home scene has settled, so nothing recorded during the start enters a
    // test's counts.
    probe().clear();
  }
  engine::GroupPtr home() { return scenes().currentScene()->view(); }
  // The group goes into the stage after the scenes and so is drawn above them. Each call gives a
  // new, empty one, which lets the tests count children from 0.
  engine::GroupPtr layerOnTop() { return stage().insert(engine::Group::create()); }
};

TEST_F(EffectsTest, SmileyCelebrationSoundsAtItsTimesAndEndsInBalloons) {
  auto host = home()->insert(engine::Group::create());
  const double start = rt->now();
  const auto smiley = fx::show_smily(host);
  ASSERT_EQ(smiley.bg->parent(), host->parent()->parent()) << "the corner blocker stands in the host's grandparent";
  EXPECT_TRUE(smiley.bg->isHitTestable());
  EXPECT_EQ(smiley.bg->x(), 5);
  EXPECT_FLOAT_EQ(smiley.bg->y(), rt->content().visibleHeight() - 100);
  EXPECT_EQ(host->children().back(), smiley.layer);

  // Turns a time since the start of the celebration into the advance still needed, so rounding to
  // frames does not add up. Times must be given in rising order.
  auto at = [&](double ms) { rt->advance(start + ms - rt->now()); };
  at(735);
  EXPECT_EQ(played("smile"), 0);
  at(770);
  EXPECT_EQ(played("smile"), 1);
  at(1500);
  shot("effects-smiley-1500ms");
  at(1735);
  EXPECT_EQ(played("cheer"), 0);
  at(1770);
  EXPECT_EQ(played("cheer"), 1);
  at(2790);
  // The one child is the smiley's own layer.
  EXPECT_EQ(host->numChildren(), 1u) << "no balloon before 2800 ms";
  at(2900);
  EXPECT_GT(host->numChildren(), 1u) << "balloons come into the host from 2800 ms";

  // The corner blocker swallows what lands on it.
  input().tap(30, rt->content().visibleHeight() - 50);
  rt->step();
  EXPECT_EQ(scene(), "Scenes.landing");

  fx::clean();
  // One clean removes both objects, though they stand in different parents.
  EXPECT_TRUE(smiley.layer->isRemoved());
  EXPECT_TRUE(smiley.bg->isRemoved());
}

TEST_F(EffectsTest, CornerBlockerGoesAsFarUpAsTheHostsAncestorsReach) {
  auto alone = engine::Group::create();
  // The blocker climbs at most two levels and stops at the last ancestor there is: the host itself
  // here, the stage for a grandchild of it, the parent when that has none.
  EXPECT_EQ(fx::show_smily(alone).bg->parent(), alone);
  auto top = layerOnTop();
  auto child = top->insert(engine::Group::create());
  EXPECT_EQ(fx::show_smily(child).bg->parent(), top->parent()) << "the stage, two levels up";
  auto orphanParent = engine::Group::create();
  auto host = orphanParent->insert(engine::Group::create());
  EXPECT_EQ(fx::show_smily(host).bg->parent(), orphanParent);

  // A second show_smily leaves the first layer; clean removes the latest only.
  auto h = home()->insert(engine::Group::create());
  const auto first = fx::show_smily(h);
  const auto second = fx::show_smily(h);
  fx::clean();
  EXPECT_FALSE(first.layer->isRemoved());
  EXPECT_TRUE(second.layer->isRemoved());
}

TEST_F(EffectsTest, SteamStartedTwiceIsOneStreamAndEachPuffIsGoneAt5000Ms) {
  auto group = layerOnTop();
  // A dark sky behind, so that the faint puffs show in the screenshot.
  auto night = group->insert(engine::Rect::create(rt->content().visibleWidth(), rt->content().visibleHeight()));
  night->setAnchor(0, 0);
  night->setFillColor(0.1f, 0.15f, 0.3f);
  auto source = group->insert(engine::Rect::create(60, 20));
  source->setPosition(400, 350);
  fx::generateSteam(group, source);
  fx::generateSteam(group, source);
  EXPECT_TRUE(fx::steamRunning());
  // Slightly more than one 100 ms period, so exactly one puff is out.
  rt->advance(110);
  ASSERT_EQ(group->numChildren(), 3u) << "the sky, the source and one puff after 100 ms";
  const auto firstPuff = group->children().back();
  // Read just after the puff appeared, not at its exact birth. The 20 ms left on either side of
  // 5000 below take up the difference.
  const double made = rt->now();
  // The puff starts within the source's width: 60 wide around 400 gives 370 to 430.
  EXPECT_GE(firstPuff->x(), 400 - 30);
  EXPECT_LE(firstPuff->x(), 400 + 30);
  EXPECT_GE(firstPuff->y(), 330);
  EXPECT_LE(firstPuff->y(), 370);
  rt->advance(1000);
  // 1110 ms have passed, which makes 11 puffs next to the sky and the source. Two streams would
  // have made 22.
  EXPECT_EQ(group->numChildren(), 2u + 11u) << "one puff every 100 ms, not two";
  rt->advance(2400);
  shot("effects-steam");
  rt->advance(made + 4980 - rt->now());
  EXPECT_FALSE(firstPuff->isRemoved());
  EXPECT_LT(firstPuff->y(), 350 - 80) << "it rose";
  rt->advance(made + 5020 - rt->now());
  EXPECT_TRUE(firstPuff->isRemoved());

  fx::stopSteam();
  EXPECT_FALSE(fx::steamRunning());
  const size_t left = group->numChildren();
  rt->advance(300);
  EXPECT_LT(group->numChildren(), left) << "no new puffs, the old ones go";

  // A removed source ends the stream by itself.
  auto other = layerOnTop();
  auto kettle = other->insert(engine::Rect::create(20, 20));
  fx::generateSteam(other, kettle);
  rt->advance(250);
  kettle->removeSelf();
  // Leaves time for two more puffs, at which the stream can find its source gone.
  rt->advance(250);
  EXPECT_FALSE(fx::steamRunning());
}

TEST_F(EffectsTest, ACancelledShowerStopsBeforeItsThirtiethBalloon) {
  auto group = layerOnTop();
  const auto shower = fx::play_baloons(group);
  rt->advance(320);
  const size_t sofar = group->numChildren();
  // About ten balloons are expected by now, with one more or less allowed for frame timing.
  EXPECT_GE(sofar, 9u);
  EXPECT_LE(sofar, 11u);
  engine::timer().cancel(shower);
  // At about ten balloons in 320 ms, all thirty would be out within a second, so an uncancelled
  // shower would show here.
  rt->advance(1500);
  EXPECT_EQ(group->numChildren(), sofar);
  EXPECT_LT(group->numChildren(), 30u);
}

TEST_F(EffectsTest, ConfettiIsThrownTowardsItsAngleFluttersDownAndIsGoneBy60Seconds) {
  auto group = layerOnTop();
  fx::play_confetti(group, 300, 250, 0);
  ASSERT_EQ(group->numChildren(), 9u);
  // A copy of the list, so the pieces can still be walked through whatever the group loses
  // meanwhile.
  const auto pieces = group->children();
  rt->advance(150);
  for (const auto& p : pieces) EXPECT_LT(p->y(), 250) << "thrown upwards";
  rt->advance(350);
  shot("effects-confetti");
  auto right = layerOnTop();
  // A single piece with a 60000 ms lifetime, so its path can be followed alone.
  auto emitter = common::comp_confetti_emitter::createEmitter(100, 1, 60000, 1, 1, std::nullopt, 85, 113);
  emitter->emit(right, 300, 250, 90);
  const auto sideways = right->children().front();
  rt->advance(300);
  EXPECT_GT(sideways->x(), 320) << "90 degrees throws to the right";
  rt->advance(8000);
  EXPECT_GT(sideways->y(), 250) << "then it falls";
  // Together with the earlier waits this is 68300 ms for the single piece, well past its lifetime.
  rt->advance(60000);
  EXPECT_EQ(group->numChildren(), 0u);
  EXPECT_EQ(right->numChildren(), 0u);

  // A piece that stays on screen ends with its lifetime; nothing comes while inactive.
  auto shortLived = common::comp_confetti_emitter::createEmitter(100, 1, 1000, 1, 1, std::nullopt, 85, 113);
  auto still = layerOnTop();
  // At this scale a fall of 10000 units moves the piece by 1 on the screen, so only its lifetime
  // can end it.
  still->setScale(1, 0.0001f);  // its pieces never leave the visible area
  shortLived->emit(still, 300, 250, 0);
  rt->advance(900);
  EXPECT_EQ(still->numChildren(), 1u);
  rt->advance(200);
  EXPECT_EQ(still->numChildren(), 0u);
  shortLived->Deactivate();
  shortLived->emit(still, 300, 250, 0);
  // Active again before the next call, so that the missing x alone accounts for no piece coming.
  shortLived->Activate();
  shortLived->emit(still, std::nullopt, 250, 0);
  EXPECT_EQ(still->numChildren(), 0u);
}

TEST_F(EffectsTest, StarsAndTheBlurredBackdrop) {
  auto group = layerOnTop();
  fx::play_stars(group, 200, 200);
  rt->advance(120);
  // All thirty stars are out at 120 ms. With 600 ms flights the last is gone by 720, and the next
  // check comes at 820.
  EXPECT_EQ(group->numChildren(), 30u);
  rt->advance(700);
  EXPECT_EQ(group->numChildren(), 0u) << "600 ms flights";

  auto backdrop = fx::get_blurred_image(7);
  EXPECT_FALSE(G().device->hasEffects);
  // It comes without a parent, so the caller has to insert it where it should show.
  EXPECT_EQ(backdrop->parent(), nullptr);
  EXPECT_FLOAT_EQ(backdrop->width(), rt->content().visibleWidth());
  EXPECT_FLOAT_EQ(backdrop->alpha(), 0.5f);
}

}  // namespace
