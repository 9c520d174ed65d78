/*
 * Builds short-lived pictures and hands them to timers and tweens, which move them and, for foam,
 * remove them. One FxState per runtime remembers the steam timer and the latest smiley layer, so
 * that later calls to stopSteam and clean can find them. Scene objects are held weakly in that
 * state and in the callbacks, because a scene may go away while an effect runs. show_smily lines
 * up its stages by fixed delays and ends in play_baloons. Functions that use the state, random
 * numbers or screen size need a current runtime.
 */
#include "common/comp_fx.h"

#include <cmath>

#include "common/comp_baloon_emitter.h"
#include "common/comp_confetti_emitter.h"
#include "common/comp_device.h"
#include "common/comp_lib_emitter.h"
#include "common/comp_sound-control.h"
#include "common/picture_or_blank.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace common::comp_fx {

double steam_spray_count = 100;

namespace {

// What the module keeps, for the runtime's life.
struct FxState {
  explicit FxState(engine::Runtime&) {}
  engine::TimerHandle steam;
  std::weak_ptr<engine::Group> layer;
  std::weak_ptr<engine::Rect> bg;
};

FxState& state() { return engine::Runtime::current()->service<FxState>(); }

int rnd(int lo, int hi) { return engine::Runtime::current()->random().range(lo, hi); }

// Both tests are needed: a weak pointer can still lock an object that was removed from the display
// while someone else holds it.
bool gone(const std::shared_ptr<engine::DisplayObject>& o) { return !o || o->isRemoved(); }

bool swallowTouch(const engine::TouchEvent&) { return true; }
bool swallowTap(const engine::TapEvent&) { return true; }

void puff(const engine::GroupPtr& group, const engine::DisplayObject& source) {
  const float sx = source.x(), sy = source.y();
  // The random range takes whole numbers, so half the width is rounded down: a source 35 wide
  // gives offsets from -17 to 17.
  const int halfW = static_cast<int>(std::floor(source.width() / 2));
  auto foam = group->insert(pictureOrBlank(kFoam, static_cast<float>(rnd(20, 40)), static_cast<float>(rnd(25, 40))));
  foam->setPosition(sx + static_cast<float>(rnd(-halfW, halfW)),
                    static_cast<float>(rnd(static_cast<int>(std::lround(sy)) - 20, static_cast<int>(std::lround(sy)) + 20)));
  foam->setRotation(static_cast<float>(rnd(0, 360)));
  foam->setAlpha(0);
  auto& tw = engine::transition();
  // The two fades run back to back, 500 + 4500 ms, which equals kPuffLifeMs: the puff is
  // transparent again when the tween below removes it. Changing one of these times means changing
  // the others.
  tw.to(foam, {{"alpha", 0.15f}}, {.time = 500});
  tw.to(foam, {{"alpha", 0}}, {.time = 4500, .delay = 500});
  std::weak_ptr<engine::Image> weak = foam;
  // The target height counts from the source, not from the puff's random start: with the source at
  // y 200 and a draw of 15, the puff ends at 95.
  tw.to(foam, {{"xScale", 3}, {"yScale", 3}, {"y", sy - static_cast<float>(rnd(10, 20)) - 90}},
        {.time = kPuffLifeMs, .onComplete = [weak] {
           if (auto f = weak.lock(); f && !f->isRemoved()) f->removeSelf();
         }});
}

engine::ImagePtr centred(const engine::GroupPtr& group, const char* path, float w, float h, float cx, float cy) {
  auto img = group->insert(pictureOrBlank(path, w, h));
  img->setAnchor(0.5f, 0.5f);
  img->setPosition(cx, cy);
  img->setAlpha(0);
  return img;
}

}  // namespace

void generateSteam(const engine::GroupPtr& group, const engine::DisplayObjectPtr& source) {
  auto& s = state();
  if (steamRunning() || gone(group) || gone(source)) return;
  std::weak_ptr<engine::Group> weakGroup = group;
  std::weak_ptr<engine::DisplayObject> weakSource = source;
  s.steam = engine::timer().performWithDelay(
      steam_spray_count,
      [weakGroup, weakSource](const engine::TimerEvent& e) {
        // The pointers are locked anew at each tick and released after it, so the timer does not
        // keep a scene alive between puffs.
        auto g = weakGroup.lock();
        auto src = weakSource.lock();
        if (gone(g) || gone(src)) {
          // The endless timer has to end itself here; after that steamRunning is false and a new
          // stream may start.
          engine::timer().cancel(e.source);
          return;
        }
        puff(g, *src);
      },
      engine::Timers::kForever);
}

void stopSteam() { engine::timer().cancel(state().steam); }

bool steamRunning() { return engine::timer().isActive(state().steam); }

void play_stars(const engine::GroupPtr& group, float x, float y) {
  auto emitter = comp_lib_emitter::createEmitter(30, 1, 600, 1, 0.3f, std::string(kStar), 4, 4);
  emitter->setColor(-1);
  comp_lib_emitter::burst(emitter, group, x, y, 10, 10, 3);
}

void play_confetti(const engine::GroupPtr& group, float x, float y, float extra) {
  auto emitter = comp_confetti_emitter::createEmitter(100, 1, 60000, 1, 1, std::nullopt, 85, 113);
  for (int i = 0; i < 9; ++i) emitter->emit(group, x, y, extra);
}

