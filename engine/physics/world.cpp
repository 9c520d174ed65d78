/*
 * Advances the Box2D world by at most one fixed step per frame, then copies the bodies' places
 * back to their display objects and sends out contact events. Box2D refuses structural changes
 * while it steps, so these wait in deferred_ and run in order after the step; at other times they
 * apply at once. The maps bodies_ and joints_ own the records, while queued operations hold them
 * weakly and do nothing if the record has gone. Bodies pass from Pending to Live to Dead, with
 * Removing between when removal is asked for during a step.
 */
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/physics/debug_draw.h"
#include "engine/physics/units.h"
#include "engine/physics/world_impl.h"

namespace engine::physics_detail {
namespace {

// Exact lower-case names only. On failure out is left as it was.
bool parseType(const std::string& s, b2BodyType& out) {
  if (s == "static") out = b2_staticBody;
  else if (s == "dynamic") out = b2_dynamicBody;
  else if (s == "kinematic") out = b2_kinematicBody;
  else return false;
  return true;
}

}  // namespace

// Gravity pulls towards larger y, in metres per second squared.
World::World(Runtime& runtime) : runtime_(runtime), world_(std::make_unique<b2World>(b2Vec2(0.0f, 9.8f))) {
  world_->SetContactListener(this);
  world_->SetDestructionListener(this);
  // The time passed to the hook is ignored: each running frame advances the world by kStepSeconds,
  // however long the frame took.
  hook_ = runtime_.addFrameHook(FramePhase::Physics, [this](double) { frame(); });
  probe_ = runtime_.addActivityProbe([this] { return nextDueMs(); });
}

World::~World() {
  // Both callbacks capture this, so they go first, before anything they use is torn down.
  runtime_.removeFrameHook(hook_);
  runtime_.removeActivityProbe(probe_);
  if (debugLayer_) {
    debugLayer_->detach();
    debugLayer_->removeSelf();
    debugLayer_.reset();
  }
  deferred_.clear();
  changed_.clear();
  collisionListeners_.clear();
  // Someone may still hold a record for a moment. Marking it dead and clearing its pointer keeps
  // that holder away from Box2D memory about to be freed.
  for (auto& [id, rec] : bodies_) {
    rec->collision.clear();
    rec->preSolve.clear();
    rec->state = BodyRecord::State::Dead;
    rec->body = nullptr;
  }
  for (auto& [id, rec] : joints_) {
    rec->dead = true;
    rec->joint = nullptr;
  }
  world_->SetContactListener(nullptr);
  world_->SetDestructionListener(nullptr);
  // Box2D goes before the records, because bodies and fixtures carry raw pointers to records and
  // tags.
  world_.reset();
  bodies_.clear();
  joints_.clear();
}

// ---- the frame ----

void World::frame() {
  // Bodies of objects removed since the last frame go before the step, so nothing collides with
  // them.
  sweepRemovedObjects();
  if (started && !paused) {
    world_->Step(kStepSeconds, velocityIterations, positionIterations);
    // Overrides are for this step only. No contact is destroyed between a pre-solve and the end
    // of the step, so the pointers are still good here (nothing else has run yet).
    for (b2Contact* c : frictionOverrides_) c->ResetFriction();
    // Emptied before the deferred operations run, since destroying a body there also frees its
    // contacts.
    frictionOverrides_.clear();
    applyDeferred();
    // Listeners called during the step or the operations just run may have removed more objects.
    // Their bodies go before positions are copied.
    sweepRemovedObjects();
    syncAll();
  }
  // Runs while paused or not started too, and gives operations left over from the call above
  // another go before events are sent.
  applyDeferred();
  flushEvents();
  if (debugDraw_) keepDebugLayerOnTop();
}

void World::sweepRemovedObjects() {
  // Collected first, because requestDestroy erases from bodies_ and would break the walk. The
  // copies also keep each record alive until its turn.
  std::vector<std::shared_ptr<BodyRecord>> gone;
  for (auto& [id, rec] : bodies_) {
    auto obj = rec->object.lock();
    if (!obj || obj->isRemoved()) gone.push_back(rec);
  }
  for (auto& rec : gone) requestDestroy(rec);
}

void World::applyDeferred() {
  // Ops run with the world unlocked, so they apply at once; an op may queue more (a body made
  // here, then changed), which the next round picks up.
  for (int round = 0; round < 8 && !deferred_.empty(); ++round) {
    std::vector<std::function<void()>> ops;
    // Swapping lets an operation queue more without disturbing the list being walked. The limit of
    // 8 rounds stops operations that keep queueing others from hanging the frame; what is left
    // stays queued.
    ops.swap(deferred_);
    for (auto& op : ops) op();
  }
}

// The step does not move static bodies, so they have nothing to copy back.
void World::syncAll() {
  for (auto& [id, rec] : bodies_)
    if (rec->made() && rec->body->GetType() != b2_staticBody) syncObject(*rec);
}

void World::syncObject(BodyRecord& rec) {
  auto obj = rec.object.lock();
  if (!obj || !rec.body) return;
  // This is the body's origin, not its centre of mass, matching the object position that addBody
  // started from. A body at 2 m puts its object at 60 units.
  const b2Vec2 p = rec.body->GetPosition();
  const float x = metresToUnits(p.x), y = metresToUnits(p.y), r = radiansToDegrees(rec.body->GetAngle());
  // Only real changes, so a world at rest does not mark the frame for a redraw.
  if (obj->x() != x || obj->y() != y) obj->setPosition(x, y);
  if (obj->rotation() != r) obj->setRotation(r);
}

bool World::anyAwake() const {
  for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
    if (b->IsAwake()) return true;
  return false;
}

// 0 asks for a frame at once and infinity means there is nothing to do, so a world whose bodies
// all sleep asks for none. Queued operations and unsent contact changes count even while paused.
double World::nextDueMs() const {
  if (!deferred_.empty() || !changed_.empty()) return 0;
  if (started && !paused && anyAwake()) return 0;
  return std::numeric_limits<double>::infinity();
}

// ---- bodies ----

Body World::addBody(const DisplayObjectPtr& object, const BodyDef& def, std::string* error) {
  auto refuse = [&](const std::string& why) {
    logError("addBody: ", why);
    if (error) *error = why;
    return Body{};
  };
  if (!object) return refuse("no display object");
  if (object->isRemoved()) return refuse("the display object is removed");
  // bodyOf also clears out a stale record left under a reused address.
  if (bodyOf(object.get())) return refuse("the display object already has a body");
  b2BodyType type;
  if (!parseType(def.type, type)) return refuse("unknown body type \"" + def.type + "\"");

  std::vector<FixtureDef> defs = def.fixtures;
  if (defs.empty()) {
    // The body's origin is the object's origin, which need not be the middle of its rectangle,
    // hence the offset. A rectangle from (0,0) to (60,30) gives a 60 by 30 box at offset (30,15).
    const Bounds r = object->localRect();
    if (!(r.width() > 0) || !(r.height() > 0)) return refuse("no fixtures given and the object has no size");
    defs.push_back(FixtureDef::rectangle(r.width(), r.height(), {(r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2}));
  }
  // Every shape is checked before a record exists, so a refusal leaves the world unchanged.
  std::vector<PreparedFixture> prepared(defs.size());
  for (size_t i = 0; i < defs.size(); ++i) {
    std::string why;
    if (!prepareFixture(defs[i], static_cast<int>(i), prepared[i], why)) return refuse(why);
  }

  auto rec = std::make_shared<BodyRecord>();
  // Ids start at 1 and are shared with joints. They only grow, which makes the map order the
  // creation order.
  rec->id = ++nextId_;
  rec->world = this;
  rec->object = object;
  rec->key = object.get();
  rec->requestedType = def.type;
  // Registered before the Box2D body exists, so a body asked for during a step can already be
  // found and changed.
  bodies_[rec->id] = rec;
  byObject_[rec->key] = rec;
  // The body starts where the object is now.
  const float x = object->x(), y = object->y(), degrees = object->rotation();
  BodyDef settings = def;
  settings.fixtures.clear();
  // The start position is captured by value, so moving the object before a queued make runs does
  // not change where the body begins.
  auto make = [this, w = std::weak_ptr(rec), settings, prepared = std::move(prepared), x, y, degrees] {
    if (auto r = w.lock()) makeBody(r, settings, prepared, x, y, degrees);
  };
  if (locked()) deferred_.push_back(std::move(make));
  else make();
  return Body(rec);
}

void World::makeBody(const std::shared_ptr<BodyRecord>& rec, const BodyDef& def,
                     const std::vector<PreparedFixture>& fixtures, float x, float y, float degrees) {
  if (rec->state != BodyRecord::State::Pending) return;  // removed before it was made
  b2BodyDef bd;
  // addBody has already accepted this name, so the result needs no check.
  parseType(def.type, bd.type);
  bd.position.Set(unitsToMetres(x), unitsToMetres(y));
  bd.angle = degreesToRadians(degrees);
  bd.bullet = def.bullet;
  bd.fixedRotation = def.fixedRotation;
  bd.allowSleep = def.isSleepingAllowed;
  bd.linearDamping = def.linearDamping;
  bd.angularDamping = def.angularDamping;
  bd.gravityScale = def.gravityScale;
  // A raw pointer, valid because destroyNow destroys the Box2D body before it lets go of the
  // record.
  bd.userData.pointer = reinterpret_cast<uintptr_t>(rec.get());
  rec->body = world_->CreateBody(&bd);
  for (size_t i = 0; i < fixtures.size(); ++i) {
    // Each tag has its own allocation, so its address stays good in the fixture when the tags
    // vector grows.
    auto tag = std::make_unique<FixtureTag>();
    tag->body = rec.get();
    tag->index = static_cast<int>(i);
    attachFixture(*rec->body, fixtures[i], reinterpret_cast<uintptr_t>(tag.get()));
    rec->tags.push_back(std::move(tag));
  }
  // Set only once all fixtures are on. Changes queued for this body stand behind its creation in
  // deferred_, so they find it made.
  rec->state = BodyRecord::State::Live;
}

Body World::bodyOf(const DisplayObject* object) {
  if (!object) return {};
  auto it = byObject_.find(object);
  if (it == byObject_.end()) return {};
  auto rec = it->second.lock();
  // The address may have been reused by a new object after the old one was freed.
  if (!rec || rec->object.lock().get() != object) {
    // requestDestroy may erase the map entry itself, so the iterator is not used after it.
    if (rec) requestDestroy(rec);
    else byObject_.erase(it);
    return {};
  }
  if (!validate(rec)) return {};
  return Body(rec);
}

std::shared_ptr<BodyRecord> World::validate(const std::shared_ptr<BodyRecord>& rec) {
  if (!rec || !rec->alive()) return nullptr;
  auto obj = rec->object.lock();
  if (!obj || obj->isRemoved()) {
    requestDestroy(rec);
    return nullptr;
  }
  return rec;
}

// A change that is not structural runs at once on a live body even during a step. For a pending
// body everything is queued, which keeps the order in which changes were asked for.
void World::withBody(const std::shared_ptr<BodyRecord>& rec, bool structural, std::function<void(BodyRecord&)> f) {
  if (rec->state == BodyRecord::State::Live && !(structural && locked())) {
    f(*rec);
    return;
  }
  deferred_.push_back([w = std::weak_ptr(rec), f = std::move(f)] {
    // Checked again because an earlier operation may have destroyed the body; the change is then
    // dropped.
    if (auto r = w.lock(); r && r->made()) f(*r);
  });
}

void World::requestDestroy(const std::shared_ptr<BodyRecord>& rec) {
  if (!rec || rec->state == BodyRecord::State::Dead) return;
  if (locked()) {
    // The removal is already queued, and a second one would add nothing.
    if (rec->state == BodyRecord::State::Removing) return;
    rec->state = BodyRecord::State::Removing;
    // A destroyed body hears nothing more, also in the rest of this step.
    rec->collision.clear();
    rec->preSolve.clear();
    deferred_.push_back([this, w = std::weak_ptr(rec)] {
      if (auto r = w.lock()) destroyNow(r);
    });
    return;
  }
  destroyNow(rec);
}

void World::destroyNow(const std::shared_ptr<BodyRecord>& rec) {
  if (rec->state == BodyRecord::State::Dead) return;
  // Set before DestroyBody, so the callbacks it triggers see a dead record and a repeated call
  // returns at once.
  rec->state = BodyRecord::State::Dead;
  rec->collision.clear();
  rec->preSolve.clear();
  // Box2D reports the ended contacts and says goodbye to the joints while it destroys the body;
  // the fixture tags stay alive until the record goes.
  if (rec->body) world_->DestroyBody(rec->body);
  rec->body = nullptr;
  // The slot may belong to a newer body by now: one removed during a step can be replaced for the
  // same object before its queued removal runs. Only an entry still pointing at this record is
  // erased.
  if (auto it = byObject_.find(rec->key); it != byObject_.end() && it->second.lock() == rec) byObject_.erase(it);
  bodies_.erase(rec->id);
}

// ---- joints ----

Joint World::addJoint(JointRecord::Kind kind, const Body& a, const Body& b,
                      std::function<b2Joint*(b2Body&, b2Body&)> make) {
  auto ra = a.live(), rb = b.live();
  // Box2D does not allow a joint from a body to itself.
  if (!ra || !rb || ra == rb) {
    logError("addJoint: ", !ra || !rb ? "a body is not alive" : "both ends are the same body");
    return {};
  }
  auto rec = std::make_shared<JointRecord>();
  rec->id = ++nextId_;
  rec->kind = kind;
  rec->world = this;
  rec->a = ra;
  rec->b = rb;
  joints_[rec->id] = rec;
  auto create = [this, w = std::weak_ptr(rec), make = std::move(make)] {
    auto r = w.lock();
    if (!r || r->dead) return;
    // Looked up again when this runs, since either body may have gone while the joint was queued.
    auto ba = r->a.lock(), bb = r->b.lock();
    if (!ba || !bb || !ba->made() || !bb->made()) {
      logWarn("addJoint: a body went before the joint was made");
      r->dead = true;
      joints_.erase(r->id);
      return;
    }
    r->joint = make(*ba->body, *bb->body);
    // SayGoodbye finds the record through this pointer.
    r->joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(r.get());
    r->pending = false;
  };
  // A pending body has its creation queued already, so the joint lands behind it. Two bodies and a
  // joint added during one step are made in that order.
  if (locked() || !ra->made() || !rb->made()) deferred_.push_back(std::move(create));
  else create();
  return Joint(rec);
}

// As withBody: a pending joint gets its changes in order, and they are dropped if it was never
// made or has gone.
void World::withJoint(const std::shared_ptr<JointRecord>& rec, bool structural, std::function<void(JointRecord&)> f) {
  if (!rec->pending && rec->joint && !(structural && locked())) {
    f(*rec);
    return;
  }
  deferred_.push_back([w = std::weak_ptr(rec), f = std::move(f)] {
    if (auto r = w.lock(); r && !r->dead && r->joint) f(*r);
  });
}

void World::destroyJoint(const std::shared_ptr<JointRecord>& rec) {
  if (rec->dead) return;
  if (locked()) {
    // Calls itself again once the world is unlocked. Asking twice does no harm, as the second run
    // finds the record dead or gone.
    deferred_.push_back([this, w = std::weak_ptr(rec)] {
      if (auto r = w.lock()) destroyJoint(r);
    });
    return;
  }
  rec->dead = true;
  // Box2D does not call SayGoodbye for a joint destroyed directly, so the record is cleaned up
  // here.
  if (rec->joint) world_->DestroyJoint(rec->joint);
  rec->joint = nullptr;
  joints_.erase(rec->id);
}

void World::SayGoodbye(b2Joint* joint) {
  auto* rec = reinterpret_cast<JointRecord*>(joint->GetUserData().pointer);
  // A joint made straight on the Box2D world without user data has no record to update.
  if (!rec) return;
  rec->dead = true;
  rec->joint = nullptr;
  joints_.erase(rec->id);  // may free rec: nothing touches it after this
}

// ---- debug draw ----

void World::setDebugDraw(bool on) {
  debugDraw_ = on;
  if (on) {
    keepDebugLayerOnTop();
  } else if (debugLayer_) {
    debugLayer_->detach();
    debugLayer_->removeSelf();
    debugLayer_.reset();
  }
}

void World::keepDebugLayerOnTop() {
  // The app may clear the stage (a scene change): then a fresh layer goes back on top.
  if (!debugLayer_ || debugLayer_->isRemoved() || debugLayer_->parent().get() != &runtime_.stage()) {
    if (debugLayer_) debugLayer_->detach();
    debugLayer_ = std::make_shared<DebugDrawLayer>(*this);
    runtime_.stage().insert(debugLayer_);
  }
  auto& stage = runtime_.stage();
  // The last child is the one on top. Testing first avoids reordering the stage in frames where
  // the layer is already there.
  if (stage.numChildren() > 0 && stage.child(stage.numChildren() - 1) != debugLayer_) debugLayer_->toFront();
}

}  // namespace engine::physics_detail
