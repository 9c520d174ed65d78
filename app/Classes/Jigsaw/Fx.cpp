/*
 * Builds a jigsaw's effects layer over a weightless physics world and runs the balloon show on it.
 * The world belongs to the runtime, so play_baloons fetches the same one that construct started;
 * construct therefore has to come first. Two timer handles hold the running show, and its end is
 * announced as an event. prepare goes through a temporary file to copy the parent's look into the
 * layer.
 */
#include "Classes/Jigsaw/Fx.h"

#include "common/comp_baloon_emitter.h"
#include "engine/core/runtime.h"
#include "engine/display/canvas.h"
#include "engine/display/image.h"
#include "engine/files/file_areas.h"
#include "engine/physics/physics_world.h"

namespace Classes::Jigsaw {

namespace {
constexpr const char* kCapture = "jigsaw-fx-capture.png";
}

std::shared_ptr<Fx> Fx::construct(const engine::GroupPtr& parent) {
  auto* rt = engine::Runtime::current();
  auto& physics = rt->service<engine::PhysicsWorld>();
  physics.setGravity(0, 0);
  physics.start();

  auto fx = std::make_shared<Fx>();
  // Without a parent the layer is still built, and the returned pointer is its sole owner.
  if (parent) parent->insert(0, fx);
  const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
  fx->bg_ = fx->insert(engine::Rect::create(W, H));
  fx->bg_->setAnchor(0, 0);
  fx->bg_->setPosition(0, 0);
  fx->bg_->setFillColor(0, 0, 0, 1);
  fx->bg_->setAlpha(0.001f);
  fx->bg_->addTouchListener([](const engine::TouchEvent&) { return true; });
  fx->bg_->addTapListener([](const engine::TapEvent&) { return true; });
  return fx;
}

void Fx::play_smily() {
  toFront();
  play_baloons();
}

void Fx::play_baloons() {
  auto& timers = engine::timer();
  // Cancelling both timers first makes a second call restart the show, so the earlier call's end
  // event can't arrive in the middle of the new one.
  timers.cancel(shower_);
  timers.cancel(ended_);
  shower_ = common::comp_baloon_emitter::shower(std::static_pointer_cast<engine::Group>(shared_from_this()),
                                                engine::Runtime::current()->service<engine::PhysicsWorld>(), kBalloons,
                                                kBalloonApartMs, kBalloonMs, false);
  std::weak_ptr<engine::DisplayObject> weak = shared_from_this();
  // The last of 30 balloons, 10 ms apart, starts by about 300 ms and is done by about 7300, so
  // 7500 falls after the whole show.
  ended_ = timers.performWithDelay(kEndedMs, [weak] {
    if (auto self = weak.lock(); self && !self->isRemoved()) self->dispatchEvent(engine::Record{{"name", kEnded}});
  });
}

void Fx::prepare() {
  auto parentLayer = parent();
  if (!parentLayer) return;
  auto& areas = engine::Runtime::current()->service<engine::FileAreas>();
  const auto file = areas.resolve(engine::Area::Temporary, kCapture);
  // The capture is saved before the picture is inserted; a failed save leaves the layer as it was.
  if (!file || !engine::saveDisplayPng(*parentLayer, *file)) return;
  if (auto picture = engine::Image::createFromFile(file->string())) {
    picture->setAnchor(0, 0);
    picture->setPosition(0, 0);
    insert(picture);
  }
}

void Fx::show_next_screen(int) {}

}  // namespace Classes::Jigsaw
