// Contacts by class on real Box2D (level objects made before and after the car, so the world
// reports the pairs in both orders): coins by the body or, on the monster car, by a wheel too;
// big coins by the body only; obstacle sound and touch; landing with body and wheel at once; slow
// zones entered twice and left once; knock-aways; the end flag and its bar in one step; and the
// finish timeline with clean during it.
#include <gtest/gtest.h>

#include "app/fixtures/racing_car_fixture.h"

namespace cartest {
namespace {

class CarContactsTest : public CarTest {
 protected:
  // Builds the car at (300, 400) and records its events. Without gravity nothing moves unless a
  // test moves it (a car's clean puts gravity back, so it is switched off for every car).
  CarPtr make(const CarClass& cls, const std::string& name, bool sprung = true) {
    world().setGravity(0, 0);
    CarPtr car = build(cls, name, 300, 400, sprung);
    record(car);
    return car;
  }
  // A small box under a wheel's lowest point, below the body's outline.
  Point underWheel(const engine::DisplayObjectPtr& wheel) {
    return {wheel->x() - 4, wheel->y() + wheel->height() / 2 - 3};
  }
  Point bodyMiddle(const CarPtr& car) {
    return {car->body->x() + car->body->width() / 2 - 4, car->body->y() + car->body->height() * 0.6f};
  }
};

// Each case makes its level objects either before or after the car.
struct Order {
  bool objectsFirst;
};
const Order kOrders[] = {{true}, {false}};

TEST_F(CarContactsTest, CoinsAreTakenByTheBodyOrOnTheMonsterAlsoByAWheel) {
  struct Case {
    const CarClass* cls;
    const char* name;
    bool sprung;
    const char* part;  // "body", "rear", "front"
    const char* tag;
    bool taken;
  };
  const Case cases[] = {
      {&racingCarClass(), "Car1", false, "body", "coin", true},
      {&racingCarClass(), "Car1", false, "rear", "coin", false},
      {&racingCarClass(), "Car1", false, "body", "bcoin", true},
      {&SpeedCar::carClass(), "skunk", true, "front", "coin", false},
      {&HillCar::carClass(), "Bee", true, "front", "coin", false},
      {&MonsterCar::carClass(), "Pig", true, "front", "coin", true},
      {&MonsterCar::carClass(), "Pig", true, "rear", "coin", true},
      {&MonsterCar::carClass(), "Pig", true, "rear", "bcoin", false},
      {&MonsterCar::carClass(), "Pig", true, "body", "bcoin", true},
  };
  for (const Order order : kOrders) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " " << c.part << " " << c.tag << (order.objectsFirst ? " (first)" : ""));
      events.clear();
      // Where the part will be: build once to find it, then rebuild in the chosen order.
      CarPtr probeCar = build(*c.cls, c.name, 300, 400, c.sprung);
      const std::string part = c.part;
      const Point at = part == "body" ? bodyMiddle(probeCar)
                                      : underWheel(part == "rear" ? probeCar->rearWheel : probeCar->frontWheel);
      probeCar->clean();
      probeCar->removeSelf();
      rt->step();
      engine::DisplayObjectPtr coin;
      if (order.objectsFirst) coin = object(c.tag, at.x, at.y, 8, 6);
      CarPtr car = make(*c.cls, c.name, c.sprung);
      if (!order.objectsFirst) coin = object(c.tag, at.x, at.y, 8, 6);
      const int coinsHeard = heard("coin"), bigHeard = heard("bigcoin");
      rt->step();
      rt->step();
      const bool big = std::string(c.tag) == "bcoin";
      EXPECT_EQ(coin->isRemoved(), c.taken);
      EXPECT_EQ(count(big ? "onBigCoinColected" : "onCoinColected"), c.taken ? 1 : 0);
      EXPECT_EQ(heard(big ? "bigcoin" : "coin") - (big ? bigHeard : coinsHeard), c.taken ? 1 : 0);
      if (c.taken) {
        EXPECT_FLOAT_EQ(events[0]["x"].get<float>(), at.x);
        EXPECT_FLOAT_EQ(events[0]["y"].get<float>(), at.y);
      }
      // The wheels stay on the car.
      EXPECT_FALSE(car->rearWheel->isRemoved());
      EXPECT_FALSE(car->frontWheel->isRemoved());
      car->clean();
      car->removeSelf();
      if (!coin->isRemoved()) coin->removeSelf();
      rt->step();
    }
  }
}

