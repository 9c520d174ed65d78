/*
 * Blocks input for a set time and then runs a step. overlayAndWait() builds the wait, puts it on
 * the stage layer, starts its timer and registers it; the timer leads to finish(), which runs the
 * step and then cleans. The registry holds a strong reference to each registered wait, the timer
 * only a weak one.
 */
#include "Classes/Util/Overlay.h"

#include "engine/core/runtime.h"
#include "engine/scene/scene_manager.h"

namespace Classes::Util::Overlay {
namespace {

// One registry per runtime, so a run (or a test) never sees another run's waits.
struct Registry {
  explicit Registry(engine::Runtime&) {}
  std::map<uint64_t, TimedWaitPtr> waits;
  uint64_t nextId = 0;
};

Registry* registry() {
  engine::Runtime* rt = engine::Runtime::current();
  return rt ? &rt->service<Registry>() : nullptr;
}

}  // namespace

// An id of 0 means no listener, so a second call removes nothing.
void Blocker::clean() {
  if (touch_) removeTouchListener(touch_);
  if (tap_) removeTouchListener(tap_);
  touch_ = tap_ = 0;
}

std::shared_ptr<Blocker> getOverlay() {
  engine::Runtime* rt = engine::Runtime::current();
  const float w = rt ? rt->content().visibleWidth() : 0, h = rt ? rt->content().visibleHeight() : 0;
  auto blocker = std::make_shared<Blocker>(w, h);
  blocker->setAnchor(0, 0);
  blocker->setPosition(0, 0);
  blocker->setAlpha(0);
  // Alpha 0 leaves the rectangle undrawn; this flag keeps it receiving touches all the same.
  blocker->setHitTestable(true);
  blocker->touch_ = blocker->addTouchListener([](const engine::TouchEvent&) { return true; });
  blocker->tap_ = blocker->addTapListener([](const engine::TapEvent&) { return true; });
  return blocker;
}

TimedWaitPtr overlayAndWait(double ms, std::function<void()> step, bool invisible) {
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) return nullptr;
  auto wait = std::make_shared<TimedWait>();
  wait->step_ = std::move(step);
  if (!invisible) wait->gr_ = wait->insert(getOverlay());
  rt->service<engine::SceneManager>().stageLayer()->insert(wait);
  std::weak_ptr<TimedWait> weak = wait;
  wait->delay_ = engine::timer().performWithDelay(ms, [weak] {
    if (auto self = weak.lock()) self->finish();
  });
  if (invisible) wait->setVisible(false);
  Registry* r = registry();
  // Set before add(), which files the wait under its id. Counting starts at 1, so 0 stays the mark
  // of a wait without a number.
  wait->id_ = ++r->nextId;
  add(wait);
  return wait;
}

void TimedWait::finish() {
  // The step may clean this wait (or every wait); keep it alive and clean only once.
  auto keep = std::static_pointer_cast<TimedWait>(shared_from_this());
  // Moved into a local because the step may call clean(), which empties step_; the function being
  // run must outlive that.
  auto step = std::move(step_);
  step_ = nullptr;
  if (step) step();
  if (!cleaned_) clean();
}

// Ends the wait without running a pending step. The flag is set before anything else, so a nested
// call returns at once. remove() drops the registry's reference; finish() and the free clean()
// each hold one of their own until removeSelf() is done.
void TimedWait::clean() {
  if (cleaned_) return;
  cleaned_ = true;
  if (engine::Runtime::current()) engine::timer().cancel(delay_);
  if (gr_) gr_->clean();
  step_ = nullptr;
  remove(this);
  removeSelf();
}

void add(const TimedWaitPtr& wait) {
  if (Registry* r = registry(); r && wait) r->waits[wait->id()] = wait;
}

void remove(const TimedWait* wait) {
  if (Registry* r = registry(); r && wait) {
    // The pointer is compared as well as the id, so a wait cannot erase another one's entry under
    // the same id.
    auto it = r->waits.find(wait->id());
    if (it != r->waits.end() && it->second.get() == wait) r->waits.erase(it);
  }
}

const std::map<uint64_t, TimedWaitPtr>& global_overlays() {
  static const std::map<uint64_t, TimedWaitPtr> none;
  Registry* r = registry();
  return r ? r->waits : none;
}

void clean() {
  Registry* r = registry();
  if (!r) return;
  // Cleaning removes entries; walk a copy.
  const auto waits = r->waits;
  for (const auto& [id, wait] : waits) wait->clean();
  r->waits.clear();
}

}  // namespace Classes::Util::Overlay
