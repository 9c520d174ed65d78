/*
 * Drops balloons as physics bodies, turns them with a tween and removes them on a touch or when
 * their time is up. shower makes one emitter through createEmitter and lets a timer call emit for
 * each balloon; emit ties picture, body and tween together. The turn is kept as a number in the
 * picture's data, and the registered property passes each change on to the body. The tween's end
 * and the touch can both finish a balloon, so each looks at isRemoved first.
 */
#include "common/comp_baloon_emitter.h"

#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace common {
namespace {

// Needs a current runtime; emit makes sure of one before its first draw.
int rnd(int lo, int hi) { return engine::Runtime::current()->random().range(lo, hi); }

// A missing entry, or one that is not a number, gives the fallback.
float themeNumber(const char* key, float fallback) {
  const auto it = G().themeConf.find(key);
  return it != G().themeConf.end() && it->is_number() ? it->get<float>() : fallback;
}

// The balloon's extra turn as a named number, so a tween can drive it: each change is added to
// the body's angle (the body owns the picture's rotation while it lives).
void registerSpinProperty() {
  // The static's initialiser runs once per process, so later balloons find the property already
  // registered.
  static const bool once = [] {
    engine::DisplayObject::registerProperty(
        comp_baloon_emitter::kSpinProperty,
        [](const engine::DisplayObject& o) -> std::optional<float> {
          const auto it = o.data().find(comp_baloon_emitter::kSpinProperty);
          if (it == o.data().end() || !it->is_number()) return std::nullopt;
          return it->get<float>();
        },
        [](engine::DisplayObject& o, float value) {
          auto it = o.data().find(comp_baloon_emitter::kSpinProperty);
          if (it == o.data().end() || !it->is_number()) return false;
          // The tween writes absolute values while the angle needs steps: a change from 30 to 33
          // turns the body by 3 degrees and keeps whatever collisions have done to its angle.
          const float delta = value - it->get<float>();
          *it = value;
          engine::Runtime* rt = engine::Runtime::current();
          if (!rt || o.isRemoved()) return true;
          auto body = rt->service<engine::PhysicsWorld>().bodyOf(&o);
          if (body) {
            const engine::Point p = body.position();
            body.setTransform(p.x, p.y, body.angle() + delta);
          } else {
            // With no body to own the rotation, the picture is turned directly.
            o.setRotation(o.rotation() + delta);
          }
          return true;
        });
    return true;
  }();
  (void)once;
}

}  // namespace

void BaloonEmitter::emit(const engine::GroupPtr& group, std::optional<float> x, std::optional<float> /*y*/) {
  // x only switches the emit on or off here; the balloon's place is drawn at random below.
  if (!isactive || !x || !group || group->isRemoved() || baloons.empty() || !physics) return;
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) return;
  const int theta = rnd(0, 359);
  particleImage = baloons[static_cast<size_t>(rnd(0, static_cast<int>(baloons.size()) - 1))];
  const float bw = themeNumber("baloon_width", 100), bh = themeNumber("baloon_height", 100);
  auto balloon = engine::Image::create(*particleImage, bw, bh);
  if (!balloon) return;  // a missing picture makes no balloon

  const float contentW = rt->content().width();
  // A content width of 800 gives centres from 150 to 650.
  const float startX = static_cast<float>(rnd(150, static_cast<int>(contentW) - 150));
  const float startY = -static_cast<float>(rnd(20, 100));
  const float s = static_cast<float>(rnd(80, 150)) / 100.0f;
  balloon->setAnchor(0.5f, 0.5f);
  balloon->setPosition(startX, startY);
  balloon->setRotation(static_cast<float>(theta));
  balloon->setScale(s, s);
  group->insert(balloon);

  // The box is built with the scale already in it: a width of 100 at s = 1.5 makes it 150 wide.
  engine::FixtureDef shape = engine::FixtureDef::rectangle(bw * s, bh * s);
  shape.density = 0.1f;
  shape.friction = 0.5f;
  shape.bounce = 0.7f;
  shape.filter.groupIndex = 1;
  engine::BodyDef def;
  def.type = "dynamic";
  def.fixtures.push_back(shape);
  engine::Body body = physics->addBody(balloon, def);
  body.setLinearVelocity(0, 100 * s);
  body.setAngularVelocity(50);

  registerSpinProperty();
  // This must be a number before the tween starts, because the property's getter finds nothing to
  // read otherwise.
  balloon->data()[comp_baloon_emitter::kSpinProperty] = 0.0f;
  const int d = rnd(1, 10) < 5 ? -1 : 1;
  const int q = rnd(90, 270);
  // The touch listener belongs to the balloon, so a strong pointer in it would be a cycle that
  // keeps the balloon alive.
  std::weak_ptr<engine::Image> weak = balloon;
  const engine::TweenHandle spin = engine::transition().to(
      balloon, {{comp_baloon_emitter::kSpinProperty, static_cast<float>(d * q)}},
      {.time = particleDuration, .onComplete = [weak] {
         // Removing the picture destroys its body too.
         if (auto b = weak.lock(); b && !b->isRemoved()) b->removeSelf();
       }});

  balloon->addTouchListener([weak, spin](const engine::TouchEvent&) {
    auto b = weak.lock();
    if (!b || b->isRemoved()) return true;
    playSoundKey(comp_baloon_emitter::kPopSound);
    // Stops the turn first, so that the tween does not go on driving a popped balloon.
    engine::transition().cancel(spin);
    if (engine::Runtime* r = engine::Runtime::current()) r->service<engine::PhysicsWorld>().bodyOf(b).remove();
    b->removeSelf();
    return true;
  });
}

namespace comp_baloon_emitter {

BaloonEmitterPtr createEmitter(float radiusRange, float thickness, double particleDuration, float initAlpha,
                               float endAlpha, std::optional<std::string> particleImage, float particleImageWidth,
                               float particleImageHeight, engine::PhysicsWorld& physics) {
  auto e = std::make_shared<BaloonEmitter>();
  e->setParameters(radiusRange, thickness, particleDuration, initAlpha, endAlpha, std::move(particleImage),
                   particleImageWidth, particleImageHeight);
  // Only the address is kept: the world has to outlive the emitter and any timer that holds it.
  e->physics = &physics;
  // With no such array the list stays empty and emit makes nothing.
  if (const auto it = G().themeConf.find("baloons"); it != G().themeConf.end() && it->is_array())
    for (const auto& pic : *it)
      if (pic.is_string()) e->baloons.push_back(pic.get<std::string>());
  return e;
}

engine::TimerHandle shower(const engine::GroupPtr& group, engine::PhysicsWorld& physics, int count, double apartMs,
                           double lifetimeMs, bool setColor) {
  auto emitter = createEmitter(100, 1, lifetimeMs, 1, 1, std::nullopt, 85, 113, physics);
  if (setColor) emitter->setColor(-1);
  engine::Runtime* rt = engine::Runtime::current();
  const float h = rt ? rt->content().height() : 0;
  std::weak_ptr<engine::Group> weak = group;
  // The callback owns the emitter, which nothing else holds once shower returns. The group is held
  // weakly, so after its removal the remaining firings do nothing.
  return engine::timer().performWithDelay(
      apartMs,
      [emitter, weak, h] {
        if (auto g = weak.lock(); g && !g->isRemoved()) emitter->emit(g, 0.0f, h);
      },
      count);
}

}  // namespace comp_baloon_emitter
}  // namespace common
