// The build of all twenty cars as their modes build them, on real Box2D: start heights, wheels
// placed from the sheet frame's size, wheel circles (by their mass), the spring rods and their
// pistons, Taz's locked pistons, the ground sensor, draw orders and the wheelbase; the names a
// table lacks; and the faces on the virtual clock.
#include <gtest/gtest.h>

#include <map>
#include <numbers>

#include "app/fixtures/racing_car_fixture.h"

namespace cartest {
namespace {

struct Frame {
  float w, h;
};
// The sheet frames' sizes: the body picture's size.
const std::map<std::string, Frame> kFrames = {
    {"Car1", {127, 146}},     {"Car2", {126, 133}},     {"Car3", {127, 131}},    {"Car4", {122, 120}},
    {"Car5", {136, 109}},     {"Bee", {124, 98}},       {"Crab", {151, 78}},     {"Dolphin", {151, 75}},
    {"Mosquito", {160, 103}}, {"Rhino", {168, 87}},     {"Beetle", {155, 125}},  {"Crocodile", {169, 105}},
    {"Mamuth", {164, 84}},    {"Pig", {138, 108}},      {"Taz", {151, 84}},      {"bear", {100, 70}},
    {"deer", {99, 64}},       {"lion", {113, 73}},      {"monkey", {75, 58}},    {"skunk", {87, 52}},
};
// How much higher than body.h above y each class starts, and whether its rods sit half a rod higher.
const std::map<std::string, std::pair<float, bool>> kLift = {
    {"racing", {0, false}}, {"hill", {50, true}}, {"monster", {30, true}}, {"speed", {0, false}}};
const std::map<std::string, float> kPistonFactor = {{"hill", 8.5f}, {"monster", 18.5f}, {"speed", 8.5f}};

// A circle body's mass: density × area in square metres (30 units a metre).
float discMass(float density, float diameter) {
  const float r = diameter / 2 / 30;
  return density * std::numbers::pi_v<float> * r * r;
}

using CarBuildTest = CarTest;

TEST_F(CarBuildTest, EveryCarIsBuiltFromItsTuningAndSheet) {
  const float x = 300, y = 500;
  for (const CarSpec& spec : allCars()) {
    SCOPED_TRACE(traceOf(spec));
    const CarPtr car = build(spec, x, y);
    ASSERT_TRUE(car);
    const CarTuning& t = car->tuning();
    const auto [lift, rodsHigher] = kLift.at(spec.game);
    const Frame frame = kFrames.at(spec.name);

    // The body: its left edge at x, its top edge body.h (plus the class's lift) above y, the frame's size.
    EXPECT_FLOAT_EQ(car->body->x(), x);
    EXPECT_FLOAT_EQ(car->body->y(), y - t.body.h - lift);
    EXPECT_FLOAT_EQ(car->body->width(), frame.w);
    EXPECT_FLOAT_EQ(car->body->height(), frame.h);
    EXPECT_EQ(tagOf(car->body.get()), "car");
    EXPECT_EQ(car->bodyBody().type(), "dynamic");
    EXPECT_FALSE(car->bodyBody().isSleepingAllowed());
    EXPECT_EQ(car->x(), 0);
    EXPECT_EQ(car->y(), 0);

    // Wheels from the frame's size, not body.w / body.h; only the rear one scaled.
    const float bx = car->body->x(), by = car->body->y();
    const float rear = t.wheel.w * t.wheel.rwscale.value_or(1);
    EXPECT_FLOAT_EQ(car->rearWheel->x(), bx + t.rwdist);
    EXPECT_FLOAT_EQ(car->rearWheel->y(), by + frame.h + t.rwy);
    EXPECT_FLOAT_EQ(car->frontWheel->x(), bx + frame.w - t.fwdist);
    EXPECT_FLOAT_EQ(car->frontWheel->y(), by + frame.h + t.fwy);
    EXPECT_FLOAT_EQ(car->rearWheel->width(), rear);
    EXPECT_FLOAT_EQ(car->frontWheel->width(), t.wheel.w);
    EXPECT_NEAR(car->rearBody().mass(), discMass(t.wheel.density, rear), 1e-3 * car->rearBody().mass());
    EXPECT_NEAR(car->frontBody().mass(), discMass(t.wheel.density, t.wheel.w), 1e-3 * car->frontBody().mass());
    EXPECT_EQ(tagOf(car->rearWheel.get()), "wheel1");
    EXPECT_EQ(tagOf(car->frontWheel.get()), "wheel2");
    EXPECT_FLOAT_EQ(car->rearBody().angularDamping(), t.angularDamping);

    // Draw order: behind the body, the rear wheel backmost, unless the tuning brings them forward.
    const int iBody = car->indexOf(car->body.get()), iRear = car->indexOf(car->rearWheel.get()),
              iFront = car->indexOf(car->frontWheel.get());
    if (std::string(spec.game) != "racing" && t.wheelsToFront.value_or(false)) {
      EXPECT_LT(iBody, iRear);
      EXPECT_LT(iRear, iFront);
    } else {
      EXPECT_LT(iRear, iFront);
      EXPECT_LT(iFront, iBody);
    }

    // The suspension.
    if (!spec.sprung) {
      EXPECT_EQ(car->rearWheelJoint.type(), "pivot");
      EXPECT_EQ(car->rearWheelJoint.bodyA(), car->bodyBody());
      EXPECT_FALSE(car->fspring);
    } else {
      for (const auto& [rod, wheel, piston, pivot] :
           {std::tuple{car->fspring, car->frontWheel, car->frontSpringJoint, car->frontWheelJoint},
            std::tuple{car->bspring, car->rearWheel, car->rearSpringJoint, car->rearWheelJoint}}) {
        ASSERT_TRUE(rod);
        EXPECT_FALSE(rod->isVisible());
        EXPECT_FLOAT_EQ(rod->width(), 5);
        EXPECT_FLOAT_EQ(rod->height(), t.sprinhh);
        EXPECT_FLOAT_EQ(rod->x(), wheel->x() - 3);
        EXPECT_FLOAT_EQ(rod->y(), wheel->y() - 12 - (rodsHigher ? t.sprinhh / 2 : 0));
        EXPECT_EQ(piston.type(), "piston");
        EXPECT_EQ(piston.bodyA(), car->bodyBody());
        EXPECT_TRUE(piston.isLimitEnabled());
        EXPECT_FLOAT_EQ(piston.lowerLimit(), 0);
        EXPECT_NEAR(piston.upperLimit(), t.sh, 1e-4);
        EXPECT_TRUE(piston.isMotorEnabled());
        EXPECT_NEAR(piston.motorSpeed(), t.ms, 1e-3);
        // Both rods take the rear wheel's mass.
        const float force = (car->bodyBody().mass() + car->rearBody().mass() / 10) * kPistonFactor.at(spec.game);
        EXPECT_NEAR(piston.maxMotorForce(), force, 1e-3 * force);
        EXPECT_EQ(pivot.type(), "pivot");
        EXPECT_EQ(pivot.bodyA(), world().bodyOf(rod));
      }
    }

    // The ground sensor of the hill and monster cars.
    const bool sensed = std::string(spec.game) == "hill" || std::string(spec.game) == "monster";
    ASSERT_EQ(bool(car->groundSensor), sensed);
    if (sensed) {
      EXPECT_FALSE(car->groundSensor->isVisible());
      EXPECT_FLOAT_EQ(car->groundSensor->x(), bx);
      EXPECT_FLOAT_EQ(car->groundSensor->y(), by);
      EXPECT_FLOAT_EQ(car->groundSensor->width(), frame.w);
      EXPECT_FLOAT_EQ(car->groundSensor->height(), frame.h);
      EXPECT_TRUE(world().bodyOf(car->groundSensor).isSensor());
      EXPECT_TRUE(tagOf(car->groundSensor.get()).empty());
      EXPECT_TRUE(car->onGround());
    }

    // Only the Dolphin has a wheelbase: in front of the wheels and the body, a sensor.
    ASSERT_EQ(bool(car->wheelbase), spec.name == "Dolphin");
    if (car->wheelbase) {
      EXPECT_FLOAT_EQ(car->wheelbase->x(), bx + 1);
      EXPECT_FLOAT_EQ(car->wheelbase->y(), by + 50);
      EXPECT_FLOAT_EQ(car->wheelbase->width(), 140);
      EXPECT_FLOAT_EQ(car->wheelbase->height(), 27);
      EXPECT_GT(car->indexOf(car->wheelbase.get()), iFront);
      EXPECT_TRUE(world().bodyOf(car->wheelbase).isSensor());
      EXPECT_EQ(car->wheelbaseJoint.type(), "weld");
    }

    // Drive state.
    EXPECT_EQ(car->dir, 1);
    EXPECT_EQ(car->driveImpulse(), t.minSpeed);
    EXPECT_EQ(car->speedMultiplier(), 1);
    EXPECT_TRUE(car->controlsEnabled());
    EXPECT_FALSE(car->inAir());
    EXPECT_TRUE(G().sound_controls->isBound("engine"));
    car->clean();
    car->removeSelf();
  }
}

TEST_F(CarBuildTest, HillDolphinBuiltUnsprungAlsoGetsItsWheelbase) {
  const CarPtr car = build(HillCar::carClass(), "Dolphin", 300, 500, false);
  ASSERT_TRUE(car);
  EXPECT_TRUE(car->wheelbase);
  EXPECT_EQ(car->rearWheelJoint.bodyA(), car->bodyBody());
}

TEST_F(CarBuildTest, ANameTheTableLacksIsLoggedAndBuildsTheFallback) {
  struct Case {
    const CarClass* cls;
    const char* asked;
    const char* built;
  };
  for (const Case& c : {Case{&racingCarClass(), "", "Car2"}, Case{&racingCarClass(), "Car9", "Car2"},
                        Case{&HillCar::carClass(), "Car1", "Bee"}, Case{&MonsterCar::carClass(), "pig", "Beetle"},
                        Case{&SpeedCar::carClass(), "Bee", "bear"}}) {
    SCOPED_TRACE(c.asked);
    testing::internal::CaptureStderr();
    const CarPtr car = build(*c.cls, c.asked, 300, 500, true);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(car);
    EXPECT_EQ(car->carName(), c.built);
    EXPECT_NE(log.find(std::string("\"") + c.asked + "\""), std::string::npos) << log;
    car->clean();
    car->removeSelf();
  }
}

// --- faces on the virtual clock --------------------------------------------------------------------

using CarFacesTest = CarTest;

TEST_F(CarFacesTest, AFreshCarShowsTheFirstFrameOfNormal) {
  for (const CarSpec& spec : allCars()) {
    SCOPED_TRACE(traceOf(spec));
    const CarPtr car = build(spec, 300, 500);
    ASSERT_TRUE(car);
    EXPECT_EQ(car->body->sequence(), "normal");
    EXPECT_TRUE(car->body->isPlaying());
    EXPECT_EQ(car->body->sheetFrame(), std::string(spec.game) == "speed" ? 3 : 2);
    car->clean();
    car->removeSelf();
  }
}

TEST_F(CarFacesTest, SequencesPlayOnTheClockAndRestartWhenAskedAgain) {
  world().pause();  // faces only: the cars hang where they are built
  const CarPtr bee = build(HillCar::carClass(), "Bee", 100, 300, true);
  const CarPtr bear = build(SpeedCar::carClass(), "bear", 400, 300, true);
  const CarPtr deer = build(SpeedCar::carClass(), "deer", 600, 300, true);
  ASSERT_TRUE(bee && bear && deer);

  // "hit": frame 1 for 16 of 17 shares of 1500 ms (about 1412 ms), then frame 2 for good.
  bee->makeExpression("hit");
  const double t0 = rt->now();
  ASSERT_TRUE(runUntil([&] { return bee->body->sheetFrame() != 1; }, 200));
  EXPECT_NEAR(rt->now() - t0, 1500.0 * 16 / 17, 2 * engine::Runtime::kFrameMs);
  frames(120);
  EXPECT_EQ(bee->body->sheetFrame(), 2);

  // Asked again while it shows, a sequence starts over from its first frame.
  bee->makeExpression("hit");
  frames(30);
  EXPECT_EQ(bee->body->sheetFrame(), 1);

  // A speed car's "normal": frame 5 for about 119 ms in every 2500 ms.
  int five = 0;
  for (int i = 0; i < 150; ++i) {  // 2500 ms
    rt->step();
    five += bear->body->sheetFrame() == 5;
  }
  EXPECT_NEAR(five * engine::Runtime::kFrameMs, 2500.0 / 21, 2 * engine::Runtime::kFrameMs);

  // "speed": the bear shows 6 then 1, the others 1 then 6.
  for (const auto& [car, first, second] : {std::tuple{bear, 6, 1}, std::tuple{deer, 1, 6}}) {
    car->makeExpression("speed");
    rt->step();
    EXPECT_EQ(car->body->sheetFrame(), first) << car->carName();
    frames(45);
    EXPECT_EQ(car->body->sheetFrame(), second) << car->carName();
  }
  // "jump": each frame 750 ms, staying on the second.
  bee->makeExpression("jump");
  rt->step();
  EXPECT_EQ(bee->body->sheetFrame(), 2);
  frames(50);
  EXPECT_EQ(bee->body->sheetFrame(), 1);
  frames(100);
  EXPECT_EQ(bee->body->sheetFrame(), 1);

  for (const CarPtr& c : {bee, bear, deer}) c->clean();
}

}  // namespace
}  // namespace cartest
