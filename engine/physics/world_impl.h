#pragma once
// Private: the Box2D world behind PhysicsWorld, and the records Body and Joint handles point at.
// Records are owned by the world; handles hold them weakly, so a handle outliving its body (or the
// world) finds nothing and does nothing.
#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/physics/body.h"
#include "engine/physics/joint.h"
#include "engine/physics/listener_list.h"
#include "engine/physics/physics_defs.h"
#include "engine/physics/shapes.h"

namespace engine {
struct DrawContext;
}

namespace engine::physics_detail {

class World;
class DebugDrawLayer;
struct BodyRecord;

// User data of every b2Fixture: which body and which of its fixtures (index in the given order).
struct FixtureTag {
  BodyRecord* body = nullptr;
  int index = 0;
};

struct BodyRecord : std::enable_shared_from_this<BodyRecord> {
  // Pending: asked for during the step, made right after it. Removing: removal asked for during
  // the step. Both are never seen by Box2D callbacks as anything but what Box2D has.
  enum class State { Pending, Live, Removing, Dead };
  uint64_t id = 0;
  World* world = nullptr;
  b2Body* body = nullptr;
  State state = State::Pending;
  std::weak_ptr<DisplayObject> object;
  const DisplayObject* key = nullptr;  // the object's address in the world's map
  std::string requestedType;           // what type() reports until the body is made
  std::vector<std::unique_ptr<FixtureTag>> tags;
  ListenerList<ContactListener> collision;
  ListenerList<PreSolveListener> preSolve;

  bool alive() const { return state == State::Pending || state == State::Live; }
  bool made() const { return state == State::Live && body; }
};

struct JointRecord {
  enum class Kind { Pivot, Piston, Weld };
  uint64_t id = 0;
  Kind kind = Kind::Pivot;
  World* world = nullptr;
  b2Joint* joint = nullptr;
  bool pending = true, dead = false;
  std::weak_ptr<BodyRecord> a, b;
};

class World final : public b2ContactListener, public b2DestructionListener {
 public:
  static constexpr float kStepSeconds = 1.0f / 60.0f;

  explicit World(Runtime& runtime);
  ~World() override;

  // --- PhysicsWorld's face ---
  bool started = false, paused = false;
  int velocityIterations = 8, positionIterations = 3;
  b2World& box2d() { return *world_; }
  Body addBody(const DisplayObjectPtr& object, const BodyDef& def, std::string* error);
  Body bodyOf(const DisplayObject* object);
  size_t bodyCount() const { return bodies_.size(); }
  Joint addJoint(JointRecord::Kind kind, const Body& a, const Body& b, std::function<b2Joint*(b2Body&, b2Body&)> make);
  ListenerList<ContactListener>& collisionListeners() { return collisionListeners_; }
  void setDebugDraw(bool on);
  bool debugDraw() const { return debugDraw_; }
  double nextDueMs() const;

  // --- for handles ---
  bool locked() const { return world_->IsLocked(); }
  // The record if its body is alive, after checking its display object: a removed or freed object
  // destroys the body here (or after the step).
  std::shared_ptr<BodyRecord> validate(const std::shared_ptr<BodyRecord>& rec);
  // Runs f on the made body now, or queues it for after the step when Box2D is stepping and the
  // change is structural (create, destroy, retype, move, sensor), or when the body is not made yet.
  void withBody(const std::shared_ptr<BodyRecord>& rec, bool structural, std::function<void(BodyRecord&)> f);
  void withJoint(const std::shared_ptr<JointRecord>& rec, bool structural, std::function<void(JointRecord&)> f);
  void requestDestroy(const std::shared_ptr<BodyRecord>& rec);
  void destroyJoint(const std::shared_ptr<JointRecord>& rec);
  void syncObject(BodyRecord& rec);
  void overrodeFriction(b2Contact* contact) { frictionOverrides_.push_back(contact); }
  void drawDebug(const DrawContext& ctx) const;

 private:
  struct PairKey {
    uint64_t a = 0, b = 0;
    int fa = 0, fb = 0;
    bool operator==(const PairKey&) const = default;
  };
  struct PairKeyHash {
    size_t operator()(const PairKey& k) const {
      size_t h = std::hash<uint64_t>()(k.a);
      h = h * 1000003u ^ std::hash<uint64_t>()(k.b);
      h = h * 1000003u ^ static_cast<size_t>(k.fa);
      return h * 1000003u ^ static_cast<size_t>(k.fb);
    }
  };
  struct PairState {
    int count = 0;        // Box2D contacts touching now (a chain has one per edge)
    int countBefore = 0;  // at the last dispatch
    bool listed = false;  // in changed_
  };
  struct ChangedPair {
    PairKey key;
    std::shared_ptr<BodyRecord> a, b;
    bool hasPoint = false;
    b2Vec2 point{0, 0}, normal{0, 0};  // normal from a towards b
  };

  void frame();
  void sweepRemovedObjects();
  void applyDeferred();
  void syncAll();
  void flushEvents();
  void dispatch(ContactEvent& event, const std::shared_ptr<BodyRecord>& a, const std::shared_ptr<BodyRecord>& b);
  void destroyNow(const std::shared_ptr<BodyRecord>& rec);
  void makeBody(const std::shared_ptr<BodyRecord>& rec, const BodyDef& def, const std::vector<PreparedFixture>& fixtures,
                float x, float y, float degrees);
  void keepDebugLayerOnTop();
  bool anyAwake() const;
  ChangedPair* notePair(b2Contact* contact, int delta);

  // b2ContactListener: only records what happened; nothing of the app runs here but pre-solve.
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  // b2DestructionListener: joints destroyed along with a body.
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture*) override {}

  Runtime& runtime_;
  std::unique_ptr<b2World> world_;
  HookId hook_ = 0, probe_ = 0;
  uint64_t nextId_ = 0;
  std::map<uint64_t, std::shared_ptr<BodyRecord>> bodies_;  // creation order: deterministic walks
  std::unordered_map<const DisplayObject*, std::weak_ptr<BodyRecord>> byObject_;
  std::map<uint64_t, std::shared_ptr<JointRecord>> joints_;
  std::vector<std::function<void()>> deferred_;
  std::unordered_map<PairKey, PairState, PairKeyHash> pairs_;
  std::vector<ChangedPair> changed_;
  std::vector<b2Contact*> frictionOverrides_;
  ListenerList<ContactListener> collisionListeners_;
  bool debugDraw_ = false;
  std::shared_ptr<DebugDrawLayer> debugLayer_;
};

}  // namespace engine::physics_detail
