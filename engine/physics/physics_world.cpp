/*
 * Forwards the public physics calls to the World it owns, converting app units to Box2D's where
 * joints are defined. Both addBody forms end in World::addBody, the table form after its shapes
 * have been parsed. Each joint call passes World::addJoint a lambda that fills a Box2D definition
 * and creates the joint from the two bodies it is handed.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/world_impl.h"

namespace engine {

using physics_detail::JointRecord;

namespace {
// For points such as anchors: (60, 30) becomes (2, 1). Directions must not go through it.
b2Vec2 toMetres(Point p) { return {unitsToMetres(p.x), unitsToMetres(p.y)}; }
}  // namespace

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl_(std::make_unique<physics_detail::World>(runtime)) {}
// Defined here because destroying the unique_ptr needs the complete World type, which comes from
// world_impl.h.
PhysicsWorld::~PhysicsWorld() = default;

// Started and paused are separate flags: a pause made before start() still holds after it, and
// resume() alone does not start the world.
void PhysicsWorld::start() { impl_->started = true; }
void PhysicsWorld::pause() { impl_->paused = true; }
void PhysicsWorld::resume() { impl_->paused = false; }
bool PhysicsWorld::isStarted() const { return impl_->started; }
bool PhysicsWorld::isPaused() const { return impl_->paused; }

// Metres per second squared go straight to Box2D, without the content-unit scaling that lengths
// get.
void PhysicsWorld::setGravity(float gx, float gy) { impl_->box2d().SetGravity({gx, gy}); }

Point PhysicsWorld::gravity() const {
  const b2Vec2 g = impl_->box2d().GetGravity();
  return {g.x, g.y};
}

// Each count is raised to at least 1, so (0, -2) is stored as 1 and 1.
void PhysicsWorld::setIterations(int velocity, int position) {
  impl_->velocityIterations = std::max(1, velocity);
  impl_->positionIterations = std::max(1, position);
}
int PhysicsWorld::velocityIterations() const { return impl_->velocityIterations; }
int PhysicsWorld::positionIterations() const { return impl_->positionIterations; }

Body PhysicsWorld::addBody(const DisplayObjectPtr& object, const BodyDef& def, std::string* error) {
  return impl_->addBody(object, def, error);
}

// The options are taken by value because the parsed fixtures and the type are written into them
// before the shared addBody call.
Body PhysicsWorld::addBody(const DisplayObjectPtr& object, const std::string& type, const Record& shapes,
                           BodyDef options, std::string* error) {
  // A local string, so the reason reaches the log even when the caller passes no error pointer.
  std::string why;
  if (!fixturesFromRecord(shapes, options.fixtures, &why)) {
    logError("addBody: ", why);
    if (error) *error = why;
    return {};
  }
  if (options.fixtures.empty()) {
    // An empty table is a data fault, not a request for the default rectangle.
    logError("addBody: empty shape table");
    if (error) *error = "empty shape table";
    return {};
  }
  // The type argument wins over whatever type the options carried.
  options.type = type;
  return impl_->addBody(object, options, error);
}

Body PhysicsWorld::bodyOf(const DisplayObject* object) { return impl_->bodyOf(object); }
size_t PhysicsWorld::bodyCount() const { return impl_->bodyCount(); }
// Asks Box2D itself, so a joint still queued from inside a step is not counted yet.
size_t PhysicsWorld::jointCount() const { return static_cast<size_t>(impl_->box2d().GetJointCount()); }

// The definition is captured by value because a joint requested during a step is made after this
// call has returned. Initialize works out local anchors and the reference angle from where the
// bodies are at that moment, which becomes angle 0.
Joint PhysicsWorld::addPivotJoint(const Body& a, const Body& b, const PivotJointDef& def) {
  return impl_->addJoint(JointRecord::Kind::Pivot, a, b, [def](b2Body& ba, b2Body& bb) {
    b2RevoluteJointDef jd;
    jd.Initialize(&ba, &bb, toMetres(def.anchor));
    jd.enableMotor = def.motorEnabled;
    jd.motorSpeed = degreesToRadians(def.motorSpeed);
    jd.maxMotorTorque = def.maxMotorTorque;
    jd.enableLimit = def.limitEnabled;
    jd.lowerAngle = degreesToRadians(def.lowerAngle);
    jd.upperAngle = degreesToRadians(def.upperAngle);
    jd.collideConnected = def.collideConnected;
    return ba.GetWorld()->CreateJoint(&jd);
  });
}

Joint PhysicsWorld::addPistonJoint(const Body& a, const Body& b, const PistonJointDef& def) {
  return impl_->addJoint(JointRecord::Kind::Piston, a, b, [def](b2Body& ba, b2Body& bb) {
    b2Vec2 axis(def.axis.x, def.axis.y);
    // Normalize returns the old length and leaves a unit vector: (3, 4) becomes (0.6, 0.8). A zero
    // axis has no direction, so travel falls back to the x axis.
    if (axis.Normalize() == 0) axis.Set(1, 0);
    b2PrismaticJointDef jd;
    jd.Initialize(&ba, &bb, toMetres(def.anchor), axis);
    jd.enableMotor = def.motorEnabled;
    jd.motorSpeed = unitsToMetres(def.motorSpeed);
    jd.maxMotorForce = def.maxMotorForce;
    jd.enableLimit = def.limitEnabled;
    // Limits are distances along the unit axis, so they scale like lengths: 45 units is 1.5 m.
    jd.lowerTranslation = unitsToMetres(def.lowerLimit);
    jd.upperTranslation = unitsToMetres(def.upperLimit);
    jd.collideConnected = def.collideConnected;
    return ba.GetWorld()->CreateJoint(&jd);
  });
}

Joint PhysicsWorld::addWeldJoint(const Body& a, const Body& b, const WeldJointDef& def) {
  // Stiffness and damping stay 0, meaning rigid, unless a frequency is given. Deriving them needs
  // the rotational inertia of the real bodies, so it has to happen inside the lambda.
  return impl_->addJoint(JointRecord::Kind::Weld, a, b, [def](b2Body& ba, b2Body& bb) {
    b2WeldJointDef jd;
    jd.Initialize(&ba, &bb, toMetres(def.anchor));
    // A weld's softness is angular: the frequency and ratio become a rotational stiffness.
    if (def.frequency > 0) b2AngularStiffness(jd.stiffness, jd.damping, def.frequency, def.dampingRatio, &ba, &bb);
    jd.collideConnected = def.collideConnected;
    return ba.GetWorld()->CreateJoint(&jd);
  });
}

// Keep the returned id, as removal goes by it. A listener added while events are being called
// first runs on the next call.
ListenerId PhysicsWorld::addCollisionListener(ContactListener fn) { return impl_->collisionListeners().add(std::move(fn)); }
// An unknown id is ignored.
void PhysicsWorld::removeCollisionListener(ListenerId id) { impl_->collisionListeners().remove(id); }

void PhysicsWorld::setDebugDraw(bool on) { impl_->setDebugDraw(on); }
bool PhysicsWorld::debugDraw() const { return impl_->debugDraw(); }

double PhysicsWorld::nextDueMs() const { return impl_->nextDueMs(); }

}  // namespace engine
