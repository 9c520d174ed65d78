#pragma once
// Handles to bodies and the contact events they hear. A Body is weak: once its body is destroyed
// (removed, or its display object removed or freed) every call is a no-op returning defaults.
// Units: content units, content units per second, degrees clockwise, degrees per second.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/affine.h"
#include "engine/core/events.h"
#include "engine/display/display_object.h"

class b2Contact;

namespace engine {

namespace physics_detail {
struct BodyRecord;
class World;
}  // namespace physics_detail

struct ContactEvent;
class PreSolveContact;
// Began/ended, delivered after the step with the world unlocked: handlers may create and destroy
// bodies and joints.
using ContactListener = std::function<void(const ContactEvent&)>;
// Runs inside the step: it may only disable the contact or change its friction for this step.
// Body changes it asks for (create, destroy, retype, move, sensor) are applied after the step.
using PreSolveListener = std::function<void(PreSolveContact&)>;

class Body {
 public:
  Body() = default;

  // False once the body is destroyed or its removal has been asked for.
  bool isAlive() const;
  explicit operator bool() const { return isAlive(); }
  bool operator==(const Body& o) const { return !rec_.owner_before(o.rec_) && !o.rec_.owner_before(rec_); }
  DisplayObjectPtr object() const;

  std::string type() const;  // "static", "dynamic", "kinematic"; "" when dead
  void setType(const std::string& type);

  Point position() const;  // the origin, content units
  float angle() const;     // degrees, cumulative (never wrapped)
  void setTransform(float x, float y, float degrees);

  Point linearVelocity() const;  // content units per second
  void setLinearVelocity(float vx, float vy);
  float angularVelocity() const;  // degrees per second
  void setAngularVelocity(float degreesPerSecond);

  float linearDamping() const;
  void setLinearDamping(float damping);
  float angularDamping() const;
  void setAngularDamping(float damping);
  float gravityScale() const;
  void setGravityScale(float scale);
  bool isFixedRotation() const;
  void setFixedRotation(bool fixed);
  bool isSleepingAllowed() const;
  void setSleepingAllowed(bool allowed);
  bool isAwake() const;
  void setAwake(bool awake);
  bool isBullet() const;
  void setBullet(bool bullet);
  // True when every fixture is a sensor; setSensor switches them all.
  bool isSensor() const;
  void setSensor(bool sensor);

  // Impulses in N·s and forces in N at content points; angular impulses in degree units.
  void applyLinearImpulse(float ix, float iy, float px, float py);
  void applyLinearImpulseToCenter(float ix, float iy);
  void applyAngularImpulse(float impulse);
  void applyForce(float fx, float fy, float px, float py);
  void applyForceToCenter(float fx, float fy);
  void applyTorque(float torque);  // N·m, unchanged

  float mass() const;  // kg
  Point localCenter() const;
  Point worldCenter() const;
  Point worldPoint(Point local) const;
  Point localPoint(Point world) const;

  // Destroys the body (after the step when asked during one); its joints go with it. The display
  // object stays.
  void remove();

  // "began"/"ended" contacts of this body; the event's object is this body's.
  ListenerId addCollisionListener(ContactListener fn);
  ListenerId addPreSolveListener(PreSolveListener fn);
  // Takes effect at once, also during a dispatch.
  void removeListener(ListenerId id);

 private:
  friend class physics_detail::World;
  friend class Joint;
  explicit Body(std::weak_ptr<physics_detail::BodyRecord> rec) : rec_(std::move(rec)) {}
  std::shared_ptr<physics_detail::BodyRecord> live() const;
  std::weak_ptr<physics_detail::BodyRecord> rec_;
};

struct ContactEvent {
  std::string phase;  // "began" or "ended"
  // The objects are null when already freed; data() holds the app's tags ("myName").
  DisplayObjectPtr object, other;
  Body body, otherBody;
  int fixture = 0, otherFixture = 0;  // 0-based, in the order the fixtures were given
  // "began" between solid fixtures: a contact point (content units) and the normal from object
  // towards other.
  bool hasPoint = false;
  Point point, normal;
};

// Handed to pre-solve listeners for the duration of the call only.
class PreSolveContact {
 public:
  PreSolveContact(const PreSolveContact&) = delete;
  PreSolveContact& operator=(const PreSolveContact&) = delete;

  DisplayObjectPtr object, other;
  Body body, otherBody;
  int fixture = 0, otherFixture = 0;

  // Disabled for this step only.
  void setEnabled(bool enabled);
  bool isEnabled() const;
  // Overrides the mixed friction for this step; reset afterwards.
  void setFriction(float friction);
  float friction() const;

 private:
  friend class physics_detail::World;
  PreSolveContact() = default;
  b2Contact* contact_ = nullptr;
  physics_detail::World* world_ = nullptr;
};

}  // namespace engine
