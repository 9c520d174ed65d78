// Physics: Box2D bound to display objects, in content units and degrees, with contact events
// counted per fixture pair and body changes kept out of Box2D's step.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/display/group.h"
#include "engine/physics/physics_world.h"
#include "support/headless.h"

using namespace engine;

namespace {

// Drives a runtime without graphics one frame at a time and checks what the physics world does to
// bodies, joints and the display objects they move. A test puts named objects on the stage, gives
// them bodies through the helpers, starts the world, steps whole frames and then compares the
// body's state with the object's. The helpers look the world up through the current runtime, so
// after restart() they act on the new world, while handles and references from the old one must no
// longer be used. Listeners run inside those frames and mostly write to local counters that are
// checked afterwards.
class Physics : public ::testing::Test {
 protected:
  std::unique_ptr<Runtime> rt = std::make_unique<Runtime>(RuntimeOptions{.graphics = false});
  PhysicsWorld& world() { return rt->service<PhysicsWorld>(); }
  // A fresh runtime (and world) for the next case of a table.
  PhysicsWorld& restart() {
    // Resetting first destroys the old runtime before the next one is built; assigning over it
    // directly would have both exist for a moment. References from an earlier world() call dangle
    // from here on, so table tests take the reference that this method returns.
    rt.reset();
    rt = std::make_unique<Runtime>(RuntimeOptions{.graphics = false});
    return world();
  }

  DisplayObjectPtr object(float x, float y, const std::string& name) {
    auto o = std::make_shared<DisplayObject>();
    o->setPosition(x, y);
    // nameOf() reads this key back, which lets contact tests compare names instead of pointers.
    o->data()["myName"] = name;
    rt->stage().insert(o);
    return o;
  }

  // A static chain from x0 to x1 at height y (plus bumps), made of `edges` edges.
  Body ground(float y, float x0, float x1, int edges, float bump = 0, bool leftToRight = true) {
    std::vector<Point> pts;
    // Runs to `edges` inclusive, so there is one more point than edges: ground(400, 0, 1000, 10)
    // gives 11 points, 100 units apart. `edges` must be at least 1, as 0 would divide zero by zero
    // and yield NaN.
    for (int i = 0; i <= edges; ++i) {
      const float x = x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(edges);
      // The sine takes x / 40 as radians, so one wave is about 251 units long and `bump` is its
      // height; with 0 the ground is flat.
      pts.push_back({x, y + bump * std::sin(x / 40.0f)});
    }
    // Point order decides which side of the chain is solid. With y pointing down, left to right
    // holds up what falls from above, and the reversed order lets it through.
    if (!leftToRight) std::reverse(pts.begin(), pts.end());
    FixtureDef f = FixtureDef::chain(pts);
    f.bounce = 0;
    // The ground's object sits at 0,0, so the chain's local points are content coordinates as they
    // stand.
    return world().addBody(object(0, 0, "ground"), {.type = "static", .fixtures = {f}});
  }

  Body box(const DisplayObjectPtr& o, float w, float h, const std::string& type = "dynamic") {
    FixtureDef f = FixtureDef::rectangle(w, h);
    // No bounce, so a landed box settles at once and tests can expect a resting height after a
    // fixed number of frames.
    f.bounce = 0;
    return world().addBody(o, {.type = type, .fixtures = {f}});
  }

  void frames(int n) {
    // A frame advances the world by 1/60 s, so 60 frames are one simulated second; the expected
    // values in the tests are worked out from that.
    for (int i = 0; i < n; ++i) rt->step();
  }
};

// An event's object pointer can be null, which gives "(freed)"; an object without a name gives
// "?". Either way a log or comparison gets a string and nothing is dereferenced.
std::string nameOf(const DisplayObjectPtr& o) { return o ? o->data().value("myName", "?") : "(freed)"; }

}  // namespace

// ---- grounds, units and angles ----

TEST_F(Physics, BoxComesToRestOnTopOfAChainLaidLeftToRightAndFallsThroughOneLaidBackwards) {
  struct Case {
    bool leftToRight;
    bool rests;
  } cases[] = {{true, true}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.leftToRight ? "left to right" : "right to left");
    PhysicsWorld& w = restart();
    w.start();
    ground(400, 0, 1000, 10, 0, c.leftToRight);
    auto o = object(500, 300, "box");
    Body b = box(o, 40, 40);
    ASSERT_TRUE(b);
    // The box's lower edge starts at 320, 80 units or 2.67 m above the ground, and takes about
    // 0.74 s to land. The rest of the 3 s lets it settle and fall asleep; without ground it is far
    // below 600 by then.
    frames(180);
    if (c.rests) {
      // 40-unit box: its centre 20 units above the ground, give or take Box2D's skins.
      EXPECT_NEAR(o->y(), 380, 1.0);
      EXPECT_NEAR(o->rotation(), 0, 0.5);
      EXPECT_NEAR(o->x(), 500, 0.5);
      EXPECT_FALSE(b.isAwake()) << "a box at rest falls asleep";
      EXPECT_TRUE(std::isinf(w.nextDueMs())) << "a world at rest lets the loop idle";
    } else {
      EXPECT_GT(o->y(), 600);
      EXPECT_EQ(w.nextDueMs(), 0) << "a falling body keeps the loop live";
    }
  }
}