// Several fixtures of the body over one coin in one step: taken and reported once.
TEST_F(CarContactsTest, ACoinIsTakenOnce) {
  CarPtr car = make(HillCar::carClass(), "Bee");
  auto coin = object(tags::kCoin, car->body->x(), car->body->y(), car->body->width(), car->body->height());
  frames(3);
  EXPECT_TRUE(coin->isRemoved());
  EXPECT_EQ(count("onCoinColected"), 1);
  car->clean();
}

TEST_F(CarContactsTest, ObstaclesSoundWhenTypedAndEndTheJump) {
  for (const Order order : kOrders) {
    for (const bool sounds : {true, false}) {
      SCOPED_TRACE(testing::Message() << (sounds ? "obs" : "silent") << (order.objectsFirst ? " (first)" : ""));
      const Point at{350, 300};
      engine::DisplayObjectPtr obs;
      if (order.objectsFirst) obs = obstacle("stone", at.x, at.y, 20, 20, sounds);
      CarPtr car = make(MonsterCar::carClass(), "Taz");
      car->jump();
      ASSERT_TRUE(car->inAir());
      ASSERT_FALSE(car->canJump());
      car->bodyBody().setLinearVelocity(0, 0);
      for (engine::Body w : {car->rearBody(), car->frontBody()}) w.setLinearVelocity(0, 0);
      if (!order.objectsFirst) obs = obstacle("stone", at.x, at.y, 20, 20, sounds);
      // The obstacle moves onto the body.
      engine::Body ob = world().bodyOf(obs);
      const Point m = bodyMiddle(car);
      const int before = heard("obstacle1");
      ob.setTransform(m.x, m.y, 0);
      rt->step();
      rt->step();
      EXPECT_EQ(heard("obstacle1") - before, sounds ? 1 : 0);
      if (sounds) EXPECT_FLOAT_EQ(probe().plays().back().volume, 0.8f);
      EXPECT_FALSE(car->inAir());
      EXPECT_TRUE(car->canJump());
      EXPECT_FALSE(car->bodyBody().isFixedRotation());
      EXPECT_EQ(car->body->sequence(), "normal");
      car->clean();
      car->removeSelf();
      obs->removeSelf();
      frames(180);  // the obstacle sound does not start again while it plays
    }
  }
}

TEST_F(CarContactsTest, BodyAndWheelLandingTogether) {
  CarPtr car = make(racingCarClass(), "Car3", false);
  car->jump();
  ASSERT_TRUE(car->inAir());
  for (const engine::DisplayObjectPtr& p : car->children())
    if (engine::Body b = world().bodyOf(p)) b.setLinearVelocity(0, 0);
  const int before = heard("jumpend");
  // A ground line through the rear wheel's centre and up through the body's middle.
  const float wy = car->rearWheel->y(), wx = car->rearWheel->x();
  const Point m = bodyMiddle(car);
  ground({{wx - 60, wy}, {wx + 5, wy}, {m.x, m.y}, {m.x + 400, m.y}}, 10);
  rt->step();
  rt->step();
  EXPECT_EQ(heard("jumpend") - before, 1);
  EXPECT_FALSE(car->inAir());
  EXPECT_EQ(car->body->sequence(), "hit");
  car->clean();
}

