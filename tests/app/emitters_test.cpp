// The star-burst emitter and the celebration balloons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/fixtures/widgets/widget_fixture.h"
#include "common/comp_baloon_emitter.h"
#include "common/comp_lib_emitter.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/physics/physics_world.h"

using namespace common;
using widgetfixture::WidgetTest;

namespace {

// The difference goes through abs, so it works for negative values too. The tolerance is needed
// because a product such as 0.7f * 10 need not be exactly 7.
bool wholeNumber(float v, float tol = 1e-3f) { return std::abs(v - std::round(v)) < tol; }

// ---- star bursts ----

using StarBursts = WidgetTest;

TEST_F(StarBursts, ThirtyStarsInTheFirstHundredMillisecondsAllGoneByNineHundred) {
  // The receiving group is moved and scaled: the stars fly in its own units.
  auto parent = stage().insert(engine::Group::create());
  parent->setPosition(50, 30);
  parent->setScale(2, 2);
  auto group = comp_lib_emitter::starBurst(parent, 100, 60);
  ASSERT_EQ(group->parent(), parent);
  EXPECT_EQ(group->numChildren(), 0u);

  // Nine stars after three ticks means three to a tick, so thirty take ten ticks and the last tick
  // is due at 100 ms. The next checks name times on the runtime's clock, hence the subtraction of
  // now().
  rt->advance(34);  // two frames: the ticks due at 10, 20 and 30 ms
  EXPECT_EQ(group->numChildren(), 9u);
  rt->advance(117 - rt->now());
  ASSERT_EQ(group->numChildren(), 30u);
  const auto stars = group->children();  // held, so they can be read once landed and removed
  // The last stars leave at about 100 ms and are still flying at 880. None is left at 917, which
  // puts a star's life at about 800 ms.
  rt->advance(880 - rt->now());
  EXPECT_GT(group->numChildren(), 0u);
  rt->advance(917 - rt->now());
  EXPECT_EQ(group->numChildren(), 0u);
  EXPECT_FALSE(group->isRemoved()) << "the burst's group stays, empty";

  std::set<std::string> colours;
  for (const auto& star : stars) {
    ASSERT_TRUE(star->isRemoved());
    // Measured from the point given to starBurst, in the group's own units, so the parent's offset
    // and scale do not enter. A star landing at (160, 60) has d = 60, within the 42 to 78 allowed.
    const float d = std::hypot(star->x() - 100, star->y() - 60);
    EXPECT_GE(d, 42 - 1e-3);
    EXPECT_LE(d, 78 + 1e-3);
    EXPECT_TRUE(wholeNumber(d)) << d;
    EXPECT_FLOAT_EQ(star->alpha(), 0.8f) << "not endAlpha";
    // Scales come in steps of a tenth: 0.7 becomes 7 and passes, 0.75 becomes 7.5 and fails.
    EXPECT_TRUE(wholeNumber(star->xScale() * 10)) << star->xScale();
    EXPECT_GE(star->xScale(), 0.5f - 1e-4);
    EXPECT_LE(star->xScale(), 1.5f + 1e-4);
    EXPECT_EQ(star->xScale(), star->yScale());
    EXPECT_GE(star->rotation(), 0);
    EXPECT_LE(star->rotation(), 255);
    EXPECT_EQ(star->blendMode(), engine::BlendMode::Add);
    EXPECT_EQ(star->width(), 8);
    const auto c = star->fillColor();
    // Only a key for counting different tints. to_string writes six decimals, so components from 0
    // to 1 can be joined without a separator and stay distinct.
    colours.insert(std::to_string(c.r) + std::to_string(c.g) + std::to_string(c.b));
  }
  EXPECT_GT(colours.size(), 20u) << "each star gets its own random tint, whatever setColor said";
}

TEST_F(StarBursts, NothingIsEmittedWhileInactiveOrWithoutAPoint) {
  auto group = stage().insert(engine::Group::create());
  auto e = comp_lib_emitter::createEmitter(60, 1, 800, 1, 0.3f, std::string(comp_lib_emitter::kStar), 8, 8);
  struct Case {
    const char* name;
    void (*prepare)(ParticleEmitter&);
    bool withX;
    size_t added;
  };
  // One emitter goes through these in order, so each state carries over to the next. "no point"
  // activates it first, leaving the missing x as the only reason for adding nothing, and the last
  // case shows that Activate works again even after Destroy.
  const Case cases[] = {
      {"active", [](ParticleEmitter& p) { p.Activate(); }, true, 1},
      {"deactivated", [](ParticleEmitter& p) { p.Deactivate(); }, true, 0},
      {"destroyed", [](ParticleEmitter& p) { p.Destroy(); }, true, 0},
      {"no point", [](ParticleEmitter& p) { p.Activate(); }, false, 0},
      {"active again", [](ParticleEmitter& p) { p.Activate(); }, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare(*e);
    // The group keeps the stars of earlier cases, since no time passes here, so each case is
    // judged by the difference.
    const size_t before = group->numChildren();
    e->emit(group, c.withX ? std::optional<float>(10) : std::nullopt, 10);
    EXPECT_EQ(group->numChildren() - before, c.added);
  }
}

TEST_F(StarBursts, SquaresWithoutAPicture) {
  auto group = stage().insert(engine::Group::create());
  // With no picture the second argument, 3, becomes the side of the square and the fourth, 0.6,
  // its alpha at the start.
  auto e = comp_lib_emitter::createEmitter(60, 3, 800, 0.6f, 0.3f, std::nullopt, 0, 0);
  auto emitOne = [&] {
    e->emit(group, 20, 20);
    // A new particle is the group's last child. The cast gives null for anything but a Rect, which
    // the ASSERT_NE below catches.
    return std::dynamic_pointer_cast<engine::Rect>(group->children().back());
  };
  auto plain = emitOne();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->width(), 3);
  EXPECT_EQ(plain->height(), 3);
  EXPECT_FLOAT_EQ(plain->alpha(), 0.6f);
  EXPECT_EQ(plain->fillColor(), (engine::Color{1, 1, 1, 1})) << "no colour set: white";

  e->setColor(0.2f, 0.4f, 0.6f);
  EXPECT_EQ(emitOne()->fillColor(), (engine::Color{0.2f, 0.4f, 0.6f, 1}));

  e->setColor(-1);
  EXPECT_EQ(e->colorG, -1.0f) << "missing values are stored as -1";
  std::set<float> reds;
  for (int i = 0; i < 10; ++i) reds.insert(emitOne()->fillColor().r);
  // Ten random reds could repeat by chance, so more than five different ones are enough. A fixed
  // colour would leave just one in the set.
  EXPECT_GT(reds.size(), 5u) << "-1: a random colour per square";
}

TEST(ParticleEmitterVectors, FromAngle) {
  struct Case {
    float angle;
    std::optional<float> length;
    float x, y;
  };
  // Angle 0 points along +y and 90 along -x, that is (-sin, cos) times the length, with an empty
  // length counting as 1. For 45 degrees and length 10 both parts have size 10 × 0.70711 = 7.0711,
  // with x negative.
  const Case cases[] = {{0, {}, 0, 1}, {90, {}, -1, 0}, {180, 3.0f, 0, -3}, {-90, 2.0f, 2, 0}, {45, 10.0f, -7.0711f, 7.0711f}};
  for (const Case& c : cases) {
    const auto v = ParticleEmitter::VecFromAngleFixed(c.angle, c.length);
    EXPECT_NEAR(v.x, c.x, 1e-4) << c.angle;
    EXPECT_NEAR(v.y, c.y, 1e-4) << c.angle;
  }
}

// ---- balloons ----

class Balloons : public WidgetTest {
 protected:
  // The base set-up must run first, because world() and stage() depend on the runtime it prepares.
  // Gravity is zero so that a balloon's speed comes from its emitter alone.
  void SetUp() override {
    WidgetTest::SetUp();
    world().start();
    world().setGravity(0, 0);
    group = stage().insert(engine::Group::create());
  }
  engine::PhysicsWorld& world() { return rt->service<engine::PhysicsWorld>(); }
  BaloonEmitterPtr emitter(double lifetime = 5000) {
    // The callers' picture size (85 × 113) is ignored: the theme's 100 × 100 is used.
    return comp_baloon_emitter::createEmitter(100, 1, lifetime, 1, 1, std::nullopt, 85, 113, world());
  }
  // The point passed in, (0, H()), is not where the balloon appears: the checks below find it
  // above the top edge. Call this only with an active emitter, because back() needs a child to
  // return.
  engine::ImagePtr emitOne(const BaloonEmitterPtr& e) {
    e->emit(group, 0, H());
    return std::dynamic_pointer_cast<engine::Image>(group->children().back());
  }
  float H() const { return widgetfixture::kHeight; }
  engine::GroupPtr group;
};

TEST_F(Balloons, StartAboveTheTopClearOfTheSidesAndFallAtTheirOwnSpeed) {
  auto e = emitter();
  const auto& pictures = widgetfixture::balloonPictures();
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    auto b = emitOne(e);
    ASSERT_NE(b, nullptr);
    SCOPED_TRACE(i);
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), b->path()), pictures.end()) << b->path();
    // particleImage holds the picture of the latest balloon, so it has to be compared before the
    // next emit.
    EXPECT_EQ(*e->particleImage, b->path());
    seen.insert(b->path());
    EXPECT_EQ(b->width(), 100);
    EXPECT_EQ(b->height(), 100);
    const float s = b->xScale();
    EXPECT_TRUE(wholeNumber(s * 100)) << s;
    EXPECT_GE(s, 0.8f - 1e-4);
    EXPECT_LE(s, 1.5f + 1e-4);
    EXPECT_TRUE(wholeNumber(b->x()));
    // At the largest scale a balloon is 100 × 1.5 = 150 units wide, and the margin kept on both
    // sides is that full width.
    EXPECT_GE(b->x(), 150);
    EXPECT_LE(b->x(), widgetfixture::kWidth - 150);
    EXPECT_GE(b->y(), -100);
    EXPECT_LE(b->y(), -20);
    EXPECT_GE(b->rotation(), 0);
    EXPECT_LT(b->rotation(), 360);
    auto body = world().bodyOf(b);
    ASSERT_TRUE(body);
    EXPECT_EQ(body.type(), "dynamic");
    EXPECT_NEAR(body.linearVelocity().x, 0, 1e-3);
    // Speed grows with size: a balloon at scale 1.2 falls 120 units a second. y grows downwards,
    // so a positive speed is a fall.
    EXPECT_NEAR(body.linearVelocity().y, 100 * s, 1e-3);
    EXPECT_NEAR(body.angularVelocity(), 50, 1e-3);
  }
  EXPECT_EQ(seen.size(), pictures.size()) << "every picture of the theme is drawn";

  // One balloon alone keeps its speed: no gravity, nothing to hit.
  group->removeChildren();
  // A removed balloon's body leaves the world at the next step, so the sixty above must be cleared
  // this way before one can fall alone.
  rt->step();
  auto b = emitOne(e);
  const float y0 = b->y(), s = b->xScale();
  rt->advance(1000);
  // Two units is about one frame of falling, as speeds of 80 to 150 a second give 1.3 to 2.5 units
  // a frame.
  EXPECT_NEAR(b->y() - y0, 100 * s, 2.0f);
}