TEST_F(Physics, UnitsRoundTripBetweenContentUnitsDegreesAndBox2D) {
  // Without gravity a velocity stays as it was set, so each distance below is simply speed times
  // time.
  world().setGravity(0, 0);
  world().start();
  auto fresh = [&](float x, float y) {  // apart, so earlier boxes never touch later ones
    auto o = object(x, y, "box");
    return std::make_pair(o, box(o, 30, 30));  // 1 m², density 1: 1 kg, inertia 1/6 kg·m²
  };
  {
    auto [o, b] = fresh(100, 100);
    // At 30 units to the metre the box is 1 m by 1 m, which makes the later impulse and force sums
    // come out in whole numbers.
    EXPECT_NEAR(b.mass(), 1.0f, 1e-4);
    b.setLinearVelocity(300, -150);
    EXPECT_NEAR(b.linearVelocity().x, 300, 1e-3);
    EXPECT_NEAR(b.linearVelocity().y, -150, 1e-3);
    frames(1);
    EXPECT_NEAR(o->x(), 105, 1e-3) << "300 units/s moves 5 units in a frame";
    EXPECT_NEAR(o->y(), 97.5, 1e-3);
  }
  {
    auto [o, b] = fresh(100, 300);
    b.setAngularVelocity(90);
    EXPECT_NEAR(b.angularVelocity(), 90, 1e-3);
    frames(60);
    EXPECT_NEAR(o->rotation(), 90, 0.01) << "90 degrees per second, clockwise";
  }
  {
    auto [o, b] = fresh(100, 500);
    b.applyLinearImpulseToCenter(1, 0);  // N·s unchanged: 1 m/s on 1 kg
    EXPECT_NEAR(b.linearVelocity().x, 30, 1e-3);
    // A square of side 1 m and mass 1 kg has inertia (1 + 1) / 12 = 1/6, which is where the
    // divisor comes from.
    b.applyAngularImpulse(10);  // degree units: 10 / (1/6) = 60 degrees per second
    EXPECT_NEAR(b.angularVelocity(), 60, 1e-2);
  }
  {
    auto [o, b] = fresh(100, 700);
    b.applyForceToCenter(60, 0);  // N unchanged: 60 N on 1 kg for 1/60 s is 1 m/s
    frames(1);
    EXPECT_NEAR(b.linearVelocity().x, 30, 1e-3);
  }
  {
    auto [o, b] = fresh(100, 900);
    // Outside a step the move reaches the display object at once; no frame is run before the
    // checks below.
    b.setTransform(200, 150, 90);
    EXPECT_NEAR(o->x(), 200, 1e-3);
    EXPECT_NEAR(o->rotation(), 90, 1e-3);
    // Clockwise on screen: the body's x axis now points down, as the display object's does.
    const Point p = b.worldPoint({30, 0});
    // The same local point goes through the body and through the display object, and both must
    // agree. Turned 90 degrees with y down, (30, 0) becomes (0, 30), so from (200, 150) it lands
    // on (200, 180).
    const Point q = o->localToContent({30, 0});
    EXPECT_NEAR(p.x, 200, 1e-3);
    EXPECT_NEAR(p.y, 180, 1e-3);
    EXPECT_NEAR(p.x, q.x, 1e-3);
    EXPECT_NEAR(p.y, q.y, 1e-3);
    const Point back = b.localPoint(p);
    EXPECT_NEAR(back.x, 30, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
  }
}

TEST_F(Physics, AnglesStayCumulativePastAFullTurn) {
  world().setGravity(0, 0);
  world().start();
  for (float speed : {360.0f, -360.0f}) {
    auto o = object(300, 300, "spinner");
    Body b = box(o, 30, 30);
    b.setAngularVelocity(speed);
    frames(150);  // 2.5 s
    // 360 degrees per second for 2.5 s is 900 degrees. An angle wrapped to one turn would read 180
    // here, and the object's rotation would jump whenever the body passed a full turn.
    EXPECT_NEAR(b.angle(), speed * 2.5f, 0.5f);
    EXPECT_NEAR(o->rotation(), b.angle(), 1e-3);
    b.setTransform(300, 300, 400);
    // The same rule holds for an angle that is set directly: 400 must not come back as 40.
    EXPECT_NEAR(b.angle(), 400, 1e-3);
    EXPECT_NEAR(o->rotation(), 400, 1e-3);
    // The next pass puts its box at the same place, so a body left here would overlap it and
    // disturb its spin.
    b.remove();
  }
}

// ---- shapes ----

TEST_F(Physics, InvalidShapesAreRejectedWithTheirNameAndNothingIsMade) {
  world().start();
  auto poly = [](std::string name, std::vector<Point> pts) {
    FixtureDef f = FixtureDef::polygon(std::move(pts));
    f.name = std::move(name);
    return f;
  };
  std::vector<Point> nine;
  // The points lie on a circle of radius 20, 0.7 radians apart. The last is at 5.6 radians, short
  // of a full turn, so all nine are distinct and only their number, above Box2D's limit of eight,
  // is wrong.
  for (int i = 0; i < 9; ++i) nine.push_back({20 * std::cos(i * 0.7f), 20 * std::sin(i * 0.7f)});
  // The two points are so close that they count as one, and a chain needs an edge between distinct
  // points.
  FixtureDef shortChain = FixtureDef::chain({{0, 0}, {0.1f, 0}});
  shortChain.name = "curb";
  FixtureDef flatBox = FixtureDef::rectangle(0, 10);
  flatBox.name = "plank";
  FixtureDef endless = FixtureDef::circle(INFINITY);
  endless.name = "sun";
  // `want` holds only the start of the expected message, so the wording after it can change. The
  // "far" case shows that finite coordinates are refused too when they are too large.
  struct Case {
    FixtureDef fixture;
    std::string want;
  } cases[] = {
      {poly("wing", {{0, 0}, {10, 0}}), "fixture 1 (polygon \"wing\"): 2 points"},
      {poly("star", nine), "fixture 1 (polygon \"star\"): 9 points"},
      {poly("stick", {{0, 0}, {10, 10}, {20, 20}}), "fixture 1 (polygon \"stick\"): its points collapse"},
      {poly("dot", {{5, 5}, {5, 5}, {5.01f, 5}, {5, 5.01f}}), "fixture 1 (polygon \"dot\"): its points collapse"},
      {shortChain, "fixture 1 (chain \"curb\"): 1 distinct points"},
      {flatBox, "fixture 1 (rectangle \"plank\")"},
      {poly("far", {{0, 0}, {2e7f, 0}, {0, 10}}), "fixture 1 (polygon \"far\"): a size or point is not a finite"},
      {poly("lost", {{0, 0}, {NAN, 0}, {0, 10}}), "fixture 1 (polygon \"lost\"): a size or point is not a finite"},
      {endless, "fixture 1 (circle \"sun\"): a size or point is not a finite"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    auto o = object(100, 100, "part");
    std::string error;
    // The valid circle comes first, at index 0, which is why the messages say "fixture 1". It also
    // shows that one bad fixture refuses the whole body: the good circle must not stay behind as a
    // body of its own.
    Body b = world().addBody(o, {.fixtures = {FixtureDef::circle(5), c.fixture}}, &error);
    EXPECT_FALSE(b);
    EXPECT_NE(error.find(c.want), std::string::npos) << error;
    EXPECT_FALSE(world().bodyOf(o));
    EXPECT_EQ(world().bodyCount(), 0u);
  }
  // A shape table entry names itself too; a concave outline is taken as its hull.
  auto o = object(100, 100, "part");
  std::string error;
  EXPECT_FALSE(world().addBody(o, "dynamic", Record::parse(R"([{"shape": [0,0, 10,0, 20,0], "name": "flat"}])"), {},
                             &error));
  EXPECT_NE(error.find("polygon \"flat\""), std::string::npos) << error;
  // Three numbers make one full point and an x without a y.
  EXPECT_FALSE(world().addBody(o, "dynamic", Record::parse(R"([{"shape": [0,0, 10]}])"), {}, &error));
  EXPECT_NE(error.find("entry 0"), std::string::npos) << error;
  // Numbers beyond float's range are refused where they are read (a cast would be undefined).
  for (const char* table : {R"([{"shape": [0,0, 20,0, 1e43,15]}])", R"([{"radius": 1e300}])",
                            R"([{"radius": 5, "density": -1e40}])"}) {
    EXPECT_FALSE(world().addBody(o, "dynamic", Record::parse(table), {}, &error)) << table;
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
  }
  // This is the object the refused calls above used, so a failed call must not leave it bound to
  // anything. The point (0, -2) is a notch that the hull drops.
  Body ok = world().addBody(o, "dynamic",
                          Record::parse(R"([{"shape": [-10,-10, 10,-10, 0,-2, 10,10, -10,10], "density": 2},
                                            {"radius": 5, "isSensor": true}])"));
  ASSERT_TRUE(ok);
  // The hull is 20 by 20 units, 400/900 m² at density 2, about 0.889 kg. The circle adds about
  // 0.087 kg at density 1, so a sensor fixture counts towards the mass as well.
  EXPECT_NEAR(ok.mass(), 2 * (20.0f * 20 / 900) + 1 * (3.14159f * 25 / 900), 1e-3) << "hull square + circle";
}

// ---- contacts ----

TEST_F(Physics, SensorWeldedUnderACarNeverLeavesAFineChainWhileDrivingOverIt) {
  world().start();
  world().setIterations(32, 32);
  ground(400, 0, 2000, 1000, 2.0f);  // 1,000 edges of 2 units with gentle bumps
  auto carObj = object(100, 385, "car");
  FixtureDef chassis = FixtureDef::rectangle(60, 20);
  chassis.bounce = 0;
  Body car = world().addBody(carObj, {.fixtures = {chassis}});
  auto footObj = object(100, 395, "foot");
  // The foot's centre is 10 units below the car's and its half height is 6, so it reaches 16 below
  // the car's centre where the chassis reaches 10. With the chassis on the ground, the foot stays
  // about 6 units into it.
  FixtureDef foot = FixtureDef::rectangle(10, 12);
  foot.isSensor = true;
  Body sensor = world().addBody(footObj, {.fixtures = {foot}});
  ASSERT_TRUE(world().addWeldJoint(car, sensor, {.anchor = {100, 395}}));

  int began = 0, ended = 0, endedOnGround = 0;
  sensor.addCollisionListener([&](const ContactEvent& e) {
    EXPECT_EQ(nameOf(e.object), "foot");
    EXPECT_EQ(nameOf(e.other), "ground");
    EXPECT_EQ(e.otherFixture, 0) << "the whole chain is one fixture";
    if (e.phase == "began") ++began;
    if (e.phase == "ended") {
      ++ended;
      // The chain ends at 2000. Stopping the count at 1960 leaves a margin, so the one proper end
      // of contact at the edge is not taken for a dropout on the way.
      if (carObj->x() < 1960) ++endedOnGround;
    }
  });
  bool driving = false;
  rt->addEnterFrameListener([&](double) {
    // Set again each frame because friction would slow the car. The vertical speed is passed
    // through unchanged, or gravity and the bumps would have no effect.
    if (driving) car.setLinearVelocity(240, car.linearVelocity().y);  // 4 units a frame, 2 edges
  });
  frames(30);  // land and settle
  driving = true;
  // From 100 to 2150 at 4 units a frame takes a little over 500 frames; the limit of 1200 only
  // ends the loop if the car gets stuck.
  for (int i = 0; i < 1200 && carObj->x() < 2150; ++i) rt->step();
  EXPECT_GT(carObj->x(), 2100) << "the car drove off the end";
  // The 10-unit foot spans several 2-unit edges and moves on by two each frame, so contacts with
  // single edges come and go constantly. The count stays at 1 only if they are added up per pair
  // of fixtures.
  EXPECT_EQ(began, 1);
  EXPECT_EQ(endedOnGround, 0);
  EXPECT_EQ(ended, 1) << "one ended, when it left the ground";
}

TEST_F(Physics, FilterGroupsAndMasksDecideWhichPartsCollide) {
  // A shared non-zero group decides alone: negative never collides, positive does whatever the
  // masks say. Otherwise each part's mask must admit the other's category, so one refusal is
  // enough. In the third case the lower part has category 2 and the upper part's mask lacks that
  // bit.
  struct Case {
    const char* name;
    CollisionFilter lower, upper;
    bool collide;
  } cases[] = {
      {"same negative group passes through", {.groupIndex = -1}, {.groupIndex = -1}, false},
      {"group 0 collides", {.groupIndex = 0}, {.groupIndex = 0}, true},
      {"mask leaves out the other's category", {.categoryBits = 2}, {.maskBits = 0xFFFF & ~2}, false},
      {"same positive group beats the mask", {.categoryBits = 2, .groupIndex = 3},
       {.maskBits = 0xFFFF & ~2, .groupIndex = 3}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld& w = restart();
    w.start();
    auto chain = FixtureDef::chain({{0, 400}, {1000, 400}});
    w.addBody(object(0, 0, "ground"), {.type = "static", .fixtures = {chain}});
    auto part = [&](float y, const char* name, CollisionFilter f) {
      auto o = object(200, y, name);
      FixtureDef fd = FixtureDef::rectangle(40, 40);
      fd.bounce = 0;
      fd.filter = f;
      w.addBody(o, {.fixtures = {fd}});
      return o;
    };
    auto lower = part(380, "lower", c.lower);
    auto upper = part(250, "upper", c.upper);
    int touches = 0;
    w.addCollisionListener([&](const ContactEvent& e) {
      // Both parts also land on the ground, whichever filter they have, so contacts with it are
      // left out and only the two parts meeting counts.
      if (e.phase == "began" && nameOf(e.object) != "ground" && nameOf(e.other) != "ground") ++touches;
    });
    frames(150);
    EXPECT_NEAR(lower->y(), 380, 1);
    // Both parts are 40 high. Resting on the lower one puts the upper centre 40 above 380, at 340;
    // passing through it puts the upper part on the ground at 380 too.
    EXPECT_NEAR(upper->y(), c.collide ? 340 : 380, 1.5);
    EXPECT_EQ(touches, c.collide ? 1 : 0);
  }
}

TEST_F(Physics, BodyDestroyedFromAContactHandlerIsGoneAfterTheStepAndEndsOnce) {
  enum class How { RemoveInBegan, RemoveObjectInBegan, RemoveInPreSolve };
  struct Case {
    const char* name;
    How how;
  } cases[] = {{"Body::remove in began", How::RemoveInBegan},
               {"removeSelf in began", How::RemoveObjectInBegan},
               {"Body::remove in pre-solve", How::RemoveInPreSolve}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicsWorld& w = restart();
    w.start();
    w.addBody(object(0, 0, "ground"), {.type = "static", .fixtures = {FixtureDef::chain({{0, 400}, {1000, 400}})}});
    auto o = object(300, 300, "ball");
    Body ball = w.addBody(o, {.fixtures = {FixtureDef::circle(10)}});
    std::vector<std::string> log;
    w.addCollisionListener([&](const ContactEvent& e) { log.push_back(e.phase + " " + nameOf(e.object) + "/" + nameOf(e.other)); });
    int selfHeard = 0;
    if (c.how == How::RemoveInPreSolve) {
      // The handle is captured by value, and `mutable` lets the listener call remove() on its own
      // copy. The outer `ball` refers to the same body, which is how the checks after the loop see
      // it gone.
      ball.addPreSolveListener([ball, &w](PreSolveContact&) mutable {
        ball.remove();
        // Ground and ball are both still counted, as the removal waits until Box2D has finished
        // the step.
        EXPECT_EQ(w.bodyCount(), 2u) << "inside the step the body stays";
      });
    } else {
      ball.addCollisionListener([ball, o, &c, &selfHeard](const ContactEvent& e) mutable {
        ++selfHeard;
        if (e.phase != "began") return;
        if (c.how == How::RemoveInBegan) ball.remove();
        else o->removeSelf();
      });
    }
    // Stops after the frame that logs the first event. The checks that follow run without another
    // frame, so the removal must have been carried out before that step() returned.
    for (int i = 0; i < 120 && log.empty(); ++i) rt->step();
    ASSERT_FALSE(log.empty()) << "the ball landed";
    EXPECT_FALSE(ball.isAlive());
    EXPECT_FALSE(w.bodyOf(o));
    EXPECT_EQ(w.bodyCount(), 1u);
    // Further frames would bring out a second "ended" or a late event for the body that is gone.
    frames(30);
    // World-wide events name the pair in the order the bodies were made.
    const std::vector<std::string> want = {"began ground/ball", "ended ground/ball"};
    // Destroying the body still closes the contact, so whoever counts "began" against "ended"
    // comes out even.
    EXPECT_EQ(log, want);
    EXPECT_LE(selfHeard, 1) << "a destroyed body hears nothing more";
  }
}

TEST_F(Physics, ListenerRemovedDuringDispatchGetsNothingMore) {
  world().start();
  ground(400, 0, 1000, 50);
  Body left = box(object(200, 300, "left"), 40, 40);
  Body right = box(object(600, 300, "right"), 40, 40);

  // World listeners: both boxes land in the same step; the first listener drops the second.
  int first = 0, second = 0;
  // Declared before the listeners because the first one captures it by reference, and it gets its
  // value only after that listener is registered. No frame runs in between, so the listener cannot
  // see the 0.
  ListenerId secondId = 0;
  world().addCollisionListener([&](const ContactEvent& e) {
    if (e.phase == "began") ++first;
    // Runs on each event, so from the second one on it passes an id that is already removed, which
    // must do nothing.
    world().removeCollisionListener(secondId);
  });
  secondId = world().addCollisionListener([&](const ContactEvent&) { ++second; });

  // Pre-solve runs many times inside one step: a listener that removes itself and the next one
  // is not called again, even later in that step.
  int once = 0, dropped = 0, control = 0;
  ListenerId onceId = 0, droppedId = 0;
  onceId = left.addPreSolveListener([&](PreSolveContact&) {
    ++once;
    left.removeListener(onceId);
    left.removeListener(droppedId);
  });
  droppedId = left.addPreSolveListener([&](PreSolveContact&) { ++dropped; });
  left.addPreSolveListener([&](PreSolveContact&) { ++control; });

  frames(90);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(dropped, 0);
  // Shows that pre-solve went on firing for this body; otherwise the low counts of the other two
  // could just mean that nothing was called.
  EXPECT_GT(control, 10);
  (void)right;
}

TEST_F(Physics, PreSolveDisablesAContactOrOverridesItsFrictionForThatStepOnly) {
  world().start();
  auto chain = FixtureDef::chain({{0, 400}, {3000, 400}});
  chain.friction = 1;
  world().addBody(object(0, 0, "ground"), {.type = "static", .fixtures = {chain}});

  // Disabled every step: the box falls through, like a one-way platform from below.
  auto ghostObj = object(100, 300, "ghost");
  Body ghost = box(ghostObj, 40, 40);
  // Disabling holds for one step only, so the listener has to repeat it each time it is called.
  ghost.addPreSolveListener([](PreSolveContact& c) { c.setEnabled(false); });

  // Frictionless while the listener is on; the ground's friction comes back once it is gone.
  auto sledObj = object(500, 379, "sled");
  FixtureDef runner = FixtureDef::rectangle(40, 40);
  runner.friction = 1;
  runner.bounce = 0;
  Body sled = world().addBody(sledObj, {.fixtures = {runner}});
  // Starts at a value that no friction has, so the later check for 0 also proves that the listener
  // ran.
  float seenFriction = -1;
  ListenerId slick = sled.addPreSolveListener([&](PreSolveContact& c) {
    c.setFriction(0);
    seenFriction = c.friction();
  });
  frames(30);
  sled.setLinearVelocity(300, 0);
  frames(30);
  // After 60 frames a free fall covers about 147 units, to roughly 447. A box held by the ground
  // would have stopped at 380.
  EXPECT_GT(ghostObj->y(), 420) << "fell through";
  EXPECT_EQ(seenFriction, 0);
  EXPECT_NEAR(sled.linearVelocity().x, 300, 1);
  sled.removeListener(slick);
  // 300 units/s is 10 m/s, and friction 1 under 9.8 m/s² takes about 1.02 s to stop that, so 90
  // frames are enough once the ground's friction is back.
  frames(90);
  EXPECT_NEAR(sled.linearVelocity().x, 0, 1) << "friction 1 stops it within 1.5 s";
}

TEST_F(Physics, ChangesAskedForInsideTheStepAreAppliedAfterItInOrder) {
  world().start();
  ground(400, 0, 1000, 10);
  auto crateObj = object(300, 300, "crate");
  Body crate = box(crateObj, 40, 40);
  DisplayObjectPtr spawned;
  Body made;
  bool asked = false;
  crate.addPreSolveListener([&](PreSolveContact&) {
    // Pre-solve is called again while the contact lasts; without the guard a second call would
    // spawn another object and queue everything twice.
    if (asked) return;
    asked = true;
    spawned = object(700, 100, "spawned");
    made = world().addBody(spawned, {.fixtures = {FixtureDef::circle(10)}});
    // The handle can be used at once though its body is made after the step. The calls wait behind
    // the creation, and order matters: the body is made at (700, 100) and only then moved to (800,
    // 50).
    made.setTransform(800, 50, 30);
    made.setLinearVelocity(0, -60);
    crate.setType("static");
    crate.setTransform(320, 200, 0);
    crate.setSensor(true);
    EXPECT_EQ(crate.type(), "dynamic") << "not while Box2D steps";
    EXPECT_FALSE(crate.isSensor());
    EXPECT_TRUE(made.isAlive());
  });
  for (int i = 0; i < 120 && !asked; ++i) rt->step();
  ASSERT_TRUE(asked);
  // No frame has run since the request, so the queued changes took effect at the end of the same
  // step() call.
  EXPECT_EQ(crate.type(), "static");
  EXPECT_TRUE(crate.isSensor());
  EXPECT_NEAR(crateObj->x(), 320, 1e-3);
  EXPECT_NEAR(crateObj->y(), 200, 1e-3);
  ASSERT_TRUE(made);
  EXPECT_NEAR(spawned->x(), 800, 1e-3);
  EXPECT_NEAR(spawned->rotation(), 30, 1e-3);
  // Still exactly the requested speed, because the change was applied after that step's gravity.
  EXPECT_NEAR(made.linearVelocity().y, -60, 1e-3);
  frames(1);
  // In one frame gravity takes about 4.9 units/s off the 60, so the object rises by roughly 0.9
  // units, to about 49.1.
  EXPECT_LT(spawned->y(), 50) << "its velocity took: it rose";
}

// ---- joints ----

TEST_F(Physics, PivotMotorReachesItsSpeedAndStopsAtItsLimit) {
  struct Case {
    bool limit;
  } cases[] = {{false}, {true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit ? "limited to 0..45" : "free");
    PhysicsWorld& w = restart();
    w.start();
    Body axle = w.addBody(object(300, 300, "axle"), {.type = "static", .fixtures = {FixtureDef::rectangle(4, 4)}});
    auto wheelObj = object(300, 300, "wheel");
    // The wheel is centred on the anchor, so its weight has no lever arm and only the motor turns
    // it.
    Body wheel = w.addBody(wheelObj, {.fixtures = {FixtureDef::circle(20)}});
    Joint j = w.addPivotJoint(axle, wheel,
                              {.anchor = {300, 300}, .motorEnabled = true, .motorSpeed = 180, .maxMotorTorque = 100,
                               .limitEnabled = c.limit, .lowerAngle = 0, .upperAngle = 45});
    ASSERT_TRUE(j);
    EXPECT_EQ(j.type(), "pivot");
    EXPECT_NEAR(j.motorSpeed(), 180, 1e-3);
    // One second at 180 degrees per second is half a turn, and the looser bound of 150 below
    // leaves room for spinning up. With the limit on, 45 degrees is reached after about a quarter
    // of a second.
    frames(60);
    if (c.limit) {
      EXPECT_NEAR(j.angle(), 45, 0.5);
      EXPECT_NEAR(j.speed(), 0, 1);
    } else {
      EXPECT_NEAR(wheel.angularVelocity(), 180, 0.5);
      EXPECT_NEAR(j.speed(), 180, 0.5);
      EXPECT_GT(j.angle(), 150) << "clockwise, as the object turns";
    }
    // The axle is static and unrotated, so the angle between the two bodies equals the wheel's own
    // rotation.
    EXPECT_NEAR(wheelObj->rotation(), j.angle(), 0.01);
    EXPECT_NEAR(wheelObj->x(), 300, 0.01);
  }
}

TEST_F(Physics, PistonStopsAtItsLimitsAlongItsAxis) {
  struct Case {
    Point axis;
    // A pointer to member lets the same checks read x for the horizontal case and y for the
    // vertical one.
    float Point::*coord;
  } cases[] = {{{1, 0}, &Point::x}, {{0, 1}, &Point::y}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis.x ? "horizontal" : "down");
    PhysicsWorld& w = restart();
    w.setGravity(0, 0);
    w.start();
    Body base = w.addBody(object(300, 300, "base"), {.type = "static", .fixtures = {FixtureDef::rectangle(4, 4)}});
    auto sliderObj = object(300, 300, "slider");
    Body slider = w.addBody(sliderObj, {.fixtures = {FixtureDef::rectangle(20, 20)}});
    Joint j = w.addPistonJoint(base, slider,
                               {.anchor = {300, 300}, .axis = c.axis, .motorEnabled = true, .motorSpeed = 200,
                                .maxMotorForce = 1000, .limitEnabled = true, .lowerLimit = -50, .upperLimit = 100});
    ASSERT_TRUE(j);
    // At 200 units/s two seconds would carry the slider 400 units, so a stop at 100 must come from
    // the limit.
    frames(120);
    EXPECT_NEAR(j.translation(), 100, 1);
    EXPECT_NEAR(slider.position().*c.coord, 400, 1);
    j.setMotorSpeed(-200);
    // Half a second at -200 brings the slider from 100 back to about 0, between the limits, so the
    // motor's speed can be read while it is still moving.
    frames(30);
    EXPECT_NEAR(j.speed(), -200, 2) << "content units per second";
    frames(90);
    // The remaining 50 units take another quarter of a second. Measured from the base at 300, the
    // lower limit is at 250.
    EXPECT_NEAR(j.translation(), -50, 1);
    const Point shown{sliderObj->x(), sliderObj->y()};
    EXPECT_NEAR(shown.*c.coord, 250, 1);
  }
}

TEST_F(Physics, RemovingTheDisplayObjectDestroysItsBodyAndItsJoints) {
  enum class How { RemoveSelf, Free };
  for (How how : {How::RemoveSelf, How::Free}) {
    SCOPED_TRACE(how == How::RemoveSelf ? "removeSelf" : "freed");
    PhysicsWorld& w = restart();
    w.start();
    auto chassisObj = object(300, 300, "chassis");
    Body chassis = w.addBody(chassisObj, {.fixtures = {FixtureDef::rectangle(80, 20)}});
    auto wheelObj = object(270, 310, "wheel");
    Body wheel = w.addBody(wheelObj, {.fixtures = {FixtureDef::circle(10)}});
    Joint axle = w.addPivotJoint(chassis, wheel, {.anchor = {270, 310}});
    ASSERT_TRUE(axle);
    frames(2);
    // Common to both cases. In the first, the test still holds the object and the body must be
    // gone without a frame; in the second, the last pointer held here is dropped and a frame runs
    // before the checks.
    wheelObj->removeSelf();
    if (how == How::Free) {
      wheelObj.reset();
      frames(1);  // nothing asks: the frame's sweep finds it
    }
    EXPECT_FALSE(wheel.isAlive());
    EXPECT_FALSE(axle.isAlive());
    EXPECT_EQ(axle.angle(), 0) << "a dead joint gives defaults";
    // Two frames of gravity had given the wheel a downward speed, so 0 shows the default of a dead
    // handle and not a leftover value.
    EXPECT_EQ(wheel.linearVelocity().y, 0);
    wheel.setLinearVelocity(1, 1);  // no-op, no crash
    EXPECT_TRUE(chassis.isAlive());
    EXPECT_EQ(w.bodyCount(), 1u);
    frames(5);
    EXPECT_FALSE(wheel);
    EXPECT_EQ(w.bodyCount(), 1u);
  }
}

// ---- the service ----

TEST_F(Physics, WorldStepsOncePerFrameWhileStartedAndNotPaused) {
  auto o = object(100, 0, "drop");
  Body b = box(o, 20, 20);
  frames(10);
  EXPECT_EQ(o->y(), 0) << "not started";
  world().start();
  // Starting twice must not step the world twice per frame; the speed after 60 frames would show
  // it, as 588 units/s instead of 294.
  world().start();
  world().setIterations(32, 32);
  EXPECT_EQ(world().velocityIterations(), 32);
  EXPECT_EQ(world().positionIterations(), 32);
  frames(60);
  EXPECT_NEAR(b.linearVelocity().y, 9.8f * kContentUnitsPerMetre, 0.5) << "one second of 9.8 m/s², y down";
  EXPECT_EQ(world().nextDueMs(), 0);
  world().pause();
  const float y = o->y();
  frames(30);
  EXPECT_EQ(o->y(), y);
  EXPECT_TRUE(std::isinf(world().nextDueMs())) << "a paused world lets the loop idle";
  world().resume();
  frames(1);
  EXPECT_GT(o->y(), y);
  // A world left paused by its last user runs again when the next one starts it.
  world().pause();
  const float left = o->y();
  world().start();
  EXPECT_FALSE(world().isPaused());
  frames(1);
  EXPECT_GT(o->y(), left);
  world().setGravity(0, 0);
  b.setLinearVelocity(0, 0);
  const float still = o->y();
  frames(10);
  // An exact comparison works because no speed and no gravity are left to change the position.
  EXPECT_EQ(o->y(), still);
  EXPECT_EQ(&rt->service<PhysicsWorld>(), &world());
}

namespace {

// A small scene with every kind of thing in it, stepped 500 times; the hash covers the bit
// patterns of every object's position and rotation and every contact event.
uint64_t runScript() {
  // Each run builds its own runtime and world, so nothing carries over from the run before.
  Runtime rt(RuntimeOptions{.graphics = false});
  auto& w = rt.service<PhysicsWorld>();
  w.setIterations(32, 32);
  w.start();
  std::vector<DisplayObjectPtr> objs;
  auto add = [&](float x, float y) {
    auto o = std::make_shared<DisplayObject>();
    o->setPosition(x, y);
    rt.stage().insert(o);
    // Kept in order of creation, so the final positions enter the hash in the same order on each
    // run.
    objs.push_back(o);
    return o;
  };
  std::vector<Point> hill;
  for (int i = 0; i <= 200; ++i) hill.push_back({i * 10.0f, 500 + 30 * std::sin(i * 0.1f)});
  w.addBody(add(0, 0), {.type = "static", .fixtures = {FixtureDef::chain(hill)}});
  for (int i = 0; i < 40; ++i) {
    // The remainders mix three shapes, with widths from 20 to 36 and radii from 8 to 14, and no
    // random numbers are used, since those could differ between runs.
    FixtureDef f = i % 3 == 0   ? FixtureDef::rectangle(20 + i % 5 * 4, 16)
                   : i % 3 == 1 ? FixtureDef::circle(8 + i % 4 * 2)
                                : FixtureDef::polygon({{-10, 8}, {0, -12}, {12, 6}});
    f.bounce = 0.1f * (i % 4);
    // x runs from 100 to 1855, inside the hill's 0 to 2000, and y is scattered between 100 and
    // 299, so the bodies land at different times.
    w.addBody(add(100 + i * 45, 100 + (i * 37) % 200), {.fixtures = {f}});
  }
  Body hub = w.addBody(add(1000, 300), {.type = "static", .fixtures = {FixtureDef::rectangle(4, 4)}});
  Body arm = w.addBody(add(1000, 300), {.fixtures = {FixtureDef::rectangle(200, 10)}});
  w.addPivotJoint(hub, arm, {.anchor = {1000, 300}, .motorEnabled = true, .motorSpeed = 45, .maxMotorTorque = 500});
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](float v) {
    uint32_t bits;
    // Copying the bits makes the comparison exact, with no tolerance, and avoids reading a float
    // through an integer pointer, which is undefined.
    std::memcpy(&bits, &v, sizeof bits);
    // Each value is folded into the previous result, so order matters as well as content. The
    // multiplication wraps around, which is well defined for unsigned integers.
    h = (h ^ bits) * 1099511628211ull;
  };
  w.addCollisionListener([&](const ContactEvent& e) {
    mix(static_cast<float>(e.phase.size()));
    mix(e.object->x());
  });
  for (int i = 0; i < 500; ++i) rt.step();
  for (const auto& o : objs) {
    mix(o->x());
    mix(o->y());
    mix(o->rotation());
  }
  // Index 0 is the hill, so this is the first falling body, which starts at y 100. Without the
  // check, two runs in which nothing moved would also give equal hashes.
  EXPECT_GT(objs[1]->y(), 300) << "the scene moved";
  return h;
}

}  // namespace

TEST(PhysicsDeterminism, TheSameScriptGivesTheSamePositionsOnEveryRun) {
  const uint64_t first = runScript();
  const uint64_t second = runScript();
  // The runs are compared with each other and not with a stored number, so the test does not
  // depend on one platform's floating-point results.
  EXPECT_EQ(first, second);
}

// ---- debug draw ----

class PhysicsDebugDraw : public testsupport::HeadlessTest {};

// Needs real pixels, so it uses the headless drawing fixture instead of the one above, which turns
// graphics off.
TEST_F(PhysicsDebugDraw, OutlinesFixturesOnTopOfTheStageWhenOn) {
  // A 1280×720 content area in the 320×240 window: a quarter of a pixel per content unit. The
  // body's object sits in a group moved by 100 units: outlines follow the object's parent.
  rt->content().setContentSize(1280, 720);
  auto& w = rt->service<PhysicsWorld>();
  auto layer = stage().insert(Group::create());
  layer->setPosition(100, 0);
  auto o = layer->insert(std::make_shared<DisplayObject>());
  o->setPosition(540, 360);
  // The group's offset puts the centre at (640, 360), and the half size of 200 puts the left edge
  // at 440 and the top edge at 160. At a quarter scale these are pixel x 110 and pixel y 40, with
  // the centre at (160, 90).
  w.addBody(o, {.type = "static", .fixtures = {FixtureDef::rectangle(400, 400)}});
  const testsupport::Rgba green{102, 230, 102, 255}, black{0, 0, 0, 255};
  EXPECT_TRUE(near(pixel(110, 90), black)) << "off by default";
  w.setDebugDraw(true);
  auto later = std::make_shared<DisplayObject>();
  stage().insert(later);  // something added after the outlines
  // The new object is now the last child and would be drawn over the outlines; the frame moves
  // them back above it.
  rt->step();
  EXPECT_NE(stage().child(stage().numChildren() - 1), later) << "the outlines stay on top";
  redraw();
  EXPECT_TRUE(near(pixel(110, 90), green, 12)) << "left edge at content x 440";
  EXPECT_TRUE(near(pixel(160, 40), green, 12)) << "top edge at content y 160";
  EXPECT_TRUE(near(pixel(160, 90), black)) << "outline only";
  shot("physics-debug-draw");
  w.setDebugDraw(false);
  EXPECT_TRUE(near(pixel(110, 90), black));
}
