// End to end: one car of each class driven as its mode drives it over a track of tagged bodies
// (a ground chain with a bump and a ramp, coins, a big coin, a slow zone, an obstacle, the end
// flag and its bar), to the flag and through the three joy jumps, then cleaned. Events, faces and
// sounds are checked, the engine loop on channel 3 with its pitch rising, the celebration's
// gravity and the world's body count. Screenshots at the start, in the air and at the flag; and a
// contact sheet of all twenty built cars with their physics outlines.
#include <gtest/gtest.h>

#include <set>

#include "app/fixtures/racing_car_fixture.h"
#include "engine/audio/audio.h"

namespace cartest {
namespace {

constexpr float kGroundY = 600;
constexpr float kRampEnd = 1700, kRampTop = 530;
constexpr float kZoneX = 2300, kJumpX = 2600, kObstacleX = 3700, kFlagX = 4200;

struct Drive {
  const CarSpec spec;
  bool jumps;  // the plain and monster games have a jump control
  bool leans;  // the speed game leans
};

class CarRaceTest : public CarTest {
 protected:
  // The track, in the stage's space.
  void buildTrack() {
    backdrop(0.55f, 0.8f, 0.95f);
    ground({{-600, kGroundY},
            {900, kGroundY},
            {950, kGroundY - 50},
            {1000, kGroundY},  // the bump, high enough to touch the body between the wheels
            {1450, kGroundY},
            {kRampEnd, kRampTop},
            {kRampEnd + 1, kGroundY},  // the ramp's drop
            {8000, kGroundY}});
    for (float x : {600.0f, 660.0f, 720.0f, 2000.0f}) coins.push_back(object(tags::kCoin, x, kGroundY - 120, 20, 100));
    bigCoin = object(tags::kBigCoin, 820, kGroundY - 160, 40, 140);
    zone = object(tags::kSlowZone, kZoneX, kGroundY - 60, 200, 60);
    zone->setFillColor(0.5f, 0.3f, 0.1f);
    zone->setAlpha(0.5f);
    obstacle("rock", kObstacleX, kGroundY - 14, 24, 14);
    flag = object(tags::kEndFlag, kFlagX, kGroundY - 120, 20, 120);
    flag->setFillColor(0.9f, 0.1f, 0.1f);
    auto bar = object(tags::kEndFlag, kFlagX - 30, kGroundY - 1000 + 0, 30, 1000);
    bar->setVisible(false);
  }

  // The camera: shows about 600 units of height and keeps the car a third in from the left.
  void follow(const CarPtr& car) {
    const float vw = rt->content().visibleWidth(), vh = rt->content().visibleHeight(), s = vh / 600;
    track->setScale(s, s);
    track->setPosition(vw / 3 - s * car->body->x(), vh * 0.85f - s * kGroundY);
  }