TEST_F(Balloons, VanishAfterTheirLifetimeWhereverTheyAre) {
  auto e = emitter(2000);
  auto b = emitOne(e);
  rt->advance(1980);
  EXPECT_FALSE(b->isRemoved());
  EXPECT_EQ(world().bodyCount(), 1u);
  rt->advance(60);
  EXPECT_TRUE(b->isRemoved());
  rt->step();
  EXPECT_EQ(world().bodyCount(), 0u);
  EXPECT_EQ(playCount("baloon_pop"), 0) << "only a touch pops with a sound";
}

TEST_F(Balloons, AFingerLandingOrSlidingOnAPopsIt) {
  struct Case {
    const char* name;
    bool slide;
  };
  for (const Case c : {Case{"landing", false}, Case{"sliding onto it", true}}) {
    SCOPED_TRACE(c.name);
    clearSounds();
    auto e = emitter();
    auto b = emitOne(e);
    rt->advance(100);
    const auto box = b->contentBounds();
    // The middle of the bounds lies on the balloon however it is turned. After 100 ms it has
    // fallen only 8 to 15 units and may still be above the top edge.
    const float x = (box.xMin + box.xMax) / 2, y = (box.yMin + box.yMax) / 2;
    if (c.slide) {
      // 200 units below the middle is clear of even the largest balloon, whose half diagonal is
      // about 106, so the touch begins on nothing.
      input().touchBegin(0, x, y + 200);
      EXPECT_FALSE(b->isRemoved());
      input().touchMove(0, x, y);
    } else {
      input().touchBegin(0, x, y);
    }
    EXPECT_TRUE(b->isRemoved()) << "at once, before the finger lifts";
    EXPECT_EQ(playCount("baloon_pop"), 1);
    input().touchEnd(0, x, y);
    rt->step();
    EXPECT_EQ(world().bodyCount(), 0u);
    // Runs past the 5000 ms lifetime, to show that the end of a popped balloon's time does not
    // play the sound again.
    rt->advance(6000);
    EXPECT_EQ(playCount("baloon_pop"), 1);
  }
}

