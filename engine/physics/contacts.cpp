// Contact bookkeeping: Box2D's callbacks only count touching contacts per pair of fixtures; the
// events go out after the step, when the world is unlocked.
#include "engine/physics/units.h"
#include "engine/physics/world_impl.h"

namespace engine::physics_detail {
namespace {

FixtureTag* tagOf(b2Fixture* f) { return reinterpret_cast<FixtureTag*>(f->GetUserData().pointer); }

Point toUnits(b2Vec2 v) { return {metresToUnits(v.x), metresToUnits(v.y)}; }

}  // namespace

World::ChangedPair* World::notePair(b2Contact* contact, int delta) {
  FixtureTag* ta = tagOf(contact->GetFixtureA());
  FixtureTag* tb = tagOf(contact->GetFixtureB());
  if (!ta || !tb) return nullptr;
  // One order per pair, whichever fixture Box2D calls A: a chain's edges may come either way round.
  const bool swap = ta->body->id > tb->body->id || (ta->body->id == tb->body->id && ta->index > tb->index);
  if (swap) std::swap(ta, tb);
  const PairKey key{ta->body->id, tb->body->id, ta->index, tb->index};
  PairState& st = pairs_[key];
  ChangedPair* entry = nullptr;
  if (!st.listed) {
    st.listed = true;
    st.countBefore = st.count;
    changed_.push_back({key, ta->body->shared_from_this(), tb->body->shared_from_this()});
    entry = &changed_.back();
  }
  st.count = std::max(0, st.count + delta);
  if (delta > 0 && st.count == 1) {
    if (!entry)
      for (auto& c : changed_)
        if (c.key == key) entry = &c;
    if (entry && contact->GetManifold()->pointCount > 0) {
      b2WorldManifold wm;
      contact->GetWorldManifold(&wm);
      entry->hasPoint = true;
      entry->point = wm.points[0];
      entry->normal = swap ? -wm.normal : wm.normal;
    }
  }
  return entry;
}

void World::BeginContact(b2Contact* contact) { notePair(contact, +1); }

void World::EndContact(b2Contact* contact) { notePair(contact, -1); }

void World::PreSolve(b2Contact* contact, const b2Manifold*) {
  FixtureTag* ta = tagOf(contact->GetFixtureA());
  FixtureTag* tb = tagOf(contact->GetFixtureB());
  if (!ta || !tb) return;
  BodyRecord* sides[2][2] = {{ta->body, tb->body}, {tb->body, ta->body}};
  const int fixtures[2][2] = {{ta->index, tb->index}, {tb->index, ta->index}};
  for (int s = 0; s < 2; ++s) {
    BodyRecord* self = sides[s][0];
    if (self->preSolve.empty() || !self->alive()) continue;
    auto selfRec = self->shared_from_this();
    auto otherRec = sides[s][1]->shared_from_this();
    PreSolveContact pc;
    pc.contact_ = contact;
    pc.world_ = this;
    pc.object = selfRec->object.lock();
    pc.other = otherRec->object.lock();
    pc.body = Body(selfRec);
    pc.otherBody = Body(otherRec);
    pc.fixture = fixtures[s][0];
    pc.otherFixture = fixtures[s][1];
    self->preSolve.call(pc);
  }
}

void World::flushEvents() {
  // Handlers may destroy bodies (which ends their contacts) or make new ones: those changes are
  // dispatched in the next round. The bound only stops a pathological ping-pong; what is left
  // goes out next frame.
  for (int round = 0; round < 16 && !changed_.empty(); ++round) {
    std::vector<ChangedPair> batch;
    batch.swap(changed_);
    struct Pending {
      ContactEvent event;
      std::shared_ptr<BodyRecord> a, b;
    };
    std::vector<Pending> events;
    for (auto& cp : batch) {
      auto it = pairs_.find(cp.key);
      if (it == pairs_.end()) continue;
      PairState& st = it->second;
      st.listed = false;
      const int before = st.countBefore, now = st.count;
      if (now == 0) pairs_.erase(it);
      auto add = [&](const char* phase) {
        Pending p;
        p.event.phase = phase;
        p.event.object = cp.a->object.lock();
        p.event.other = cp.b->object.lock();
        p.event.body = Body(cp.a);
        p.event.otherBody = Body(cp.b);
        p.event.fixture = cp.key.fa;
        p.event.otherFixture = cp.key.fb;
        if (phase[0] == 'b' && cp.hasPoint) {
          p.event.hasPoint = true;
          p.event.point = toUnits(cp.point);
          p.event.normal = {cp.normal.x, cp.normal.y};
        }
        p.a = cp.a;
        p.b = cp.b;
        events.push_back(std::move(p));
      };
      if (before == 0 && now > 0) add("began");
      else if (before > 0 && now == 0) add("ended");
      else if (before == 0 && now == 0) {
        add("began");
        add("ended");
      }
    }
    for (auto& p : events) dispatch(p.event, p.a, p.b);
    // Objects removed by a handler take their bodies with them now, so their "ended" goes out next round.
    sweepRemovedObjects();
  }
}

void World::dispatch(ContactEvent& event, const std::shared_ptr<BodyRecord>& a, const std::shared_ptr<BodyRecord>& b) {
  if (a->alive()) a->collision.call(event);
  if (b->alive()) {
    // The same contact seen from the second body.
    ContactEvent flipped = event;
    std::swap(flipped.object, flipped.other);
    std::swap(flipped.body, flipped.otherBody);
    std::swap(flipped.fixture, flipped.otherFixture);
    flipped.normal = {-event.normal.x, -event.normal.y};
    b->collision.call(flipped);
  }
  collisionListeners_.call(event);
}

}  // namespace engine::physics_detail

namespace engine {

void PreSolveContact::setEnabled(bool enabled) {
  if (contact_) contact_->SetEnabled(enabled);
}

bool PreSolveContact::isEnabled() const { return contact_ && contact_->IsEnabled(); }

void PreSolveContact::setFriction(float friction) {
  if (!contact_) return;
  contact_->SetFriction(friction);
  world_->overrodeFriction(contact_);
}

float PreSolveContact::friction() const { return contact_ ? contact_->GetFriction() : 0; }

}  // namespace engine