TEST_F(CarContactsTest, SlowZoneScalesPerWheelAndTheFirstWheelOutRestoresBoth) {
  for (const Order order : kOrders) {
    SCOPED_TRACE(order.objectsFirst ? "objects first" : "car first");
    // Two zones, each small enough for one wheel, waiting far away.
    std::vector<engine::DisplayObjectPtr> zones;
    auto makeZones = [&] {
      for (int i = 0; i < 2; ++i) zones.push_back(object(tags::kSlowZone, -3000 - 100.0f * i, 0, 16, 16));
    };
    if (order.objectsFirst) makeZones();
    CarPtr car = make(racingCarClass(), "Car2", false);
    if (!order.objectsFirst) makeZones();
    // Every part of the car moves alike, so the joints carry nothing between them.
    auto moveAll = [&](float v) {
      for (const engine::DisplayObjectPtr& p : car->children())
        if (engine::Body b = world().bodyOf(p)) b.setLinearVelocity(v, -v);
    };
    auto onto = [&](const engine::DisplayObjectPtr& zone, const engine::DisplayObjectPtr& wheel) {
      world().bodyOf(zone).setTransform(wheel->x() - 8, wheel->y() - 8, 0);
    };
    moveAll(100);
    onto(zones[0], car->rearWheel);
    rt->step();
    EXPECT_FLOAT_EQ(car->speedMultiplier(), 0.8f);
    EXPECT_NEAR(car->bodyBody().linearVelocity().x, 25, 0.01);
    EXPECT_NEAR(car->bodyBody().linearVelocity().y, -25, 0.01);
    EXPECT_FLOAT_EQ(car->frontBody().angularDamping(), 100);
    EXPECT_FLOAT_EQ(car->rearBody().angularDamping(), 100);
    moveAll(25);
    onto(zones[1], car->frontWheel);
    rt->step();
    EXPECT_NEAR(car->bodyBody().linearVelocity().x, 6.25, 0.01);  // 0.25 x 0.25
    // The rear wheel leaves first: both wheels and the multiplier are restored.
    world().bodyOf(zones[0]).setTransform(-3000, 0, 0);
    rt->step();
    EXPECT_FLOAT_EQ(car->speedMultiplier(), 1);
    EXPECT_FLOAT_EQ(car->frontBody().angularDamping(), 3);
    EXPECT_FLOAT_EQ(car->rearBody().angularDamping(), 3);
    car->clean();
    car->removeSelf();
    for (auto& z : zones) z->removeSelf();
    rt->step();
  }
}

