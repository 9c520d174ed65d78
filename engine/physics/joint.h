#pragma once
// A handle to a joint between two bodies, safe after the joint or its bodies are gone (calls are
// then no-ops returning defaults). Pivot values are in degrees, piston values in content units;
// a getter or setter that does not apply to the joint's type does nothing.
#include <memory>
#include <string>

#include "engine/core/affine.h"
#include "engine/physics/body.h"

namespace engine {

namespace physics_detail {
struct JointRecord;
}

class Joint {
 public:
  Joint() = default;

  bool isAlive() const;
  explicit operator bool() const { return isAlive(); }
  std::string type() const;  // "pivot", "piston", "weld"; "" when dead
  Body bodyA() const;
  Body bodyB() const;
  void remove();

  void setMotorEnabled(bool enabled);
  bool isMotorEnabled() const;
  void setMotorSpeed(float speed);  // pivot: degrees per second; piston: content units per second
  float motorSpeed() const;
  void setMaxMotorTorque(float torque);  // pivot, N·m
  void setMaxMotorForce(float force);    // piston, N
  float maxMotorForce() const;           // piston, N
  void setLimitEnabled(bool enabled);
  bool isLimitEnabled() const;
  void setLimits(float lower, float upper);  // pivot: degrees; piston: content units
  float lowerLimit() const;
  float upperLimit() const;

  float angle() const;        // pivot: degrees of B relative to A since creation
  float translation() const;  // piston: content units along the axis
  float speed() const;        // pivot: degrees per second; piston: content units per second
  float motorTorque() const;  // pivot: N·m applied in the last step
  float motorForce() const;   // piston: N applied in the last step
  Point reactionForce() const;  // N on body B at the anchor, last step
  float reactionTorque() const;

 private:
  friend class physics_detail::World;
  explicit Joint(std::weak_ptr<physics_detail::JointRecord> rec) : rec_(std::move(rec)) {}
  std::shared_ptr<physics_detail::JointRecord> live() const;
  std::weak_ptr<physics_detail::JointRecord> rec_;
};

}  // namespace engine