TEST_F(Balloons, NoBalloonWhileInactiveOrWithoutAPoint) {
  auto e = emitter();
  e->emit(group, std::nullopt, H());
  EXPECT_EQ(group->numChildren(), 0u);
  e->Deactivate();
  e->emit(group, 0, H());
  EXPECT_EQ(group->numChildren(), 0u);
  e->Activate();
  e->emit(group, 0, H());
  EXPECT_EQ(group->numChildren(), 1u);
}

TEST_F(Balloons, AShowerOfTwentyRunsToItsEnd) {
  comp_baloon_emitter::shower(group, world(), 20, 10, 5000);
  rt->advance(117);
  const size_t early = group->numChildren();
  EXPECT_GT(early, 0u);
  EXPECT_LT(early, 20u);
  // Twenty balloons 10 ms apart are all out by 200 ms, and 17 ms more allows for the frame. The
  // last one then ends at about 5200 ms, before the check at 5300.
  rt->advance(200 - rt->now() + 17);
  EXPECT_EQ(group->numChildren(), 20u);
  EXPECT_EQ(world().bodyCount(), 20u);
  rt->advance(5300 - rt->now());
  EXPECT_EQ(group->numChildren(), 0u);
  rt->step();
  EXPECT_EQ(world().bodyCount(), 0u);
}

}  // namespace
