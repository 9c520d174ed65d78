// The drive on real Box2D: the forward ramp and its gate, switching direction, the uncapped
// reverse, slow-zone settling, coasting, the getSpeed cadence, the jump and the roof recovery at
// 141 but not 140 degrees (with the world's run state left as it was), the lion's ramp, the lean
// and its lasting damping, the engine's pitch and volume, and the air righting of the hill and
// monster cars (-889, -3556, k = 4).
#include <gtest/gtest.h>

#include <numbers>

#include "app/fixtures/racing_car_fixture.h"
#include "engine/audio/audio.h"

namespace cartest {
namespace {

class CarDriveTest : public CarTest {
 protected:
  // A car hanging where it is built: the world is paused, so only the car's own calls change
  // velocities (the per-frame step still runs).
  CarPtr hang(const CarClass& cls, const std::string& name, bool sprung) {
    world().pause();
    return build(cls, name, 300, 300, sprung);
  }
  // One accelerate with the front wheel held still, so the gate stays open.
  void pushForward(const CarPtr& car) {
    car->frontBody().setAngularVelocity(0);
    car->rearBody().setAngularVelocity(0);
    car->accelerate();
  }
  void pushBack(const CarPtr& car) {
    car->frontBody().setAngularVelocity(0);
    car->rearBody().setAngularVelocity(0);
    car->deaccelerate();
  }
  // The angular speed (degrees per second) that an angular impulse of 1000 gives this body at rest.
  float angularResponse(engine::Body b) {
    const float w0 = b.angularVelocity();
    b.setAngularVelocity(0);
    b.applyAngularImpulse(1000);
    const float r = b.angularVelocity();
    b.setAngularVelocity(w0);
    return r;
  }
  // Turns every body of the car about the body's origin to `degrees` (cumulative), keeping shape.
  void turnCar(const CarPtr& car, float degrees) {
    engine::Body b = car->bodyBody();
    const Point o = b.position();
    const float delta = degrees - b.angle();
    const float r = delta * std::numbers::pi_v<float> / 180, c = std::cos(r), s = std::sin(r);
    for (const engine::DisplayObjectPtr& part : car->children()) {
      engine::Body pb = world().bodyOf(part);
      if (!pb) continue;
      const Point p = pb.position();
      const Point d{p.x - o.x, p.y - o.y};
      pb.setTransform(o.x + d.x * c - d.y * s, o.y + d.x * s + d.y * c, pb.angle() + delta);
    }
  }
};

TEST_F(CarDriveTest, ForwardRampsUpToMaxSpeedOnBothWheels) {
  const CarPtr car = hang(racingCarClass(), "Car1", false);
  const float respFront = angularResponse(car->frontBody()), respRear = angularResponse(car->rearBody());
  float expected = 200;
  for (int i = 0; i < 70; ++i) {
    pushForward(car);
    expected = std::min(expected + 45, 2900.0f);
    ASSERT_FLOAT_EQ(car->driveImpulse(), expected) << "call " << i;
    if (i == 0) {
      EXPECT_FLOAT_EQ(expected, 245);
      EXPECT_NEAR(car->frontBody().angularVelocity(), 245 * respFront / 1000, 1e-3);
      EXPECT_NEAR(car->rearBody().angularVelocity(), 245 * respRear / 1000, 1e-3);
    }
  }
  EXPECT_FLOAT_EQ(car->driveImpulse(), 2900);
  EXPECT_FLOAT_EQ(car->frontBody().angularDamping(), 3);
  EXPECT_FLOAT_EQ(car->rearBody().angularDamping(), 3.6f);
  car->clean();
}

TEST_F(CarDriveTest, TheGateClosesAtMaxVelocityButTheRestOfAccelerateRuns) {
  const CarPtr car = hang(racingCarClass(), "Car1", false);
  car->deaccelerate();
  car->endAcceleration();
  const float impulse = car->driveImpulse();
  for (const float spin : {1500.0f, 2500.0f}) {
    car->frontBody().setAngularVelocity(spin);
    car->rearBody().setAngularVelocity(100);
    car->rearBody().setAngularDamping(0);
    car->accelerate();
    EXPECT_FLOAT_EQ(car->frontBody().angularVelocity(), spin);
    EXPECT_FLOAT_EQ(car->rearBody().angularVelocity(), 100);
    EXPECT_FLOAT_EQ(car->driveImpulse(), -impulse);  // only the direction turned
    EXPECT_FLOAT_EQ(car->rearBody().angularDamping(), 3.6f);
    EXPECT_FALSE(car->coasting());
    EXPECT_EQ(car->dir, 1);
  }
  car->frontBody().setAngularVelocity(1499);
  car->accelerate();
  EXPECT_FLOAT_EQ(car->driveImpulse(), std::min(-impulse + 45, 2900.0f));
  car->clean();
}

TEST_F(CarDriveTest, SwitchingDirection) {
  const CarPtr car = hang(racingCarClass(), "Car1", false);
  // Reverse after forward: a quarter of the forward impulse, backwards, then one step more.
  for (int i = 0; i < 10; ++i) pushForward(car);
  const float forward = car->driveImpulse();
  EXPECT_FLOAT_EQ(forward, 650);
  pushBack(car);
  EXPECT_FLOAT_EQ(car->driveImpulse(), -(650.0f / 4) - 45);
  EXPECT_EQ(car->dir, -1);
  EXPECT_FLOAT_EQ(car->rearBody().angularDamping(), 3);
  // The reverse has no cap while the wheel turns back slower than 500 degrees per second.
  for (int i = 0; i < 100; ++i) pushBack(car);
  EXPECT_FLOAT_EQ(car->driveImpulse(), -(650.0f / 4) - 45 * 101);
  EXPECT_LT(car->driveImpulse(), -2900);
  const float reverse = car->driveImpulse();
  car->frontBody().setAngularVelocity(-500);
  car->deaccelerate();
  EXPECT_FLOAT_EQ(car->driveImpulse(), reverse);
  // Forward after reverse starts from the reverse's size, capped at maxSpeed.
  pushForward(car);
  EXPECT_FLOAT_EQ(car->driveImpulse(), 2900);
  // Releasing backward starts no coasting; releasing forward does.
  pushBack(car);
  frames(3);
  EXPECT_FALSE(car->coasting());
  car->endAcceleration();
  EXPECT_TRUE(car->coasting());
  car->clean();
}

TEST_F(CarDriveTest, CoastingLowersTheImpulseUntilAtOrBelowMinSpeed) {
  const CarPtr car = hang(racingCarClass(), "Car1", false);
  pushForward(car);
  ASSERT_FLOAT_EQ(car->driveImpulse(), 245);
  car->endAcceleration();
  EXPECT_EQ(car->body->sequence(), "normal");
  const float w = car->frontBody().angularVelocity();
  rt->step();
  EXPECT_FLOAT_EQ(car->driveImpulse(), 215);
  rt->step();
  EXPECT_FLOAT_EQ(car->driveImpulse(), 185);  // below minSpeed by less than speed_dec
  frames(10);
  EXPECT_FLOAT_EQ(car->driveImpulse(), 185);
  EXPECT_FLOAT_EQ(car->frontBody().angularVelocity(), w);  // lowered, never applied
  // The next accelerate starts from it.
  pushForward(car);
  EXPECT_FLOAT_EQ(car->driveImpulse(), 230);
  car->clean();
}

TEST_F(CarDriveTest, SlowZoneSettlesTheRampedImpulse) {
  const CarPtr car = hang(racingCarClass(), "Car1", false);
  // A slow zone over the rear wheel: its contact is reported after the next step.
  world().resume();
  world().setGravity(0, 0);
  object(tags::kSlowZone, car->rearWheel->x() - 40, car->rearWheel->y() - 40, 80, 80);
  rt->step();
  world().pause();
  ASSERT_FLOAT_EQ(car->speedMultiplier(), 0.8f);
  for (int i = 0; i < 200; ++i) pushForward(car);
  EXPECT_NEAR(car->driveImpulse(), 45 * 0.8 / (1 - 0.8), 0.01);  // 180
  car->clean();
}

TEST_F(CarDriveTest, GetSpeedRefreshesOnEveryFifthCall) {
  const CarPtr car = hang(racingCarClass(), "Car2", false);
  car->bodyBody().setLinearVelocity(100, 20);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(car->getSpeed(), 0) << i;
  EXPECT_FLOAT_EQ(car->getSpeed(), 100);
  car->bodyBody().setLinearVelocity(30, 300);
  for (int i = 6; i <= 9; ++i) EXPECT_FLOAT_EQ(car->getSpeed(), 100) << i;
  EXPECT_FLOAT_EQ(car->getSpeed(), 300);  // the larger of the two components
  car->bodyBody().setLinearVelocity(-100, -50);  // left and up
  for (int i = 0; i < 5; ++i) car->getSpeed();
  EXPECT_EQ(car->getSpeed(), 0);
  car->clean();
}

TEST_F(CarDriveTest, JumpFlipsARoofedCarAndOtherwiseThrowsItUp) {
  struct Case {
    float rotation;
    bool flips;
  };
  for (const Case c : {Case{141, true}, Case{140, false}, Case{219, true}, Case{220, false}, Case{-180, true},
                       Case{540, true}, Case{0, false}}) {
    SCOPED_TRACE(c.rotation);
    const CarPtr car = hang(MonsterCar::carClass(), "Beetle", true);
    turnCar(car, c.rotation);
    const Point before = car->bodyBody().position();
    const int jumps = heard("jump");
    const float frontVy = car->frontBody().linearVelocity().y;
    car->jump();
    engine::Body b = car->bodyBody();
    EXPECT_TRUE(car->inAir());
    EXPECT_TRUE(b.isFixedRotation());
    if (c.flips) {
      EXPECT_FLOAT_EQ(b.angle(), 0);
      EXPECT_FLOAT_EQ(b.position().x, before.x);
      EXPECT_FLOAT_EQ(b.position().y, before.y - 250);
      EXPECT_FLOAT_EQ(car->frontBody().linearVelocity().y, frontVy);  // only the body moves
      rt->step();
      EXPECT_EQ(heard("jump"), jumps);
      EXPECT_EQ(car->body->sequence(), "normal");
    } else {
      EXPECT_FLOAT_EQ(b.angle(), c.rotation);
      // 4500 straight up the screen on each wheel, whatever the tilt.
      const float dv = -4500 / car->frontBody().mass() * 30;
      EXPECT_NEAR(car->frontBody().linearVelocity().y - frontVy, dv, 1e-3 * std::fabs(dv));
      EXPECT_NEAR(car->frontBody().linearVelocity().x, 0, 1e-3);
      EXPECT_EQ(b.angularVelocity(), 0);
      EXPECT_EQ(car->body->sequence(), "jump");
      rt->step();
      EXPECT_EQ(heard("jump"), jumps + 1);
      // A second jump in the air does nothing.
      const float vy = car->frontBody().linearVelocity().y;
      car->jump();
      EXPECT_FLOAT_EQ(car->frontBody().linearVelocity().y, vy);
      rt->step();
      EXPECT_EQ(heard("jump"), jumps + 1);
    }
    car->clean();
    car->removeSelf();
  }
}

// The roof recovery leaves the world's run state as it was, paused or running.
TEST_F(CarDriveTest, RoofRecoveryKeepsTheWorldsRunState) {
  for (const bool paused : {true, false}) {
    SCOPED_TRACE(paused ? "paused" : "running");
    const CarPtr car = hang(SpeedCar::carClass(), "deer", true);
    turnCar(car, 180);
    if (!paused) world().resume();
    car->cbreak();
    car->joyJump();  // as at the finish: also with the controls off
    EXPECT_EQ(world().isPaused(), paused);
    EXPECT_FLOAT_EQ(car->bodyBody().angle(), 0);
    EXPECT_FALSE(car->inAir());
    car->clean();
    car->removeSelf();
  }
}

TEST_F(CarDriveTest, TheLionRampsFrom8000By1000To18300) {
  const CarPtr car = hang(SpeedCar::carClass(), "lion", true);
  EXPECT_FLOAT_EQ(car->driveImpulse(), 8000);
  const float resp = angularResponse(car->frontBody());
  pushForward(car);
  EXPECT_FLOAT_EQ(car->driveImpulse(), 9000);
  EXPECT_NEAR(car->frontBody().angularVelocity(), 9000 * resp / 1000, 1e-2);
  for (int i = 0; i < 20; ++i) pushForward(car);
  EXPECT_FLOAT_EQ(car->driveImpulse(), 18300);
  car->frontBody().setAngularVelocity(6000);
  car->accelerate();
  EXPECT_FLOAT_EQ(car->frontBody().angularVelocity(), 6000);
  car->clean();
}

TEST_F(CarDriveTest, LeanPushesTheWheelsAlongTheBodyAndItsDampingLasts) {
  const CarPtr car = hang(SpeedCar::carClass(), "bear", true);
  struct Case {
    float rotation;
    bool forward;
  };
  for (const Case c : {Case{0, true}, Case{0, false}, Case{90, true}, Case{-30, false}}) {
    SCOPED_TRACE(testing::Message() << c.rotation << (c.forward ? " leanf" : " leanb"));
    turnCar(car, c.rotation);
    for (engine::Body b : {car->frontBody(), car->rearBody()}) b.setLinearVelocity(0, 0);
    car->bodyBody().setAngularVelocity(600);
    if (c.forward) car->leanf();
    else car->leanb();
    const float r = c.rotation * std::numbers::pi_v<float> / 180;
    const Point up{std::sin(r), -std::cos(r)};
    const float sign = c.forward ? -1 : 1;  // the front wheel goes down on leanf
    const engine::Point vf = car->frontBody().linearVelocity(), vr = car->rearBody().linearVelocity();
    const float kf = 20 / car->frontBody().mass() * 30, kr = 20 / car->rearBody().mass() * 30;
    EXPECT_NEAR(vf.x, sign * up.x * kf, 1e-3 * kf);
    EXPECT_NEAR(vf.y, sign * up.y * kf, 1e-3 * kf);
    EXPECT_NEAR(vr.x, -sign * up.x * kr, 1e-3 * kr);
    EXPECT_NEAR(vr.y, -sign * up.y * kr, 1e-3 * kr);
    EXPECT_FLOAT_EQ(car->bodyBody().angularDamping(), 50);
  }
  world().resume();
  frames(30);
  EXPECT_FLOAT_EQ(car->bodyBody().angularDamping(), 50);  // nothing resets it
  car->clean();
}

TEST_F(CarDriveTest, EnginePitchAndVolumeFollowTheFrontWheel) {
  struct Case {
    const CarClass* cls;
    const char* name;
    float spin;  // of the front wheel
    float ratio;
  };
  auto& audio = rt->service<engine::Audio>();
  for (const Case c : {Case{&racingCarClass(), "Car1", 1500, 1}, Case{&racingCarClass(), "Car1", -750, 0.5f},
                       Case{&MonsterCar::carClass(), "Pig", 8200.0f / 12, 1}, Case{&MonsterCar::carClass(), "Taz", 8200, 12}}) {
    SCOPED_TRACE(c.name);
    const CarPtr car = hang(*c.cls, c.name, c.cls != &racingCarClass());
    float spin = 0;
    for (int i = 0; i < 40; ++i) {
      car->frontBody().setAngularVelocity(c.spin);
      rt->step();
      spin += (c.ratio - spin) / 30;
    }
    EXPECT_NEAR(car->engineSpin(), spin, 1e-4 * c.ratio);
    const engine::AudioEvent* play = probe().lastPlayOn(3);
    ASSERT_TRUE(play);
    EXPECT_EQ(play->loops, -1);
    EXPECT_NE(play->path.find(car->tuning().sound), std::string::npos) << play->path;
    EXPECT_NEAR(play->pitch, 0.8 + spin / 1.5, 1e-3);
    EXPECT_NEAR(audio.volume(3), std::min(0.2f + spin, 0.8f) * 0.55f, 1e-4);
    car->clean();
    EXPECT_FALSE(audio.isChannelActive(3));
    car->removeSelf();
  }
}

// A slide takes the wheels' grip for 1500 ms; started again, it lasts 1500 ms from then, whatever
// the timer of the one before it would have said.
TEST_F(CarDriveTest, ASlideStartedAgainLastsItsOwnFullTime) {
  flatGround();
  const CarPtr car = build(racingCarClass(), "Car2", 300, 450, false);
  frames(90);  // settled on its wheels
  // Spun wheels carry a gripping car forward and leave a sliding one where it stands.
  auto moves = [&] {
    for (engine::Body b : {car->bodyBody(), car->rearBody(), car->frontBody()}) b.setLinearVelocity(0, 0);
    const float x0 = car->body->x();
    for (int i = 0; i < 10; ++i) {
      car->rearBody().setAngularVelocity(1500);
      car->frontBody().setAngularVelocity(1500);
      rt->step();
    }
    return car->body->x() - x0 > 5;
  };
  EXPECT_TRUE(moves()) << "grip before any slide";
  car->slide_start();
  EXPECT_FALSE(moves()) << "sliding";
  rt->advance(1000);
  car->slide_start();
  rt->advance(700);  // past the first slide's end
  EXPECT_FALSE(moves()) << "the second slide still runs";
  rt->advance(800);  // past the second slide's end
  EXPECT_TRUE(moves()) << "grip again";
  car->clean();
}

// --- air righting --------------------------------------------------------------------------------

class CarRightingTest : public CarDriveTest {
 protected:
  // A car whose sensor touched the ground and left it: built standing on ground, then lifted.
  CarPtr airborne(const CarClass& cls, const std::string& name) {
    world().resume();
    flatGround(600);
    const CarPtr car = build(cls, name, 300, 450, true);
    frames(90);
    for (const engine::DisplayObjectPtr& part : car->children()) {
      engine::Body b = world().bodyOf(part);
      if (b) b.setTransform(b.position().x, b.position().y - 400, b.angle());
    }
    rt->step();
    EXPECT_FALSE(car->onGround());
    world().pause();
    return car;
  }
  // The angular and the body's vertical velocity change of one righting frame at `degrees`,
  // starting from spin `w0`; the angular one in the units of an angular impulse on the body.
  struct Push {
    float angular, w;  // impulse-equivalent, and the angular velocity after the frame
    float vy;          // change of the body's vertical velocity, units per second
  };
  Push rightingAt(const CarPtr& car, float degrees, float w0) {
    turnCar(car, degrees);
    engine::Body b = car->bodyBody();
    const float resp = angularResponse(b);
    b.setAngularVelocity(w0);
    b.setLinearVelocity(0, 0);
    rt->step();
    const float w = b.angularVelocity();
    return {(w - (std::fabs(degrees) > 70 ? 0 : w0)) / resp * 1000, w, b.linearVelocity().y};
  }
  // The turn a linear impulse (0, j) at the righting point adds, in angular impulse units.
  float leverOf(const CarPtr& car, float degrees, float j) {
    const float k = degrees / 90, r = degrees * std::numbers::pi_v<float> / 180;
    const float back = car->body->width() / 4 * std::fabs(k) / 30;  // metres along the body's -x
    const float rx = -back * std::cos(r);
    return rx * j * 180 / std::numbers::pi_v<float>;
  }
};

TEST_F(CarRightingTest, ImpulsesFollowTheTiltInQuarterTurns) {
  struct Case {
    const CarClass* cls;
    const char* name;
    float degrees;
    float turn, lift;  // per unit of k
  };
  for (const Case c : {Case{&HillCar::carClass(), "Bee", 80, 1000, 0.4f}, Case{&MonsterCar::carClass(), "Pig", 80, 4000, 1},
                       Case{&HillCar::carClass(), "Crab", -45, 1000, 0.4f},
                       Case{&HillCar::carClass(), "Rhino", 360, 1000, 0.4f}}) {
    SCOPED_TRACE(testing::Message() << c.name << " at " << c.degrees);
    const CarPtr car = airborne(*c.cls, c.name);
    const float k = c.degrees / 90;
    const Push p = rightingAt(car, c.degrees, 50);
    const float expected = -c.turn * k + leverOf(car, c.degrees, c.lift * k);
    EXPECT_NEAR(p.angular, expected, 0.01f * std::fabs(expected));
    EXPECT_NEAR(p.vy, c.lift * k / car->bodyBody().mass() * 30, 1e-3);
    if (c.degrees == 80) EXPECT_NEAR(-c.turn * k, c.turn == 1000 ? -888.9f : -3555.6f, 0.1f);
    car->clean();
    car->removeSelf();
    track->removeChildren();
  }
}

TEST_F(CarRightingTest, SpinStopsBeyond70DegreesOnly) {
  const CarPtr car = airborne(HillCar::carClass(), "Dolphin");
  const float k70 = 70.0f / 90;
  Push p = rightingAt(car, 70, 300);
  // At exactly 70 the spin goes on, changed only by the righting.
  EXPECT_NEAR(p.angular, -1000 * k70 + leverOf(car, 70, 0.4f * k70), 10);
  // Beyond it the spin is stopped first, then the righting pushes.
  const float k71 = -71.0f / 90;
  p = rightingAt(car, -71, 300);
  EXPECT_NEAR(p.angular, -1000 * k71 + leverOf(car, -71, 0.4f * k71), 10);
  EXPECT_GT(p.w, 0);
  car->clean();
}

TEST_F(CarRightingTest, NothingRightsOnTheGround) {
  flatGround(600);
  const CarPtr car = build(HillCar::carClass(), "Bee", 300, 450, true);
  frames(90);
  EXPECT_TRUE(car->onGround());
  world().pause();
  engine::Body b = car->bodyBody();
  b.setAngularVelocity(123);
  rt->step();
  EXPECT_FLOAT_EQ(b.angularVelocity(), 123);
  car->clean();
}

}  // namespace
}  // namespace cartest
