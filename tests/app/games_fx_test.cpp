// The end-of-game celebration in a plain scene on the real resource tree: its timeline (sounds,
// fades, balloons, onFXEnded), what a cancel-all stops, a host scrolled sideways, the touches it
// swallows and the corner blocker before and after clean, the balloons popped by a finger, and the
// variant without balloons. Screenshots at 700 and 2000 ms.
#include <gtest/gtest.h>

#include "Classes/Games/GamesFx.h"
#include "app/fixtures/games_fixture.h"
#include "engine/physics/physics_world.h"
#include "engine/tween/tween.h"

namespace {

namespace GFx = Classes::Games::GamesFx;

class GamesFxTest : public gamestest::GamesTest {
 protected:
  void SetUp() override {
    GamesTest::SetUp();
    openForThisTest();
    host()->addEventListener(GFx::kFXEnded, [this](const engine::Record& e) {
      EXPECT_EQ(e.size(), 1u);  // only its name
      ended.push_back(rt->now());
      return false;
    });
  }
  // A touchable square in the host that counts the touches reaching it.
  engine::RectPtr target(float x, float y, float side = 60) {
    auto r = host()->insert(engine::Rect::create(side, side));
    r->setAnchor(0, 0);
    r->setPosition(x, y);
    r->addTouchListener([this, raw = r.get()](const engine::TouchEvent& e) {
      if (e.phase == "ended") ++reached[raw];
      return true;
    });
    return r;
  }
  int hits(const engine::RectPtr& r) { return reached[r.get()]; }
  void touch(float x, float y) {
    input().tap(x, y);
    rt->step();
  }
  std::vector<engine::DisplayObjectPtr> balloons() {
    std::vector<engine::DisplayObjectPtr> out;
    for (const auto& c : host()->children())
      if (rt->service<engine::PhysicsWorld>().bodyOf(c)) out.push_back(c);
    return out;
  }
  engine::PhysicsWorld& physics() { return rt->service<engine::PhysicsWorld>(); }

