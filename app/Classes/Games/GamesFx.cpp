/*
 * Builds the end celebration inside a host group and drives it with tweens started in one go: the
 * two show functions share one builder and differ in whether balloons follow. The builder puts the
 * corner blocker into the host first and the celebration group after it, so the blocker lies
 * lower. Delays chain the stages, and the last fade hands over to the balloon shower, which can
 * also be started by itself. The callbacks hold the host weakly, since it may be gone before they
 * run.
 */
#include "Classes/Games/GamesFx.h"

#include "common/comp_baloon_emitter.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"
#include "engine/tween/tween.h"

namespace Classes::Games::GamesFx {
namespace {

bool swallowTouch(const engine::TouchEvent&) { return true; }
bool swallowTap(const engine::TapEvent&) { return true; }

// The picture joins the layer before it is anchored and placed, so cx and cy are layer
// coordinates. A null return tells the builder that the picture could not be created.
engine::ImagePtr centred(const engine::GroupPtr& layer, const char* path, float w, float h, float cx, float cy) {
  auto img = engine::Image::create(path, w, h);
  if (!img) return nullptr;
  layer->insert(img);
  img->setAnchor(0.5f, 0.5f);
  img->setPosition(cx, cy);
  return img;
}

CelebrationPtr build(const engine::GroupPtr& host, bool balloons) {
  engine::Runtime& rt = *engine::Runtime::current();
  const float W = rt.content().visibleWidth(), H = rt.content().visibleHeight();
  const float cx = rt.content().width() / 2, cy = rt.content().height() / 2;

  auto blocker = host->insert(engine::Rect::create(70, 100));
  blocker->setAnchor(0, 0);
  blocker->setPosition(5, H - 100);
  blocker->setAlpha(0);
  blocker->setHitTestable(true);
  blocker->addTouchListener(swallowTouch);
  blocker->addTapListener(swallowTap);

  auto fx = std::make_shared<Celebration>();
  host->insert(fx);
  fx->bg = blocker;
  fx->layer = fx->insert(engine::Group::create());
  // Cancels the host's sideways scroll: with the host at x -300 the layer gets x 300, and the sum
  // is 0. The value is read once, so a later move of the host carries the layer along.
  fx->layer->setX(-host->x());
  fx->raysA = centred(fx->layer, kRays, W, W, cx, cy);
  fx->raysB = centred(fx->layer, kRays, W, W, cx, cy);
  fx->smiley = centred(fx->layer, kSmiley, 169, 168, cx, cy);
  fx->glow = centred(fx->layer, kSmiley, 169, 168, cx, cy);
  // No tween has started at this point, so "smile", the balloons and onFXEnded all stay out. The
  // blocker is already in the host, so clean() is still needed.
  if (!fx->raysA || !fx->raysB || !fx->smiley || !fx->glow) return fx;  // a missing picture shows nothing
  for (const auto& rays : {fx->raysA, fx->raysB}) {
    rays->setScale(2, 2);
    rays->setBlendMode(engine::BlendMode::Add);
    rays->setAlpha(0);
  }
  fx->raysA->setHitTestable(true);
  fx->raysA->addTouchListener(swallowTouch);
  fx->raysA->addTapListener(swallowTap);
  for (const auto& face : {fx->smiley, fx->glow}) {
    face->setScale(0.1f, 0.1f);
    face->setAlpha(0);
  }
  fx->glow->setBlendMode(engine::BlendMode::Add);

  auto& tw = engine::transition();
  tw.to(fx->smiley, {{"xScale", 1}, {"yScale", 1}, {"alpha", 1}},
        {.time = 750, .easing = "inQuart", .onComplete = [] { common::playSoundKey("smile"); }});
  tw.to(fx->glow, {{"xScale", 1}, {"yScale", 1}, {"alpha", 0.5f}}, {.time = 750, .easing = "inQuart"});
  engine::TweenCallback cheer;
  if (balloons) cheer = [] { common::playSoundKey("kcheer"); };
  // Starts at 750 ms, just as the first glow tween ends, and takes over from its scale 1 and alpha
  // 0.5. An empty cheer simply leaves the end of this tween silent.
  tw.to(fx->glow, {{"xScale", 1.5f}, {"yScale", 1.5f}, {"alpha", 0}},
        {.time = 1000, .delay = 750, .easing = "outQuart", .onComplete = cheer});
  tw.to(fx->raysB, {{"rotation", 15}, {"alpha", 0.5f}}, {.time = 1500, .easing = "inQuart"});
  tw.to(fx->raysB, {{"rotation", 30}, {"alpha", 0}}, {.time = 1000, .delay = 1500, .easing = "outQuart"});
  tw.to(fx->raysA, {{"rotation", -7.5f}, {"alpha", 0.5f}}, {.time = 1500, .easing = "inQuart"});
  tw.to(fx->raysA, {{"rotation", -15}, {"alpha", 0.01f}}, {.time = 1000, .delay = 1500, .easing = "outQuart"});
  engine::TweenCallback then;
  if (balloons) {
    std::weak_ptr<engine::Group> weakHost = host;
    then = [weakHost] {
      if (auto h = weakHost.lock(); h && !h->isRemoved()) play_baloons(h);
    };
  }
  // Ends at 2500 + 300 = 2800 ms, after the rays' last tween has finished at 2500 ms. Without
  // balloons, then is empty and nothing follows the fade.
  tw.to(fx->layer, {{"alpha", 0.01f}}, {.time = 300, .delay = 2500, .easing = "outQuart", .onComplete = then});
  return fx;
}

}  // namespace

void Celebration::clean() {
  // The host owns the blocker, so the weak pointer may already be empty, or the blocker may have
  // been removed with the host's content.
  if (auto b = bg.lock(); b && !b->isRemoved()) b->removeSelf();
  bg.reset();
}

CelebrationPtr show_smily(const engine::GroupPtr& host) { return build(host, true); }

CelebrationPtr show_smily_no_baloons(const engine::GroupPtr& host) { return build(host, false); }

void play_baloons(const engine::GroupPtr& host) {
  auto& physics = engine::Runtime::current()->service<engine::PhysicsWorld>();
  physics.setGravity(0, 0);
  physics.start();
  common::comp_baloon_emitter::shower(host, physics, 20, 10, 5000, false);
  std::weak_ptr<engine::Group> weak = host;
  engine::transition().to(host, {}, {.time = kFXEndedAfter, .onComplete = [weak] {
                                       if (auto h = weak.lock(); h && !h->isRemoved())
                                         h->dispatchEvent({{"name", kFXEnded}});
                                     }});
}

}  // namespace Classes::Games::GamesFx