engine::TimerHandle play_baloons(const engine::GroupPtr& group) {
  auto& physics = engine::Runtime::current()->service<engine::PhysicsWorld>();
  // This changes the runtime's shared physics world, and nothing here restores the gravity once
  // the balloons are gone.
  physics.setGravity(0, 0);
  physics.start();
  return comp_baloon_emitter::shower(group, physics, 30, 30, 6000, false);
}

void clean() {
  auto& s = state();
  // The layer may already have left with its scene, so each object is removed only if it is still
  // there. The resets make a second call find nothing.
  if (auto bg = s.bg.lock(); !gone(bg)) bg->removeSelf();
  if (auto layer = s.layer.lock(); !gone(layer)) layer->removeSelf();
  s.bg.reset();
  s.layer.reset();
}

SmileyLayer show_smily(const engine::GroupPtr& host) {
  auto& rt = *engine::Runtime::current();
  const float H = rt.content().visibleHeight();
  const float cx = rt.content().width() / 2, cy = rt.content().height() / 2;
  SmileyLayer fx;
  fx.layer = host->insert(engine::Group::create());
  fx.layer->toFront();

  // The corner blocker goes two levels up, or as far up as the host's ancestors reach.
  engine::GroupPtr holder = host;
  // At the top of the tree parent() gives nothing and holder stays where it is.
  for (int up = 0; up < 2; ++up)
    if (auto p = holder->parent()) holder = p;
  fx.bg = holder->insert(engine::Rect::create(70, 100));
  fx.bg->setAnchor(0, 0);
  fx.bg->setPosition(5, H - 100);
  // The blocker is not drawn but still takes part in hit testing, so it catches touches without
  // being seen.
  fx.bg->setVisible(false);
  fx.bg->setHitTestable(true);
  fx.bg->addTouchListener(swallowTouch);
  fx.bg->addTapListener(swallowTap);

  fx.inner = fx.layer->insert(engine::Group::create());
  // Cancels the host's horizontal shift: a host at x 60 puts this group at -60, so cx counts from
  // the host's parent. The vertical position is not compensated.
  fx.inner->setX(-host->x());
  fx.raysA = centred(fx.inner, kRays, 384, 384, cx, cy);
  fx.raysB = centred(fx.inner, kRays, 384, 384, cx, cy);
  for (const auto& rays : {fx.raysA, fx.raysB}) {
    rays->setScale(2, 2);
    rays->setBlendMode(engine::BlendMode::Add);
  }
  fx.raysA->addTouchListener(swallowTouch);
  fx.raysA->addTapListener(swallowTap);
  fx.smiley = centred(fx.inner, kSmiley, 169, 168, cx, cy);
  fx.glow = centred(fx.inner, kSmiley, 169, 168, cx, cy);
  for (const auto& face : {fx.smiley, fx.glow}) face->setScale(0.1f, 0.1f);
  fx.glow->setBlendMode(engine::BlendMode::Add);

  auto& tw = engine::transition();
  tw.to(fx.smiley, {{"xScale", 1}, {"yScale", 1}, {"alpha", 1}},
        {.time = 750, .easing = "inQuart", .onComplete = [] { playSoundKey("smile"); }});
  tw.to(fx.glow, {{"xScale", 1}, {"yScale", 1}, {"alpha", 0.5f}}, {.time = 750, .easing = "inQuart"});
  // Starts when the first glow tween ends, by its delay of 750 ms and not by a completion
  // callback; a change to one duration must be carried into the delays that follow it.
  tw.to(fx.glow, {{"xScale", 1.5f}, {"yScale", 1.5f}, {"alpha", 0}},
        {.time = 1000, .delay = 750, .easing = "outQuart", .onComplete = [] { playSoundKey("cheer"); }});
  tw.to(fx.raysB, {{"rotation", 15}, {"alpha", 0.5f}}, {.time = 1500, .easing = "inQuart"});
  tw.to(fx.raysB, {{"rotation", 30}, {"alpha", 0}}, {.time = 1000, .delay = 1500, .easing = "outQuart"});
  tw.to(fx.raysA, {{"rotation", -7.5f}, {"alpha", 0.5f}}, {.time = 1500, .easing = "inQuart"});
  tw.to(fx.raysA, {{"rotation", -15}, {"alpha", 0.01f}}, {.time = 1000, .delay = 1500, .easing = "outQuart"});
  std::weak_ptr<engine::Group> weakHost = host;
  // The delay of 2500 ms is the rays' 1500 + 1000 ms; with its own 300 ms the balloons start at
  // 2800 ms, the value of kBaloonsAtMs. If the host is gone by then, none are launched.
  tw.to(fx.inner, {{"xScale", 1}, {"yScale", 1}, {"alpha", 0.01f}},
        {.time = 300, .delay = 2500, .easing = "outQuad", .onComplete = [weakHost] {
           if (auto h = weakHost.lock(); !gone(h)) play_baloons(h);
         }});

  auto& s = state();
  s.layer = fx.layer;
  s.bg = fx.bg;
  return fx;
}

engine::RectPtr get_blurred_image(int) {
  // The flag changes for the whole app, not just for this rectangle; without a device object the
  // step is passed over.
  if (auto& device = G().device) device->hasEffects = false;
  auto& rt = *engine::Runtime::current();
  auto rect = engine::Rect::create(rt.content().visibleWidth(), rt.content().visibleHeight());
  rect->setAnchor(0, 0);
  rect->setPosition(0, 0);
  rect->setFillColor(0, 0, 0);
  rect->setAlpha(0.5f);
  return rect;
}

}  // namespace common::comp_fx
