#pragma once
// The physics world: one per runtime (Runtime::service<PhysicsWorld>()), persisting across scenes,
// started and paused by the app. It steps Box2D once per frame at 1/60 s in FramePhase::Physics
// while started and not paused, and tells the idle loop it is live while any body is awake.
//
// A body belongs to a display object: its origin is the object's anchor point (x, y) in the
// object's parent space, and after every step the object takes the body's position and rotation.
// Move a physics object through Body::setTransform, not by setting x and y. Removing the object
// (removeSelf) or freeing it destroys its body, and joints go with their bodies.
//
// Units: 30 content units per metre, y down, angles in degrees clockwise (see units.h). A chain
// laid left to right is solid on top.
//
// Contacts: "began" and "ended" are reported once per pair of fixtures (a chain counts as one
// fixture, however many edges touch), after the step, once the world is unlocked: first to the
// listeners of the pair's first body, then of the second, then to the world-wide listeners. A pair
// that stopped and started touching again within one step reports nothing; one that touched and
// parted within one step reports both. A destroyed body hears nothing more, but the others hear
// its "ended". Pre-solve listeners run inside the step.
//
// Bodies and joints are created, destroyed, retyped, moved and switched to sensor only outside
// Box2D's step: such calls made during it (from a pre-solve listener) are queued and applied right
// after the step, in order; a handle to a body made that way works at once (its calls queue too).
#include <memory>
#include <string>

#include "engine/core/events.h"
#include "engine/core/record.h"
#include "engine/display/display_object.h"
#include "engine/physics/body.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_defs.h"
#include "engine/physics/units.h"

namespace engine {

class Runtime;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Runtime& runtime);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Starting twice is harmless; the world steps once per frame whatever is called.
  void start();
  void pause();
  void resume();
  bool isStarted() const;
  bool isPaused() const;

  void setGravity(float gx, float gy);  // m/s², y down; default 0, 9.8
  Point gravity() const;
  void setIterations(int velocity, int position);  // Box2D's defaults are 8 and 3
  int velocityIterations() const;
  int positionIterations() const;

  // An empty Body (and the reason in error and the log) when the definition is invalid, the object
  // is null or removed, or it already has a body. Nothing is made then.
  Body addBody(const DisplayObjectPtr& object, const BodyDef& def, std::string* error = nullptr);
  // From a shape table (see fixturesFromRecord); options supply the body settings.
  Body addBody(const DisplayObjectPtr& object, const std::string& type, const Record& shapes, BodyDef options = {},
               std::string* error = nullptr);
  Body bodyOf(const DisplayObject* object);
  Body bodyOf(const DisplayObjectPtr& object) { return bodyOf(object.get()); }
  size_t bodyCount() const;
  size_t jointCount() const;

  // Empty Joint when either body is dead or both are the same.
  Joint addPivotJoint(const Body& a, const Body& b, const PivotJointDef& def);
  Joint addPistonJoint(const Body& a, const Body& b, const PistonJointDef& def);
  Joint addWeldJoint(const Body& a, const Body& b, const WeldJointDef& def);

  // Every contact's "began" and "ended". Removing takes effect at once, also during a dispatch.
  ListenerId addCollisionListener(ContactListener fn);
  void removeCollisionListener(ListenerId id);

  // Fixture outlines drawn on top of the stage (for screenshots while tuning); off by default.
  void setDebugDraw(bool on);
  bool debugDraw() const;

  // What the idle loop is told: 0 while the world runs with a body awake or has work queued,
  // infinity otherwise.
  double nextDueMs() const;

 private:
  std::unique_ptr<physics_detail::World> impl_;
};

}  // namespace engine
