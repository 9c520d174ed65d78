/*
 * Builds a drivable car from a tuning entry and a class description, then runs it through input
 * calls, a per-frame step and physics contacts. Construction makes the body first, hangs the
 * wheels on it directly or through spring rods, and registers the frame and contact listeners
 * last. Input changes a stored drive impulse that is applied to both wheels; contacts decide when
 * the car has landed, slows down, takes coins or finishes. The controls flag gates most input and
 * the expressions. After the finish, timed jumps play until the cleanup releases the physics
 * objects.
 */
#include "Classes/Games/Racing/Car.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Assets/sheet_descriptor.h"
#include "Classes/Games/Racing/RacingTags.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "globals.h"

namespace Classes::Games::Racing {

// Cars keep a pointer to their class description, so it has to outlive them; the function-local
// static is built on the first call and stays for the rest of the program.
const CarClass& racingCarClass() {
  static const CarClass cls = [] {
    CarClass c;
    c.name = "Classes.Games.Racing.Car";
    c.assetRoot = "Assets/Cars/Games/Racing/";
    c.moduleRoot = "Assets.Cars.Games.Racing.";
    c.tunings = &racingCarTunings();
    c.fallbackCar = "Car2";
    return c;
  }();
  return cls;
}

namespace {

// Wheels, spring rods and the wheelbase never collide with a car part of group -1.
constexpr int16_t kCarPartsGroup = -1;
// Angles strictly between 140 and 220 degrees count, after full turns have been taken off.
constexpr float kUpsideDownWindow = 40;  // degrees either side of 180 that count as on the roof
constexpr float kRecoveryLift = 250;
constexpr float kFixedJumpImpulse = 1200;
constexpr float kCelebrationGravity = 19.8f, kGravity = 9.8f;
constexpr float kLockedWheelDamping = 1000000;
constexpr double kJoyJumpMs = 1000, kSlideMs = 1500;
constexpr int kJoyJumps = 3;
constexpr float kRightingLimit = 70;  // degrees beyond which the air righting stops the spin

// Registers fn as a per-frame listener on the car; it removes itself once the car is gone.
template <class F>
engine::HookId addOwnedFrameListener(engine::Runtime& rt, std::weak_ptr<Car> weak, F fn) {
  // The id is known only after registration, while the listener needs it to remove itself. Sharing
  // it through a pointer lets the lambda read the value filled in afterwards.
  auto id = std::make_shared<engine::HookId>(0);
  *id = rt.addEnterFrameListener([&rt, weak, id, fn](double) {
    if (auto car = weak.lock()) fn(*car);
    else rt.removeFrameHook(*id);
  });
  return *id;
}

}  // namespace

Car::Car(const CarClass& cls, std::string name, CarTuning tuning, bool sprung)
    : class_(&cls),
      runtime_(engine::Runtime::current()),
      world_(&runtime_->service<engine::PhysicsWorld>()),
      name_(std::move(name)),
      tuning_(std::move(tuning)),
      sprung_(sprung) {
  driveImpulse_ = tuning_.minSpeed;
}

common::comp_sound_control* Car::sounds() const { return G().sound_controls.get(); }

// shared_from_this needs an existing shared owner, so this cannot be used in the constructor. That
// is why the listeners are registered in build, after make_shared.
std::weak_ptr<Car> Car::weakSelf() { return std::static_pointer_cast<Car>(shared_from_this()); }

void Car::dampWheels(float rear, float front) {
  rearBody().setAngularDamping(rear);
  frontBody().setAngularDamping(front);
}

// An unknown name is replaced by the fallback car before anything is loaded, so tuning, sound,
// outline and sheet all belong to the same car. Null comes back without a runtime, without a
// fallback tuning, or when the build fails; in the last case the children already inserted are
// taken out first.
std::shared_ptr<Car> Car::construct(const CarClass& cls, const std::string& name, [[maybe_unused]] bool flag, float x,
                                    float y, bool sprung) {
  if (!engine::Runtime::current()) return nullptr;
  std::string carName = name;
  auto it = cls.tunings->find(carName);
  if (it == cls.tunings->end()) {
    engine::logWarn(cls.name, ": no car \"", name, "\", building \"", cls.fallbackCar, "\"");
    carName = cls.fallbackCar;
    it = cls.tunings->find(carName);
    if (it == cls.tunings->end()) return nullptr;
  }
  if (auto* s = G().sound_controls.get()) s->prepare_effect_local({{"engine", it->second.sound}});
  auto car = std::make_shared<Car>(cls, carName, it->second, sprung);
  if (!car->build(x, y)) {
    car->removeChildren();
    return nullptr;
  }
  return car;
}

bool Car::build(float x, float y) {
  // The outlines and the sheet are asked for once and dropped after the build.
  const auto bodyTable = Assets::requireShapeTable(tuning_.body.pfile);
  const auto sensorTable =
      class_->groundSensor ? Assets::requireShapeTable(class_->groundSensor->module) : Assets::ShapeTablePtr();
  const std::string sheetModule = class_->moduleRoot + "Cars." + name_ + "." + name_;
  const auto sheet = Assets::loadSheet(sheetModule);
  // Checked before anything is inserted, so this failure leaves an empty group. The sensor outline
  // counts only for a class that has a ground sensor.
  if (!bodyTable || (class_->groundSensor && !sensorTable) || !sheet) {
    engine::logError(class_->name, ": cannot build \"", name_, "\" (its outline or its sheet ", sheetModule,
                     " is missing)");
    return false;
  }
  const Assets::ShapeSet bodyShapes = bodyTable->physicsData(1);

  dir = 1;
  body = insert(engine::Sprite::create(sheet));
  body->setAnchor(0, 0);
  // y is the line the car starts above: with y 300, body height 80 and startLift 10 the top goes
  // to 210, leaving the bottom 10 units clear of the line.
  body->setPosition(x, y - tuning_.body.h - class_->startLift);
  engine::BodyDef def;
  def.fixtures = bodyShapes.fixturesFor(name_, *body);
  // Keeps the simulation from putting the body to sleep while the car stands still.
  def.isSleepingAllowed = false;
  if (def.fixtures.empty() || !world().addBody(body, def)) return false;
  setTag(*body, tags::kCarBody);
  if (sensorTable) buildGroundSensor(sensorTable->physicsData(1));
  makeExpression("normal");

  // The rear wheel is measured from the body's left edge and the front wheel from its right edge.
  // With bx 100, bw 200, rwdist 40 and fwdist 45 the centres are at x 140 and 255. rwscale changes
  // the rear wheel alone.
  const float bx = body->x(), by = body->y(), bw = body->width(), bh = body->height();
  const float size = tuning_.wheel.w;
  rearWheel = buildWheel(bx + tuning_.rwdist, by + bh + tuning_.rwy, size * tuning_.wheel.rwscale.value_or(1),
                         tags::kRearWheel);
  frontWheel = buildWheel(bx + bw - tuning_.fwdist, by + bh + tuning_.fwy, size, tags::kFrontWheel);
  if (!rearWheel || !frontWheel) return false;
  dampWheels(tuning_.angularDamping);
  if (!class_->readsWheelsToFront || !tuning_.wheelsToFront.value_or(false)) {
    frontWheel->toBack();
    rearWheel->toBack();  // the rear wheel backmost, then the front wheel, then the body
  }

  // The joints take the wheels' current centres as anchors, so the wheels must already be in
  // place. Unsprung wheels turn directly on the body.
  if (!sprung_) {
    rearWheelJoint = world().addPivotJoint(bodyBody(), rearBody(), {.anchor = {rearWheel->x(), rearWheel->y()}});
    frontWheelJoint = world().addPivotJoint(bodyBody(), frontBody(), {.anchor = {frontWheel->x(), frontWheel->y()}});
    if (tuning_.wheelbase) buildWheelbase();
  } else {
    buildSprings();
    if (tuning_.wheelbase && class_->wheelbaseWhenSprung) buildWheelbase();
  }

  const std::weak_ptr<Car> weak = weakSelf();
  stepHook_ = addOwnedFrameListener(*runtime_, weak, [](Car& car) { car.step(); });
  auto listenerId = std::make_shared<engine::ListenerId>(0);
  *listenerId = world().addCollisionListener([weak, listenerId, w = world_](const engine::ContactEvent& e) {
    if (auto car = weak.lock()) car->onContact(e);
    else w->removeCollisionListener(*listenerId);
  });
  contactListener_ = *listenerId;
  return true;
}

void Car::buildGroundSensor(const Assets::ShapeSet& sensors) {
  auto rect = engine::Rect::create(body->width(), body->height());
  rect->setAnchor(0, 0);
  rect->setVisible(false);
  rect->setPosition(body->x(), body->y());
  insert(rect);
  engine::BodyDef def;
  def.fixtures = sensors.fixturesFor(name_, *rect);
  auto sensorBody = world().addBody(rect, def);
  // Without its body the sensor is dropped and groundSensor stays unset, so step() skips the air
  // righting and the car still drives.
  if (!sensorBody) {
    rect->removeSelf();
    return;
  }
  groundSensor = rect;
  // Starts as true so that the righting does not act before the first ground event arrives.
  onGround_ = true;
  world().addWeldJoint(bodyBody(), sensorBody, {.anchor = {body->x(), body->y()}});
  // The last ground event decides: contacts are not counted.
  const std::weak_ptr<Car> weak = weakSelf();
  sensorBody.addCollisionListener([weak](const engine::ContactEvent& e) {
    auto car = weak.lock();
    if (car && tagOf(e.other.get()) == tags::kGround) car->onGround_ = e.phase == "began";
  });
}

// The wheel's physical radius is half its displayed width, so size 60 gives radius 30. Null, for a
// missing picture or a refused body, makes the whole build fail.
engine::DisplayObjectPtr Car::buildWheel(float cx, float cy, float size, const char* tag) {
  auto wheel = engine::Image::create(class_->assetRoot + tuning_.wheel.image, size, size);
  if (!wheel) return nullptr;
  insert(wheel);
  wheel->setAnchor(0.5f, 0.5f);
  wheel->setPosition(cx, cy);
  setTag(*wheel, tag);
  auto circle = engine::FixtureDef::circle(wheel->width() / 2);
  circle.density = tuning_.wheel.density;
  circle.friction = tuning_.wheel.friction;
  circle.bounce = tuning_.wheel.bounce;
  circle.filter.groupIndex = kCarPartsGroup;
  engine::BodyDef def;
  def.fixtures = {circle};
  if (!world().addBody(wheel, def)) return nullptr;
  return wheel;
}

void Car::buildSprings() {
  const float rodH = tuning_.sprinhh;
  const float lift = class_->rodsHalfHigher ? rodH / 2 : 0;
  auto makeRod = [&](const engine::DisplayObjectPtr& wheel) {
    auto rod = engine::Rect::create(5, rodH);
    rod->setAnchor(0, 0);
    rod->setVisible(false);
    // For a wheel at (140, 200), rodH 40 and rodsHalfHigher set, lift is 20 and the rod's corner
    // is (137, 168). The piston anchor is then one rod height further up, at (137, 128).
    rod->setPosition(wheel->x() - 3, wheel->y() - 12 - lift);
    insert(rod);
    // The rod is anchored at its top-left corner, so the fixture is offset by half its size to
    // cover the same area.
    auto fixture = engine::FixtureDef::rectangle(5, rodH, {2.5f, rodH / 2});
    fixture.density = tuning_.wheel.density;
    fixture.friction = tuning_.wheel.friction;
    fixture.bounce = 1;
    fixture.filter.groupIndex = kCarPartsGroup;
    engine::BodyDef def;
    def.fixtures = {fixture};
    world().addBody(rod, def);
    return engine::DisplayObjectPtr(rod);
  };
  fspring = makeRod(frontWheel);
  bspring = makeRod(rearWheel);
  // Both pistons take the rear wheel's mass.
  const float force = (bodyBody().mass() + rearBody().mass() / 10) * class_->pistonFactor;
  auto piston = [&](const engine::DisplayObjectPtr& rod) {
    // The rod can slide vertically between 0 and sh against the body, while a motor of limited
    // force drives it. A load stronger than that force makes it give way, which acts as the
    // suspension.
    engine::PistonJointDef def;
    def.anchor = {rod->x(), rod->y() - rodH};
    def.axis = {0, 1};
    def.limitEnabled = true;
    def.lowerLimit = 0;
    def.upperLimit = tuning_.sh;
    def.motorEnabled = true;
    def.motorSpeed = tuning_.ms;
    def.maxMotorForce = force;
    return world().addPistonJoint(bodyBody(), world().bodyOf(rod), def);
  };
  frontSpringJoint = piston(fspring);
  rearSpringJoint = piston(bspring);
  // Each wheel turns on its rod, not on the body, so bumps reach the body through the piston.
  frontWheelJoint =
      world().addPivotJoint(world().bodyOf(fspring), frontBody(), {.anchor = {frontWheel->x(), frontWheel->y()}});
  rearWheelJoint =
      world().addPivotJoint(world().bodyOf(bspring), rearBody(), {.anchor = {rearWheel->x(), rearWheel->y()}});
}

void Car::buildWheelbase() {
  const auto& wb = *tuning_.wheelbase;
  auto picture = engine::Image::create(class_->assetRoot + wb.image, wb.w, wb.h);
  // The wheelbase is optional: without its picture the member stays null, and clean() tests for
  // that.
  if (!picture) return;
  insert(picture);
  picture->setAnchor(0, 0);
  picture->setPosition(body->x() + wb.x, body->y() + wb.y);
  auto fixture = engine::FixtureDef::rectangle(wb.w, wb.h, {wb.w / 2, wb.h / 2});
  fixture.filter.groupIndex = kCarPartsGroup;
  engine::BodyDef def;
  def.fixtures = {fixture};
  auto wbBody = world().addBody(picture, def);
  wheelbase = picture;
  wheelbaseJoint = world().addWeldJoint(bodyBody(), wbBody, {.anchor = {body->x(), body->y()}});
  // It moves with the body and pushes nothing.
  wbBody.setSensor(true);
}

// --- drive ---------------------------------------------------------------------------------------

void Car::makeExpression(const std::string& sequence) {
  // With the controls off the current picture stays, so contacts and endAcceleration cannot change
  // it then.
  if (!controlsEnabled_ || !body) return;
  if (body->setSequence(sequence)) body->play();
}

void Car::makeSpeedSound() {
  if (!class_->speedSound) return;
  // The sound key is the car's name followed by the drawn number: Car2 with 3 plays "Car23".
  if (auto* s = sounds()) s->play_effect(name_ + std::to_string(runtime_->random().range(1, 3)));
}

// More than a getter: each call also shows the "speed" expression and may play a sound. The point
// is the bottom of the rear wheel, so a centre of (140, 200) and height 60 give (140, 230).
engine::Point Car::getRWPos() {
  makeExpression("speed");
  makeSpeedSound();
  return {rearWheel->x(), rearWheel->y() + rearWheel->height() / 2};
}

void Car::driveWheels(float impulse) {
  // Every tuning drives both wheels (awd).
  frontBody().applyAngularImpulse(impulse);
  rearBody().applyAngularImpulse(impulse);
}

void Car::accelerate() {
  if (!controlsEnabled_) return;
  // Coming out of reverse, the stored impulse changes sign, so -6 becomes 6 and the step is added
  // to that. This must run before dir is set to 1.
  if (dir == -1) driveImpulse_ = -driveImpulse_;
  coasting_ = false;
  dampWheels(tuning_.angularDamping * 1.2f, tuning_.angularDamping);
  dir = 1;
  // At or above maxVelocity nothing is applied and the stored impulse keeps its value, though the
  // damping has still been renewed.
  if (frontBody().angularVelocity() < tuning_.maxVelocity) {
    driveImpulse_ = std::min(driveImpulse_ + tuning_.speedStep, tuning_.maxSpeed) * speedMultiplier_;
    driveWheels(driveImpulse_);
  }
}

void Car::deaccelerate() {
  if (!controlsEnabled_) return;
  // The first reverse call after driving forward starts from a quarter of the impulse, turned
  // negative: 8 becomes -2. Later calls keep dir at -1 and build on the stored value.
  if (dir == 1) driveImpulse_ = -std::fabs(driveImpulse_) / 4;
  dampWheels(tuning_.angularDamping);
  dir = -1;
  // The reverse impulse has no cap: it stops growing only while the wheel turns back fast enough.
  if (frontBody().angularVelocity() > reverseLimit_) {
    driveImpulse_ = driveImpulse_ - tuning_.speedStep * speedMultiplier_;
    driveWheels(driveImpulse_);
  }
}

// Brakes by damping the wheels' spin almost completely. The lock lasts until something sets the
// damping again, as accelerate and deaccelerate do while the controls are on.
void Car::cbreak() { dampWheels(kLockedWheelDamping); }

float Car::getSpeed() {
  // The four calls between samples return the old value, so an extra caller would shift the
  // sampling.
  if (++speedCalls_ == 5) {
    const engine::Point v = bodyBody().linearVelocity();
    // The larger of the rightward and downward speeds counts: (200, 300) gives 300, while moving
    // left and up gives 0.
    speedSample_ = std::max({0.0f, v.x, v.y});
    speedCalls_ = 0;
  }
  return speedSample_;
}

void Car::jump() {
  engine::Body b = bodyBody();
  // The angle is cumulative, so full turns are removed first: -545 becomes 185, which is 5 away
  // from 180 and counts as upside down.
  const float a = std::fmod(std::fabs(b.angle()), 360.0f);
  if (std::fabs(180 - a) < kUpsideDownWindow) {
    // Back on its wheels, whatever the controls and the air state say. The world's run state is
    // left as it is: outside the step nothing needs a pause, and a jump under the pause dialog
    // must not set a paused race running.
    const engine::Point p = b.position();
    b.setTransform(p.x, p.y - kRecoveryLift, 0);
    // Rotation stays locked while the car drops back; inAir_ lets the next ground contact unlock
    // it in onContact.
    b.setFixedRotation(true);
    inAir_ = true;
    return;
  }
  if (!controlsEnabled_ || inAir_) return;
  if (auto* s = sounds()) s->play_effect("jump");
  inAir_ = true;
  // The class's impulse wins over the tuning's yforce, and 1200 is used when neither is set. The
  // loop below applies it to each wheel, so 1200 means 2400 in total.
  const float impulse = class_->jumpImpulse.value_or(tuning_.yforce.value_or(kFixedJumpImpulse));
  for (engine::Body wheel : {frontBody(), rearBody()}) {
    const engine::Point c = wheel.worldCenter();
    wheel.applyLinearImpulse(0, -impulse, c.x, c.y);
  }
  // Keeps the car level in its jump until a ground or obstacle contact releases the rotation.
  b.setFixedRotation(true);
  b.setAngularVelocity(0);
  makeExpression("jump");
}

namespace {
// The body's up direction on screen (y down) for a clockwise rotation in degrees.
engine::Point upOf(float degrees) {
  // 0 degrees gives (0, -1), straight up; 90 degrees gives (1, 0), pointing right.
  const float r = degrees * std::numbers::pi_v<float> / 180;
  return {std::sin(r), -std::cos(r)};
}
}  // namespace

// Forward (+1) pushes the front wheel down and the rear wheel up along the body's up direction;
// back (-1) the other way round.
void Car::lean(float forward) {
  if (!controlsEnabled_) return;
  const engine::Point u = upOf(bodyBody().angle());
  // On a level car u is (0, -1), so p 5 pushes the front wheel by (0, 5), down, and the rear by
  // (0, -5), up. The two cancel out as a push and leave a turn.
  const float p = tuning_.pull * forward;
  const engine::Point fc = frontBody().worldCenter(), rc = rearBody().worldCenter();
  frontBody().applyLinearImpulse(-u.x * p, -u.y * p, fc.x, fc.y);
  rearBody().applyLinearImpulse(u.x * p, u.y * p, rc.x, rc.y);
  setDumping();
}

void Car::leanf() { lean(1); }
void Car::leanb() { lean(-1); }

void Car::setDumping() {
  engine::Body b = bodyBody();
  // The faster the body spins, the harder it is damped: 120 gives 10. The value is fixed at the
  // call and holds until the next lean or resetDumping.
  b.setAngularDamping(std::fabs(b.angularVelocity()) / 12);
}

void Car::resetDumping() { bodyBody().setAngularDamping(0); }

void Car::slide_start() {
  // Ends a running slide first, so each wheel carries one friction listener and the 1500 ms start
  // afresh.
  slide_end();
  auto noFriction = [](engine::PreSolveContact& c) { c.setFriction(0); };
  rearSlide_ = rearBody().addPreSolveListener(noFriction);
  frontSlide_ = frontBody().addPreSolveListener(noFriction);
  const std::weak_ptr<Car> weak = weakSelf();
  slideTimer_ = runtime_->service<engine::Timers>().performWithDelay(kSlideMs, [weak] {
    if (auto car = weak.lock()) car->slide_end();
  });
}

void Car::slide_end() {
  // An id of 0 means no listener, so ending a slide that is not running is harmless.
  if (rearSlide_) rearBody().removeListener(rearSlide_);
  if (frontSlide_) frontBody().removeListener(frontSlide_);
  rearSlide_ = frontSlide_ = 0;
  // A slide started again must not be ended by the timer of the one before it. From inside the
  // timer's own call the cancel does nothing.
  runtime_->service<engine::Timers>().cancel(slideTimer_);
  slideTimer_ = {};
}

void Car::endAcceleration() {
  makeExpression("normal");
  coasting_ = true;
}

void Car::step() {
  // Asks again on each frame until the loop has started, so the engine sound can begin late.
  if (!engine_) {
    if (auto* s = sounds())
      if (auto loop = s->play_effect_loop("engine")) engine_ = loop->source;
  }
  // With maxVelocity 1200 and engineDivisor 2, a wheel turning at 300 gives 300 / 600 = 0.5.
  // engineSpin_ closes a thirtieth of the gap per frame, so pitch and volume glide; at 0.5 they
  // are about 1.13 and 0.7.
  const float ratio = std::fabs(frontBody().angularVelocity()) / (tuning_.maxVelocity / class_->engineDivisor);
  engineSpin_ += (ratio - engineSpin_) / 30;
  if (engine_) engine_->setPitch(0.8f + engineSpin_ / 1.5f);
  if (auto* s = sounds()) s->loop_volume(std::min(0.2f + engineSpin_, 0.8f));
  // Coasting only lowers the impulse the next accelerate starts from; nothing is applied.
  if (driveImpulse_ > tuning_.minSpeed && coasting_) driveImpulse_ -= tuning_.speed_dec;
  if (groundSensor && !onGround_) rightInAir();
}

void Car::rightInAir() {
  engine::Body b = bodyBody();
  const float rotation = b.angle();  // cumulative: a full roll reads 360
  if (rotation > kRightingLimit || rotation < -kRightingLimit) b.setAngularVelocity(0);
  // The tilt in quarter turns sets the strength: at 45 degrees k is 0.5, and a body 200 wide is
  // pushed 25 units left of its centre. The turn impulse has its sign reversed, so with a positive
  // turn it works against the tilt.
  const float k = world().bodyOf(groundSensor).angle() / 90;
  const engine::Point c = b.localCenter();
  const engine::Point at = b.worldPoint({c.x - body->width() / 4 * std::fabs(k), c.y});
  b.applyLinearImpulse(0, class_->groundSensor->lift * k, at.x, at.y);
  b.applyAngularImpulse(-(class_->groundSensor->turn * k));
}

// --- contacts and finish -------------------------------------------------------------------------

void Car::onContact(const engine::ContactEvent& e) {
  // Which side of the pair is a part of this car; the world reports the two in no fixed order.
  auto partOf = [this](const engine::DisplayObjectPtr& o) -> const char* {
    if (!o) return nullptr;
    if (o == body) return tags::kCarBody;
    if (o == rearWheel) return tags::kRearWheel;
    if (o == frontWheel) return tags::kFrontWheel;
    return nullptr;
  };
  const char* part = partOf(e.object);
  engine::DisplayObjectPtr other = e.other;
  if (!part) {
    part = partOf(e.other);
    other = e.object;
  }
  // Contacts between two of the car's own parts are dropped here, as are those in which neither
  // side is the body or a wheel.
  if (!part || !other || partOf(other)) return;
  const std::string tag = tagOf(other.get());
  const bool isBody = part == tags::kCarBody, isWheel = !isBody;

  if (e.phase == "ended") {
    if (isWheel && tag == tags::kSlowZone) {
      // The first wheel out restores both, even while the other is still inside.
      dampWheels(tuning_.angularDamping);
      speedMultiplier_ = 1;
    }
    return;
  }
  if (e.phase != "began") return;

  if (dataText(other.get(), "oTYpe") == tags::kObstacleSounds)
    if (auto* s = sounds()) s->play_effect_single("obs", 0.8f);
  if (tag == tags::kObstacle) {
    // An obstacle counts as a landing: rotation is free and the car may jump again. As inAir_ is
    // now false, the ground branch further down is skipped for this contact.
    bodyBody().setFixedRotation(false);
    inAir_ = false;
    makeExpression("normal");
  }
  if (isWheel && tag == tags::kSlowZone) {
    dampWheels(tuning_.shangularDamping);
    speedMultiplier_ = tuning_.shspeed_multiplier;
    // The cut is made for each wheel that enters: with shlinear_v 0.5, a speed of 200 drops to 100
    // at the first wheel and halves again at the second.
    engine::Body b = bodyBody();
    const engine::Point v = b.linearVelocity();
    b.setLinearVelocity(v.x * tuning_.shlinear_v, v.y * tuning_.shlinear_v);
  }
  const std::string oname = dataText(other.get(), "oname");
  if (!oname.empty() && std::find(class_->knockAway.begin(), class_->knockAway.end(), oname) != class_->knockAway.end()) {
    callFall(*other);
    // The new name keeps later contacts from knocking the object again, provided knockedName is
    // not itself in the knockAway list.
    other->data()["oname"] = class_->knockedName;
  }
  if (inAir_ && tag == tags::kGround) {
    bodyBody().setFixedRotation(false);
    inAir_ = false;
    if (auto* s = sounds()) s->play_effect("jumpend");
    makeExpression("normal");
  }
  // Comes after the landing branch, so a body that lands on the ground ends up showing "hit"
  // rather than "normal".
  if (isBody && tag == tags::kGround) makeExpression("hit");
  // A coin is taken once: a second fixture touching it in the same step finds it removed.
  const bool coinTaker = isBody || class_->wheelsTakeCoins;
  if ((coinTaker && tag == tags::kCoin) || (isBody && tag == tags::kBigCoin)) {
    if (other->isRemoved()) return;
    const bool big = tag == tags::kBigCoin;
    if (auto* s = sounds()) s->play_effect(big ? "bcoin" : "coin");
    // The position is read before removal because the event tells listeners where the coin was.
    const float cx = other->x(), cy = other->y();
    other->removeSelf();
    dispatchEvent({{"name", big ? "onBigCoinColected" : "onCoinColected"}, {"x", cx}, {"y", cy}});
  }
  if (isBody && tag == tags::kEndFlag) {
    // The wheels are locked and the controls switched off before onEndReached goes out, so its
    // listeners find a car that no longer takes driving input.
    cbreak();
    controlsEnabled_ = false;
    // Removed at once, so the flag and the bar touched in one step report the end once.
    world().removeCollisionListener(contactListener_);
    contactListener_ = 0;
    dispatchEvent({{"name", "onEndReached"}});
  }
}

void Car::joyJump() {
  // jump() refuses while the controls are off, as they are after the finish, so they are switched
  // on just for this call.
  controlsEnabled_ = true;
  jump();
  controlsEnabled_ = false;
  // The contact listener is gone after the finish, so no landing would clear this flag and the
  // next jump would be refused.
  inAir_ = false;
}

void Car::jump4joy() {
  makeSpeedSound();
  // Gravity belongs to the whole world, so other bodies feel the stronger pull too, until clean()
  // sets it back to 9.8.
  world().setGravity(0, kCelebrationGravity);
  engine::Body b = bodyBody();
  b.setAngularVelocity(0);
  b.setFixedRotation(false);
  // Stops the car and frees its rotation, so the jumps start from rest on the spot.
  b.setLinearVelocity(0, 0);
  auto& timers = runtime_->service<engine::Timers>();
  timers.cancel(joyTimer_);
  const std::weak_ptr<Car> weak = weakSelf();
  joyTimer_ = timers.performWithDelay(
      kJoyJumpMs,
      [weak](const engine::TimerEvent& e) {
        auto car = weak.lock();
        if (!car) return;
        car->joyJump();
        // The jumps come at 1000, 2000 and 3000 ms, and the event goes out right after the third
        // has started, not after it has landed.
        if (e.count == kJoyJumps) car->dispatchEvent({{"name", "onJumpedForJoy"}});
      },
      kJoyJumps);
}

void Car::clean() {
  // The rest releases bodies and pictures that can be removed once, so a second call has to stop
  // here.
  if (cleaned_) return;
  cleaned_ = true;
  world().setGravity(0, kGravity);
  auto& timers = runtime_->service<engine::Timers>();
  // A jump timer left running could still push wheels whose bodies are removed below.
  timers.cancel(joyTimer_);
  if (auto* s = sounds()) s->stop_effect_loop();
  controlsEnabled_ = false;
  // The finish may already have removed this listener and set the id to 0.
  if (contactListener_) world().removeCollisionListener(contactListener_);
  contactListener_ = 0;
  runtime_->removeFrameHook(stepHook_);
  stepHook_ = 0;
  // Joints go before the bodies they connect, and the bodies before their pictures.
  frontWheelJoint.remove();
  rearWheelJoint.remove();
  frontBody().remove();
  rearBody().remove();
  if (wheelbase) {
    wheelbaseJoint.remove();
    world().bodyOf(wheelbase).remove();
    wheelbase->removeSelf();
  }
  bodyBody().remove();
  body->removeSelf();
  frontWheel->removeSelf();
  rearWheel->removeSelf();
  slide_end();
}

}  // namespace Classes::Games::Racing
