/*
 * Implements a joint handle that holds only a weak reference to the world's record. Calls first go
 * through live(), so an empty or dead handle falls back to a default or does nothing. Getters then
 * read the Box2D joint directly, while setters hand a lambda to World::withJoint. The pivot() and
 * piston() casts filter by kind, and angles and distances are converted between the app's units
 * and Box2D's here.
 */
#include "engine/physics/joint.h"

#include "engine/physics/units.h"
#include "engine/physics/world_impl.h"

namespace engine {

using physics_detail::JointRecord;
using Kind = JointRecord::Kind;

namespace {

// Box2D keeps the impulse of the last step and multiplies it by this rate: 0.5 N·s reads as 30 N.
// It must match the world's step length, or every reaction and motor reading is scaled wrongly.
constexpr float kInvStep = 60.0f;  // reaction getters report what the last 1/60 s step applied

// The kind check is what makes the static_cast valid. Null means another kind or a record with no
// Box2D joint, so callers must test the result.
b2RevoluteJoint* pivot(JointRecord& r) {
  return r.kind == Kind::Pivot && r.joint ? static_cast<b2RevoluteJoint*>(r.joint) : nullptr;
}
// A record has one kind, so at most one of pivot() and piston() is non-null and callers can try
// both in turn.
b2PrismaticJoint* piston(JointRecord& r) {
  return r.kind == Kind::Piston && r.joint ? static_cast<b2PrismaticJoint*>(r.joint) : nullptr;
}

}  // namespace

// The returned pointer keeps the record alive for the rest of the caller's work. The dead flag is
// checked as well because a record can outlast its joint while something else still holds it.
std::shared_ptr<JointRecord> Joint::live() const {
  auto rec = rec_.lock();
  return rec && !rec->dead ? rec : nullptr;
}

bool Joint::isAlive() const { return live() != nullptr; }

// Answers from the record alone, so it does not need the Box2D joint to exist.
std::string Joint::type() const {
  auto rec = live();
  if (!rec) return "";
  switch (rec->kind) {
    case Kind::Pivot: return "pivot";
    case Kind::Piston: return "piston";
    case Kind::Weld: return "weld";
  }
  return "";
}

Body Joint::bodyA() const {
  auto rec = live();
  return rec ? Body(rec->a) : Body{};
}

Body Joint::bodyB() const {
  auto rec = live();
  return rec ? Body(rec->b) : Body{};
}

void Joint::remove() {
  if (auto rec = live()) rec->world->destroyJoint(rec);
}

// The lambda captures the value, not this handle, and does its casts on the record it is given, so
// it does not depend on the handle outliving the call. The other setters follow the same pattern.
void Joint::setMotorEnabled(bool on) {
  if (auto rec = live())
    rec->world->withJoint(rec, false, [on](JointRecord& r) {
      if (auto* j = pivot(r)) j->EnableMotor(on);
      if (auto* j = piston(r)) j->EnableMotor(on);
    });
}

bool Joint::isMotorEnabled() const {
  auto rec = live();
  if (!rec) return false;
  if (auto* j = pivot(*rec)) return j->IsMotorEnabled();
  if (auto* j = piston(*rec)) return j->IsMotorEnabled();
  return false;
}

// A speed of 90 on a pivot becomes about 1.57 rad/s; 60 on a piston becomes 2 m/s at 30 units per
// metre.
void Joint::setMotorSpeed(float speed) {
  if (auto rec = live())
    rec->world->withJoint(rec, false, [speed](JointRecord& r) {
      if (auto* j = pivot(r)) j->SetMotorSpeed(degreesToRadians(speed));
      if (auto* j = piston(r)) j->SetMotorSpeed(unitsToMetres(speed));
    });
}

// The target speed that was set, not the measured one, which speed() gives.
float Joint::motorSpeed() const {
  auto rec = live();
  if (!rec) return 0;
  if (auto* j = pivot(*rec)) return radiansToDegrees(j->GetMotorSpeed());
  if (auto* j = piston(*rec)) return metresToUnits(j->GetMotorSpeed());
  return 0;
}

// Newton metres pass through unconverted, and so do newtons in setMaxMotorForce.
void Joint::setMaxMotorTorque(float torque) {
  if (auto rec = live())
    rec->world->withJoint(rec, false, [torque](JointRecord& r) {
      if (auto* j = pivot(r)) j->SetMaxMotorTorque(torque);
    });
}

void Joint::setMaxMotorForce(float force) {
  if (auto rec = live())
    rec->world->withJoint(rec, false, [force](JointRecord& r) {
      if (auto* j = piston(r)) j->SetMaxMotorForce(force);
    });
}

float Joint::maxMotorForce() const {
  auto rec = live();
  auto* j = rec ? piston(*rec) : nullptr;
  return j ? j->GetMaxMotorForce() : 0;
}

void Joint::setLimitEnabled(bool on) {
  if (auto rec = live())
    rec->world->withJoint(rec, false, [on](JointRecord& r) {
      if (auto* j = pivot(r)) j->EnableLimit(on);
      if (auto* j = piston(r)) j->EnableLimit(on);
    });
}

bool Joint::isLimitEnabled() const {
  auto rec = live();
  if (!rec) return false;
  if (auto* j = pivot(*rec)) return j->IsLimitEnabled();
  if (auto* j = piston(*rec)) return j->IsLimitEnabled();
  return false;
}

// Limits of -30 and 60 on a piston become -1 m and 2 m. They are stored either way but hold the
// joint only while the limit is enabled.
void Joint::setLimits(float lower, float upper) {
  if (auto rec = live())
    rec->world->withJoint(rec, false, [lower, upper](JointRecord& r) {
      if (auto* j = pivot(r)) j->SetLimits(degreesToRadians(lower), degreesToRadians(upper));
      if (auto* j = piston(r)) j->SetLimits(unitsToMetres(lower), unitsToMetres(upper));
    });
}

float Joint::lowerLimit() const {
  auto rec = live();
  if (!rec) return 0;
  if (auto* j = pivot(*rec)) return radiansToDegrees(j->GetLowerLimit());
  if (auto* j = piston(*rec)) return metresToUnits(j->GetLowerLimit());
  return 0;
}

float Joint::upperLimit() const {
  auto rec = live();
  if (!rec) return 0;
  if (auto* j = pivot(*rec)) return radiansToDegrees(j->GetUpperLimit());
  if (auto* j = piston(*rec)) return metresToUnits(j->GetUpperLimit());
  return 0;
}

// Not wrapped to one turn: two full turns clockwise read 720.
float Joint::angle() const {
  auto rec = live();
  auto* j = rec ? pivot(*rec) : nullptr;
  return j ? radiansToDegrees(j->GetJointAngle()) : 0;
}

float Joint::translation() const {
  auto rec = live();
  auto* j = rec ? piston(*rec) : nullptr;
  return j ? metresToUnits(j->GetJointTranslation()) : 0;
}

float Joint::speed() const {
  auto rec = live();
  if (!rec) return 0;
  if (auto* j = pivot(*rec)) return radiansToDegrees(j->GetJointSpeed());
  if (auto* j = piston(*rec)) return metresToUnits(j->GetJointSpeed());
  return 0;
}

float Joint::motorTorque() const {
  auto rec = live();
  auto* j = rec ? pivot(*rec) : nullptr;
  return j ? j->GetMotorTorque(kInvStep) : 0;
}

float Joint::motorForce() const {
  auto rec = live();
  auto* j = rec ? piston(*rec) : nullptr;
  return j ? j->GetMotorForce(kInvStep) : 0;
}

// Uses the b2Joint base class, so it works for welds too. It skips the casting helpers and
// therefore checks for a null joint itself.
Point Joint::reactionForce() const {
  auto rec = live();
  if (!rec || !rec->joint) return {};
  const b2Vec2 f = rec->joint->GetReactionForce(kInvStep);
  return {f.x, f.y};
}

float Joint::reactionTorque() const {
  auto rec = live();
  return rec && rec->joint ? rec->joint->GetReactionTorque(kInvStep) : 0;
}

}  // namespace engine
