/*
 * Implements the weak body handle on top of Box2D. Calls that touch the simulation first resolve
 * the handle through live(); getters then read the b2Body directly through read(), while setters
 * pass a lambda to the world's withBody(), which decides when it runs. Lengths, positions and
 * velocities are converted between content units and metres here, and angles between degrees and
 * radians, so Box2D sees only its own units. The flag given to withBody() is true for structural
 * changes (type, transform, fixed rotation, sensor), which must stay out of a running step, and
 * false for the rest.
 */
#include "engine/physics/body.h"

#include "engine/core/log.h"
#include "engine/physics/units.h"
#include "engine/physics/world_impl.h"

namespace engine {

using physics_detail::BodyRecord;

namespace {

// Used for points and velocities alike, so the unit conversion has to stay a pure scale without an
// offset.
b2Vec2 toMetres(float x, float y) { return {unitsToMetres(x), unitsToMetres(y)}; }
Point toUnits(b2Vec2 v) { return {metresToUnits(v.x), metresToUnits(v.y)}; }

}  // namespace

// Locking fails once the record is freed; a record that still exists must also pass the world's
// validate(). The returned pointer keeps the record alive while the caller works with it.
std::shared_ptr<BodyRecord> Body::live() const {
  auto rec = rec_.lock();
  return rec ? rec->world->validate(rec) : nullptr;
}

// Getters read the made body; a dead body (or one not made yet) gives the default.
template <class T, class F>
static T read(const std::shared_ptr<BodyRecord>& rec, T fallback, F f) {
  // The fallback fixes the return type T, so callers pass 0.0f or Point{} to match what their
  // lambda yields.
  return rec && rec->made() ? f(*rec->body) : fallback;
}

bool Body::isAlive() const { return live() != nullptr; }

DisplayObjectPtr Body::object() const {
  auto rec = live();
  return rec ? rec->object.lock() : nullptr;
}

std::string Body::type() const {
  auto rec = live();
  if (!rec) return "";
  // A body that has been asked for but not made yet has no b2Body to query, so it answers with the
  // type it was requested with.
  if (!rec->made()) return rec->requestedType;
  switch (rec->body->GetType()) {
    case b2_staticBody: return "static";
    case b2_kinematicBody: return "kinematic";
    case b2_dynamicBody: return "dynamic";
  }
  return "";
}

void Body::setType(const std::string& type) {
  auto rec = live();
  if (!rec) return;
  b2BodyType t;
  if (type == "static") t = b2_staticBody;
  else if (type == "dynamic") t = b2_dynamicBody;
  else if (type == "kinematic") t = b2_kinematicBody;
  else {
    // An unknown name leaves the body's type as it was.
    logError("Body::setType: unknown type \"", type, "\"");
    return;
  }
  // The lambda captures t by value, since it may run after this call has returned.
  rec->world->withBody(rec, true, [t](BodyRecord& r) { r.body->SetType(t); });
}

Point Body::position() const {
  return read(live(), Point{}, [](b2Body& b) { return toUnits(b.GetPosition()); });
}

float Body::angle() const {
  return read(live(), 0.0f, [](b2Body& b) { return radiansToDegrees(b.GetAngle()); });
}

void Body::setTransform(float x, float y, float degrees) {
  auto rec = live();
  if (!rec) return;
  rec->world->withBody(rec, true, [x, y, degrees](BodyRecord& r) {
    r.body->SetTransform(toMetres(x, y), degreesToRadians(degrees));
    // Box2D's SetTransform does not wake a sleeping body, and one moved into mid-air would hang
    // there. The sync comes last so that it sees the new pose.
    r.body->SetAwake(true);
    r.world->syncObject(r);
  });
}

Point Body::linearVelocity() const {
  return read(live(), Point{}, [](b2Body& b) { return toUnits(b.GetLinearVelocity()); });
}

void Body::setLinearVelocity(float vx, float vy) {
  // The velocity is converted now and captured by value, so the lambda depends on neither the
  // handle nor the arguments when it runs.
  if (auto rec = live())
    rec->world->withBody(rec, false, [v = toMetres(vx, vy)](BodyRecord& r) { r.body->SetLinearVelocity(v); });
}

float Body::angularVelocity() const {
  return read(live(), 0.0f, [](b2Body& b) { return radiansToDegrees(b.GetAngularVelocity()); });
}

void Body::setAngularVelocity(float degreesPerSecond) {
  if (auto rec = live())
    rec->world->withBody(rec, false, [w = degreesToRadians(degreesPerSecond)](BodyRecord& r) {
      r.body->SetAngularVelocity(w);
    });
}

float Body::linearDamping() const {
  return read(live(), 0.0f, [](b2Body& b) { return b.GetLinearDamping(); });
}
void Body::setLinearDamping(float d) {
  if (auto rec = live()) rec->world->withBody(rec, false, [d](BodyRecord& r) { r.body->SetLinearDamping(d); });
}
float Body::angularDamping() const {
  return read(live(), 0.0f, [](b2Body& b) { return b.GetAngularDamping(); });
}
void Body::setAngularDamping(float d) {
  if (auto rec = live()) rec->world->withBody(rec, false, [d](BodyRecord& r) { r.body->SetAngularDamping(d); });
}
float Body::gravityScale() const {
  return read(live(), 0.0f, [](b2Body& b) { return b.GetGravityScale(); });
}
void Body::setGravityScale(float s) {
  if (auto rec = live()) rec->world->withBody(rec, false, [s](BodyRecord& r) { r.body->SetGravityScale(s); });
}
bool Body::isFixedRotation() const {
  return read(live(), false, [](b2Body& b) { return b.IsFixedRotation(); });
}
void Body::setFixedRotation(bool fixed) {
  // Recomputes the mass: kept out of the step like the other structural changes.
  if (auto rec = live()) rec->world->withBody(rec, true, [fixed](BodyRecord& r) { r.body->SetFixedRotation(fixed); });
}
bool Body::isSleepingAllowed() const {
  return read(live(), false, [](b2Body& b) { return b.IsSleepingAllowed(); });
}
void Body::setSleepingAllowed(bool allowed) {
  if (auto rec = live())
    rec->world->withBody(rec, false, [allowed](BodyRecord& r) { r.body->SetSleepingAllowed(allowed); });
}
bool Body::isAwake() const {
  return read(live(), false, [](b2Body& b) { return b.IsAwake(); });
}
void Body::setAwake(bool awake) {
  if (auto rec = live()) rec->world->withBody(rec, false, [awake](BodyRecord& r) { r.body->SetAwake(awake); });
}
bool Body::isBullet() const {
  return read(live(), false, [](b2Body& b) { return b.IsBullet(); });
}
void Body::setBullet(bool bullet) {
  if (auto rec = live()) rec->world->withBody(rec, false, [bullet](BodyRecord& r) { r.body->SetBullet(bullet); });
}

bool Body::isSensor() const {
  return read(live(), false, [](b2Body& b) {
    // Tells "all fixtures are sensors" from "there are no fixtures": a body without fixtures gives
    // false, as does one solid fixture among several sensors.
    bool any = false;
    for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
      if (!f->IsSensor()) return false;
      any = true;
    }
    return any;
  });
}