  std::vector<double> ended;
  std::map<engine::DisplayObject*, int> reached;
};

// 0.75 s the smiley is in, "smile"; 1.75 s "kcheer"; 2.5 s the rays are gone; 2.8 s the layer
// rests at 0.01 and the balloons start, the twentieth at 3.0 s; 8.3 s onFXEnded on the host.
TEST_F(GamesFxTest, CelebrationRunsItsTimelineAndEndsWithBalloonsAndOnFXEnded) {
  ASSERT_FALSE(physics().isStarted());  // the world is the celebration's to start
  const double t0 = rt->now();
  auto fx = GFx::show_smily(host());
  ASSERT_TRUE(fx->smiley && fx->glow && fx->raysA && fx->raysB);
  EXPECT_EQ(host()->children().back(), fx) << "on top of the host";
  EXPECT_EQ(host()->indexOf(fx->bg.lock().get()), host()->indexOf(fx.get()) - 1) << "the blocker just below it";
  EXPECT_EQ(fx->smiley->width(), 169);
  EXPECT_EQ(fx->smiley->height(), 168);
  EXPECT_EQ(fx->raysA->width(), rt->content().visibleWidth());
  EXPECT_EQ(fx->raysA->xScale(), 2);
  EXPECT_EQ(fx->raysB->blendMode(), engine::BlendMode::Add);
  EXPECT_EQ(fx->glow->blendMode(), engine::BlendMode::Add);

  advanceTo(t0, 760);
  EXPECT_FLOAT_EQ(fx->smiley->xScale(), 1);
  EXPECT_FLOAT_EQ(fx->smiley->alpha(), 1);
  EXPECT_NEAR(fx->glow->alpha(), 0.5, 0.02);
  ASSERT_EQ(playTimes("smile").size(), 1u);
  EXPECT_NEAR(playTimes("smile")[0] - t0, 750, engine::Runtime::kFrameMs);
  EXPECT_TRUE(playTimes("kcheer").empty());

  advanceTo(t0, 1510);
  EXPECT_NEAR(fx->raysA->rotation(), -7.5, 0.1);
  EXPECT_NEAR(fx->raysB->rotation(), 15, 0.1);
  advanceTo(t0, 1760);
  ASSERT_EQ(playTimes("kcheer").size(), 1u);
  EXPECT_NEAR(playTimes("kcheer")[0] - t0, 1750, engine::Runtime::kFrameMs);
  EXPECT_FLOAT_EQ(fx->glow->alpha(), 0);

  advanceTo(t0, 2510);
  EXPECT_FLOAT_EQ(fx->raysA->rotation(), -15);
  EXPECT_FLOAT_EQ(fx->raysB->rotation(), 30);
  EXPECT_FLOAT_EQ(fx->raysB->alpha(), 0);
  EXPECT_FLOAT_EQ(fx->raysA->alpha(), 0.01f);
  EXPECT_TRUE(balloons().empty());

  advanceTo(t0, 2790);
  EXPECT_FALSE(physics().isStarted());
  advanceTo(t0, 2830);
  EXPECT_FLOAT_EQ(fx->layer->alpha(), 0.01f);
  EXPECT_TRUE(physics().isStarted());
  EXPECT_EQ(physics().gravity().x, 0);
  EXPECT_EQ(physics().gravity().y, 0);
  EXPECT_GE(balloons().size(), 1u);
  EXPECT_LT(balloons().size(), 20u);
  advanceTo(t0, 3010);
  EXPECT_EQ(balloons().size(), 20u) << "the balloons are in the host, not in the group";

  advanceTo(t0, 8290);
  EXPECT_TRUE(ended.empty());
  advanceTo(t0, 8320);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_NEAR(ended[0] - t0, 8300, engine::Runtime::kFrameMs);
  EXPECT_FLOAT_EQ(fx->layer->alpha(), 0.01f) << "the layer rests until the caller removes the group";
  EXPECT_FALSE(fx->isRemoved());
  EXPECT_TRUE(physics().isStarted() && !physics().isPaused()) << "the world keeps running";
}

// onFXEnded is a tween on the host: a scene that cancels every tween never hears it. Cancelled
// before the balloons, the balloons never come either.
TEST_F(GamesFxTest, ACancelAllStopsTheBalloonsAndTheEndEvent) {
  GFx::show_smily(host());
  rt->advance(2000);
  engine::transition().cancelAll();
  rt->advance(2000);  // past when the balloons would have come
  EXPECT_TRUE(balloons().empty());

  const double t0 = rt->now();
  GFx::show_smily(host());
  advanceTo(t0, 5000);
  ASSERT_EQ(balloons().size(), 20u);
  engine::transition().cancelAll();
  advanceTo(t0, 9000);
  EXPECT_TRUE(ended.empty());
}

// On a host scrolled sideways the smiley still shows in the middle of the screen.
TEST_F(GamesFxTest, AShiftedHostStillShowsTheSmileyInTheMiddle) {
  host()->setX(-300);
  auto fx = GFx::show_smily(host());
  const auto b = fx->smiley->contentBounds();
  EXPECT_FLOAT_EQ((b.xMin + b.xMax) / 2, rt->content().width() / 2);
  EXPECT_FLOAT_EQ((b.yMin + b.yMax) / 2, rt->content().height() / 2);
  const auto rays = fx->raysA->contentBounds();
  EXPECT_LE(rays.xMin, 0);
  EXPECT_GE(rays.xMax, rt->content().visibleWidth());
}

// While the group exists nothing beneath it can be touched, even once it has faded; what the
// owner inserts after the call lies above it. After clean and removal the corner is free; after
// removal without clean the blocker still holds it.
TEST_F(GamesFxTest, TouchesBeneathAreSwallowedAndTheCornerUntilClean) {
  const float H = rt->content().visibleHeight();
  auto middle = target(300, 200);
  auto corner = target(10, H - 80, 50);
  auto fx = GFx::show_smily(host());
  auto later = target(600, 200);
  for (double t : {100.0, 2000.0, 4000.0}) {
    rt->advance(t - 1);
    touch(330, 230);
    touch(35, H - 55);
    touch(630, 230);
  }
  EXPECT_EQ(hits(middle), 0);
  EXPECT_EQ(hits(corner), 0);
  EXPECT_EQ(hits(later), 3);

  // Removed without clean: the middle is free again, the corner is not.
  fx->removeSelf();
  touch(330, 230);
  touch(35, H - 55);
  EXPECT_EQ(hits(middle), 1);
  EXPECT_EQ(hits(corner), 0);

  // A second celebration, cleaned (twice: the second does nothing) and removed.
  auto second = GFx::show_smily_no_baloons(host());
  second->clean();
  second->clean();
  second->removeSelf();
  fx->clean();  // the first one's blocker too
  touch(35, H - 55);
  EXPECT_EQ(hits(corner), 1);
}

// A child pops the balloons: "baloon_pop" and the balloon is gone, the others fly on.
TEST_F(GamesFxTest, BalloonsArePoppedByAFinger) {
  const double t0 = rt->now();
  GFx::show_smily(host());
  advanceTo(t0, 4500);
  auto all = balloons();
  ASSERT_EQ(all.size(), 20u);
  int popped = 0;
  for (const auto& b : all) {
    const auto box = b->contentBounds();
    const float x = (box.xMin + box.xMax) / 2, y = (box.yMin + box.yMax) / 2;
    if (y < 20 || y > rt->content().visibleHeight() - 20 || popped == 3) continue;
    touch(x, y);
    popped += b->isRemoved() ? 1 : 0;
  }
  EXPECT_GE(popped, 1);
  EXPECT_EQ(played("baloon_pop"), popped);
  EXPECT_EQ(balloons().size(), 20u - static_cast<size_t>(popped));
}

// Without balloons: "smile" only, never "kcheer", no physics world, no balloons, no event.
TEST_F(GamesFxTest, TheVariantWithoutBalloonsOnlySmiles) {
  const double t0 = rt->now();
  auto fx = GFx::show_smily_no_baloons(host());
  advanceTo(t0, 9000);
  EXPECT_EQ(playTimes("smile").size(), 1u);
  EXPECT_TRUE(playTimes("kcheer").empty());
  EXPECT_FALSE(physics().isStarted());
  EXPECT_TRUE(balloons().empty());
  EXPECT_TRUE(ended.empty());
  EXPECT_FLOAT_EQ(fx->layer->alpha(), 0.01f);
}

TEST_F(GamesFxTest, ScreenshotsAt700And2000Ms) {
  backdrop(0.3f, 0.55f, 0.75f);
  const double t0 = rt->now();
  GFx::show_smily(host());
  advanceTo(t0, 700);
  shot("celebration-700ms");
  advanceTo(t0, 2000);
  shot("celebration-2000ms");
}

}  // namespace