  void race(const Drive& d) {
    buildTrack();
    const size_t bodiesBefore = world().bodyCount();
    const CarPtr car = build(d.spec, 150, kGroundY - 150);
    ASSERT_TRUE(car);
    const size_t carBodies = world().bodyCount() - bodiesBefore;
    record(car);
    // The mode: cheer and celebrate on the end flag.
    car->addEventListener("onEndReached", [this, weak = std::weak_ptr<Car>(car)](const engine::Record&) {
      G().sound_controls->play_effect("cheer");
      if (auto c = weak.lock()) c->jump4joy();
      return false;
    });
    // Whether the body itself ever touched the ground (its face then shows "hit").
    bool bodyOnGround = false;
    const engine::ListenerId watch = world().addCollisionListener([&](const engine::ContactEvent& e) {
      const bool pair = (e.object == car->body && tagOf(e.other.get()) == tags::kGround) ||
                        (e.other == car->body && tagOf(e.object.get()) == tags::kGround);
      if (pair && e.phase == "began" && car->controlsEnabled()) bodyOnGround = true;
    });
    follow(car);
    rt->step();
    shot(std::string("car-race-") + d.spec.game + "-start");

    std::set<std::string> faces;
    bool shotInAir = false, shotAtFlag = false, jumped = false, released = false, leaned = false;
    float pitchEarly = 0, pitchLate = 0, gravityCelebrating = 0;
    const double t0 = rt->now();
    for (int i = 0; i < 60 * 40 && count("onJumpedForJoy") == 0; ++i) {
      const float x = car->body->x();
      const bool ended = count("onEndReached") > 0;
      if (!ended) {
        // Forward held, except a short release before the bump.
        if (x > 700 && x < 760) {
          if (!released) car->endAcceleration();
          released = true;
        } else {
          car->accelerate();
        }
        if (d.jumps && !jumped && x > kJumpX) {
          car->jump();
          jumped = true;
        }
        if (d.leans && car->rearWheel->x() > kRampEnd && car->rearWheel->x() < kRampEnd + 300) {
          car->leanb();
          leaned = true;
        }
      } else if (gravityCelebrating == 0) {
        gravityCelebrating = world().gravity().y;
      }
      car->getSpeed();
      rt->step();
      follow(car);
      faces.insert(car->body->sequence());
      if (const engine::AudioEvent* p = probe().lastPlayOn(3)) {
        if (rt->now() - t0 < 200) pitchEarly = p->pitch;
        if (rt->now() - t0 < 3000) pitchLate = p->pitch;
      }
      if (!shotInAir && car->rearWheel->x() > kRampEnd + 40 && car->rearWheel->y() < kGroundY - 40) {
        shot(std::string("car-race-") + d.spec.game + "-air");
        shotInAir = true;
      }
      if (!shotAtFlag && count("onEndReached") > 0) {
        shot(std::string("car-race-") + d.spec.game + "-flag");
        shotAtFlag = true;
      }
    }
    EXPECT_TRUE(shotInAir) << "never left the ramp";
    if (d.leans) EXPECT_TRUE(leaned);

    // Events: coins on the way, the big coin, the end once, the joy.
    EXPECT_GE(count("onCoinColected"), 3);
    EXPECT_EQ(count("onBigCoinColected"), 1);
    EXPECT_EQ(count("onEndReached"), 1);
    EXPECT_EQ(count("onJumpedForJoy"), 1);
    EXPECT_TRUE(bigCoin->isRemoved());
    // Faces and sounds.
    world().removeCollisionListener(watch);
    EXPECT_EQ(faces.count("hit") > 0, bodyOnGround);
    EXPECT_TRUE(faces.count("jump"));
    EXPECT_TRUE(faces.count("normal"));
    EXPECT_GE(heard("coin"), 3);
    EXPECT_EQ(heard("bigcoin"), 1);
    EXPECT_GE(heard("obstacle1"), 1);
    // The jump control's jump, and at least the first joy jump (a later one may find the car on
    // its roof and set it back on its wheels, silently).
    EXPECT_GE(heard("jump"), 1 + (d.jumps ? 1 : 0));
    if (d.jumps) EXPECT_GE(heard("jumpend"), 1);
    const engine::AudioEvent* loop = probe().lastPlayOn(3);
    ASSERT_TRUE(loop);
    EXPECT_NE(loop->path.find(car->tuning().sound), std::string::npos);
    EXPECT_EQ(loop->loops, -1);
    EXPECT_GT(pitchLate, pitchEarly + 0.1f);
    EXPECT_GE(pitchEarly, 0.8f);
    // Gravity doubles for the celebration and comes back with clean.
    EXPECT_FLOAT_EQ(gravityCelebrating, 19.8f);
    car->clean();
    EXPECT_FLOAT_EQ(world().gravity().y, 9.8f);
    EXPECT_FALSE(rt->service<engine::Audio>().isChannelActive(3));
    // What stays until the group goes: the rods and the ground sensor.
    const size_t stays = (car->bspring ? 2 : 0) + (car->groundSensor ? 1 : 0);
    EXPECT_EQ(world().bodyCount(), bodiesBefore + stays - (4 - coinsLeft()) - 1) << "car bodies " << carBodies;
    car->removeSelf();
    rt->step();
    EXPECT_EQ(world().bodyCount(), bodiesBefore - (4 - coinsLeft()) - 1);
  }
  size_t coinsLeft() const {
    size_t n = 0;
    for (const auto& c : coins) n += !c->isRemoved();
    return n;
  }

  std::vector<engine::DisplayObjectPtr> coins;
  engine::DisplayObjectPtr bigCoin, zone, flag;
};

TEST_F(CarRaceTest, RacingCarDrivesToTheFlag) { race({{"racing", &racingCarClass(), "Car2", false}, true, false}); }
TEST_F(CarRaceTest, HillCarDrivesToTheFlag) { race({{"hill", &HillCar::carClass(), "Bee", true}, false, false}); }
TEST_F(CarRaceTest, MonsterCarDrivesToTheFlag) {
  race({{"monster", &MonsterCar::carClass(), "Beetle", true}, true, false});
}
TEST_F(CarRaceTest, SpeedCarDrivesToTheFlag) { race({{"speed", &SpeedCar::carClass(), "deer", true}, false, true}); }

// All twenty cars as built, in a grid, with the physics outlines drawn over them.
TEST_F(CarRaceTest, ScreenshotContactSheetOfAllCars) {
  world().pause();
  world().setDebugDraw(true);
  // Five columns of 245 and four rows of 175 units, scaled to the visible area (the bodies keep
  // their own space; only the drawing scales).
  const float scale = std::min(rt->content().visibleWidth() / 1260, rt->content().visibleHeight() / 760);
  track->setScale(scale, scale);
  auto backdrop = track->insert(engine::Rect::create(1400, 800));
  backdrop->setAnchor(0, 0);
  backdrop->setFillColor(0.85f, 0.9f, 0.95f);
  int i = 0;
  std::vector<CarPtr> cars;
  for (const CarSpec& spec : allCars()) {
    const float x = 40 + (i % 5) * 245, y = 170 + (i / 5) * 175;
    cars.push_back(build(spec, x, y));
    ASSERT_TRUE(cars.back()) << traceOf(spec);
    ++i;
  }
  rt->step();
  shot("car-contact-sheet");
  for (const CarPtr& c : cars) c->clean();
  world().setDebugDraw(false);
}

}  // namespace
}  // namespace cartest