TEST_F(CarContactsTest, KnockAwayObstaclesFallOnceAndAreRenamed) {
  struct Case {
    const CarClass* cls;
    const char* car;
    const char* oname;
    bool hasFall;
    const char* after;  // oname after the hit
  };
  const Case cases[] = {
      {&HillCar::carClass(), "Crab", "obs10", true, "obs09x"},  {&HillCar::carClass(), "Crab", "obs09", true, "obs09x"},
      {&HillCar::carClass(), "Crab", "obs01", false, "obs01"},  {&MonsterCar::carClass(), "Mamuth", "obs01", true, "obs01x"},
      {&MonsterCar::carClass(), "Mamuth", "obs09", false, "obs09"},
      {&MonsterCar::carClass(), "Mamuth", "obs01", false, "obs01x"},  // no fall: renamed only
      {&racingCarClass(), "Car4", "obs10", true, "obs10"},      {&SpeedCar::carClass(), "lion", "obs01", true, "obs01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.car << " " << c.oname);
    CarPtr car = make(*c.cls, c.car, c.cls != &racingCarClass());
    const Point m = bodyMiddle(car);
    auto obs = obstacle(c.oname, m.x + 400, m.y, 20, 20, true, "dynamic");
    int falls = 0;
    if (c.hasFall) setFall(*obs, [&falls] { ++falls; });
    world().bodyOf(obs).setTransform(m.x, m.y, 0);
    frames(3);
    const bool knocked = std::string(c.after) != c.oname;
    EXPECT_EQ(dataText(obs.get(), "oname"), c.after);
    EXPECT_EQ(falls, knocked && c.hasFall ? 1 : 0);
    // Touching it again does nothing more.
    world().bodyOf(obs).setTransform(m.x + 400, m.y, 0);
    frames(2);
    world().bodyOf(obs).setTransform(m.x, m.y, 0);
    frames(2);
    EXPECT_EQ(falls, knocked && c.hasFall ? 1 : 0);
    car->clean();
    car->removeSelf();
    obs->removeSelf();
    rt->step();
  }
}

TEST_F(CarContactsTest, TheEndFlagAndItsBarInOneStepEndTheRaceOnce) {
  for (const Order order : kOrders) {
    SCOPED_TRACE(order.objectsFirst ? "objects first" : "car first");
    events.clear();
    const Point at{360, 330};
    std::vector<engine::DisplayObjectPtr> made;
    auto makeFinish = [&] {
      made.push_back(object(tags::kEndFlag, at.x + 400, at.y, 10, 10));
      made.push_back(object(tags::kEndFlag, at.x + 430, at.y - 300, 30, 1000));
      made.push_back(object(tags::kCoin, at.x + 415, at.y, 10, 10));
    };
    if (order.objectsFirst) makeFinish();
    CarPtr car = make(SpeedCar::carClass(), "monkey");
    if (!order.objectsFirst) makeFinish();
    const Point m = bodyMiddle(car);
    // Flag and bar move onto the body at once; a step later, a coin.
    world().bodyOf(made[0]).setTransform(m.x, m.y, 0);
    world().bodyOf(made[1]).setTransform(m.x - 10, m.y - 500, 0);
    rt->step();
    world().bodyOf(made[2]).setTransform(m.x, m.y, 0);
    frames(3);
    EXPECT_EQ(count("onEndReached"), 1);
    EXPECT_EQ(count("onCoinColected"), 0);
    EXPECT_FALSE(made[2]->isRemoved());
    EXPECT_FALSE(car->controlsEnabled());
    EXPECT_FLOAT_EQ(car->rearBody().angularDamping(), 1000000);
    EXPECT_FLOAT_EQ(car->frontBody().angularDamping(), 1000000);
    // From now on the controls do nothing.
    const float impulse = car->driveImpulse();
    car->accelerate();
    car->deaccelerate();
    EXPECT_EQ(car->driveImpulse(), impulse);
    car->clean();
    car->removeSelf();
    for (auto& o : made) o->removeSelf();
    rt->step();
  }
}

class CarFinishTest : public CarTest {};

TEST_F(CarFinishTest, JoyJumpsComeEachSecondThenTheEvent) {
  flatGround(600);
  CarPtr car = build(HillCar::carClass(), "Rhino", 300, 450, true);
  record(car);
  frames(60);
  const float fx = car->body->x() + car->body->width() / 2, fy = car->body->y() + car->body->height() * 0.6f;
  auto flag = object(tags::kEndFlag, fx - 10, fy - 10, 20, 20);
  ASSERT_TRUE(runUntil([&] { return count("onEndReached") == 1; }, 5));
  frames(30);
  const int jumpsBefore = heard("jump");
  const double t0 = rt->now();
  car->jump4joy();
  EXPECT_FLOAT_EQ(world().gravity().y, 19.8f);
  EXPECT_EQ(car->bodyBody().linearVelocity().x, 0);
  std::vector<double> jumps;
  std::vector<std::string> faces;
  for (int i = 0; i < 200; ++i) {
    const int n = heard("jump");
    rt->step();
    if (heard("jump") > n) {
      jumps.push_back(rt->now() - t0);
      faces.push_back(car->body->sequence());
    }
  }
  ASSERT_EQ(jumps.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(jumps[i], 1000.0 * (i + 1), 1e-6);
  EXPECT_EQ(faces, (std::vector<std::string>{"jump", "jump", "jump"}));
  EXPECT_EQ(heard("jump") - jumpsBefore, 3);
  ASSERT_EQ(count("onJumpedForJoy"), 1);
  EXPECT_NEAR(eventTimes.back() - t0, 3000, 1e-6);
  // After the finish the ground no longer changes the face.
  EXPECT_EQ(car->body->sequence(), "jump");
  EXPECT_FLOAT_EQ(world().gravity().y, 19.8f);
  car->clean();
  EXPECT_FLOAT_EQ(world().gravity().y, 9.8f);
  flag->removeSelf();
}

TEST_F(CarFinishTest, CleanDuringTheCelebrationStopsIt) {
  flatGround(600);
  CarPtr car = build(MonsterCar::carClass(), "Crocodile", 300, 450, true);
  record(car);
  frames(30);
  car->jump4joy();
  frames(90);  // one joy jump
  const int jumps = heard("jump");
  car->clean();
  EXPECT_FLOAT_EQ(world().gravity().y, 9.8f);
  frames(240);
  EXPECT_EQ(heard("jump"), jumps);
  EXPECT_EQ(count("onJumpedForJoy"), 0);
  EXPECT_TRUE(car->body->isRemoved());
}

}  // namespace
}  // namespace cartest