void Body::setSensor(bool sensor) {
  if (auto rec = live())
    rec->world->withBody(rec, true, [sensor](BodyRecord& r) {
      for (b2Fixture* f = r.body->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(sensor);
    });
}

void Body::applyLinearImpulse(float ix, float iy, float px, float py) {
  if (auto rec = live())
    rec->world->withBody(rec, false, [i = b2Vec2(ix, iy), p = toMetres(px, py)](BodyRecord& r) {
      r.body->ApplyLinearImpulse(i, p, true);
    });
}

void Body::applyLinearImpulseToCenter(float ix, float iy) {
  if (auto rec = live())
    rec->world->withBody(rec, false, [i = b2Vec2(ix, iy)](BodyRecord& r) { r.body->ApplyLinearImpulseToCenter(i, true); });
}

void Body::applyAngularImpulse(float impulse) {
  if (auto rec = live())
    rec->world->withBody(rec, false, [i = impulse * kRadiansPerDegree](BodyRecord& r) {
      r.body->ApplyAngularImpulse(i, true);
    });
}

void Body::applyForce(float fx, float fy, float px, float py) {
  if (auto rec = live())
    rec->world->withBody(rec, false, [f = b2Vec2(fx, fy), p = toMetres(px, py)](BodyRecord& r) {
      r.body->ApplyForce(f, p, true);
    });
}

void Body::applyForceToCenter(float fx, float fy) {
  if (auto rec = live())
    rec->world->withBody(rec, false, [f = b2Vec2(fx, fy)](BodyRecord& r) { r.body->ApplyForceToCenter(f, true); });
}

void Body::applyTorque(float torque) {
  if (auto rec = live()) rec->world->withBody(rec, false, [torque](BodyRecord& r) { r.body->ApplyTorque(torque, true); });
}

float Body::mass() const {
  return read(live(), 0.0f, [](b2Body& b) { return b.GetMass(); });
}

Point Body::localCenter() const {
  return read(live(), Point{}, [](b2Body& b) { return toUnits(b.GetLocalCenter()); });
}

Point Body::worldCenter() const {
  return read(live(), Point{}, [](b2Body& b) { return toUnits(b.GetWorldCenter()); });
}

Point Body::worldPoint(Point local) const {
  // Box2D applies the body's position and rotation in metres, so the point is converted on the way
  // in and again on the way out. localPoint() is the inverse.
  return read(live(), Point{}, [local](b2Body& b) { return toUnits(b.GetWorldPoint(toMetres(local.x, local.y))); });
}

Point Body::localPoint(Point world) const {
  return read(live(), Point{}, [world](b2Body& b) { return toUnits(b.GetLocalPoint(toMetres(world.x, world.y))); });
}

void Body::remove() {
  // Checks the record's own alive() instead of going through live(), and leaves the destruction to
  // the world, which can put it off until a running step is over.
  if (auto rec = rec_.lock(); rec && rec->alive()) rec->world->requestDestroy(rec);
}

ListenerId Body::addCollisionListener(ContactListener fn) {
  auto rec = live();
  // For a dead body nothing is stored and the id is 0; the listener is dropped.
  return rec ? rec->collision.add(std::move(fn)) : 0;
}

ListenerId Body::addPreSolveListener(PreSolveListener fn) {
  auto rec = live();
  return rec ? rec->preSolve.add(std::move(fn)) : 0;
}

void Body::removeListener(ListenerId id) {
  // Locks the record without live(), so a listener can still be removed after the body has died,
  // as long as the record exists. The pre-solve list is tried only when the collision list did not
  // have the id.
  if (auto rec = rec_.lock()) {
    if (!rec->collision.remove(id)) rec->preSolve.remove(id);
  }
}

}  // namespace engine
