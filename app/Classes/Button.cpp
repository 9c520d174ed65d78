/*
 * Implements the sheet button and its touch feedback, plus plain picture buttons.
 * constructFromSheet builds the pictures and adds a permanent feedback listener, while the
 * caller's action is a second listener that can be replaced. A press shows the pressed picture and
 * starts a per-frame watch on that touch; whichever comes first, an end on the button or the watch
 * noticing the touch is gone, leads to release, which restores the idle look.
 */
#include "Classes/Button.h"

#include <algorithm>

#include "Assets/sheet_descriptor.h"
#include "Classes/Text.h"
#include "common/comp_sound-control.h"
#include "engine/core/log.h"
#include "engine/display/image.h"
#include "engine/input/input.h"
#include "globals.h"

namespace Classes {

// --- TouchEndWatch ---

void TouchEndWatch::start(int touchId, std::function<void()> onGone) {
  // One watch at a time: a new touch replaces the one being followed.
  stop();
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) return;
  state_ = std::make_shared<State>();
  // The listener must know its own hook id, which exists only once registration returns, so both
  // share this cell.
  auto hook = std::make_shared<engine::HookId>(0);
  *hook = rt->addEnterFrameListener(
      [rt, hook, weak = std::weak_ptr<State>(state_), touchId, onGone = std::move(onGone)](double) {
        auto state = weak.lock();
        if (!state || !state->running) {
          rt->removeFrameHook(*hook);
          return;
        }
        const auto down = rt->service<engine::Input>().activeTouches();
        if (std::find(down.begin(), down.end(), touchId) != down.end()) return;
        // Marked finished and unhooked before the callback, because the callback may itself stop
        // or restart this watch.
        state->running = false;
        rt->removeFrameHook(*hook);
        onGone();
      });
}

void TouchEndWatch::stop() {
  // The frame listener sees the state gone and removes itself on its next call.
  if (state_) state_->running = false;
  state_.reset();
}

// --- Button ---

std::shared_ptr<Button> Button::constructFromSheet(const ButtonOptions& o) {
  auto button = std::make_shared<Button>();
  button->ignoreSound_ = o.ignoreSound;
  button->onClickedOver_ = o.onClickedOver;
  auto sheet = Assets::uiSheet();
  const float scale = o.sc == 1 ? kScale : 1.0f;
  // Returns null for a missing sheet or frame, which is why the rest of the class tests each
  // picture before using it.
  auto picture = [&](const std::string& frame, bool visible) -> engine::SheetImagePtr {
    if (!sheet) return nullptr;
    auto img = engine::SheetImage::create(sheet, frame);
    if (!img) return nullptr;
    if (o.ax) img->setAnchor(*o.ax, o.ay.value_or(0));
    else img->setAnchor(0, 0);
    img->setScale(scale, scale);
    img->setVisible(visible);
    button->insert(img);
    return img;
  };
  button->off_ = picture(o.off, true);
  button->on_ = picture(o.on, false);
  if (!o.disabled.empty()) button->disabled_ = picture(o.disabled, false);
  if (!button->off_) engine::logWarn("sheet button: no frame \"", o.off, "\" in the interface sheet");

  // The button owns this listener, so a strong reference here would keep the button alive forever.
  std::weak_ptr<Button> weak = button;
  button->addTouchListener([weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    return self ? self->feedback(e) : false;
  });
  if (o.parent) o.parent->insert(button);
  return button;
}

// Returns false on every path, so the touch also reaches other listeners.
bool Button::feedback(const engine::TouchEvent& e) {
  if (onClickedOver_) {
    // The mark is the touch's id and start point, so a touch that began elsewhere never matches.
    if (e.phase == "began") {
      mark_ = Mark{e.id, e.x, e.y};
    } else if ((e.phase == "ended" || e.phase == "cancelled") && mark_ && mark_->id == e.id &&
               mark_->x == e.xStart && mark_->y == e.yStart) {
      mark_.reset();
      if (on_) on_->setVisible(true);
      if (off_) off_->setVisible(false);
    }
    return false;
  }
  if (e.phase == "began") {
    if (on_) on_->setVisible(true);
    if (off_) off_->setVisible(false);
    pressedTouch_ = e.id;
    // Without focus the end of this touch goes wherever the finger lifts; if that is not here,
    // the watch puts the idle look back.
    std::weak_ptr<Button> weak = std::static_pointer_cast<Button>(shared_from_this());
    watch_.start(e.id, [weak] {
      if (auto self = weak.lock(); self && !self->isRemoved()) self->release(false);
    });
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    // Also runs for a touch that began elsewhere and ends here.
    release(!ignoreSound_);
  }
  return false;
}

// After disable() during a press, lifting the finger hides the pressed picture and leaves the idle
// one hidden, so just the disabled picture shows.
void Button::showIdle() {
  if (on_) on_->setVisible(false);
  // While disabled the disabled picture stays the idle look.
  if (off_) off_->setVisible(enabled_ || !disabled_);
}

void Button::release(bool withSound) {
  // Stopping the watch first keeps it from releasing the same touch again on a later frame.
  watch_.stop();
  pressedTouch_.reset();
  showIdle();
  if (withSound) common::playSoundKey("button");
}

void Button::disable() {
  // Without a disabled picture the button cannot be disabled, and enabled_ stays true.
  if (!disabled_) return;
  if (off_) off_->setVisible(false);
  disabled_->setVisible(true);
  enabled_ = false;
}

void Button::enable() {
  if (!disabled_) return;
  if (off_) off_->setVisible(true);
  disabled_->setVisible(false);
  enabled_ = true;
}

void Button::setTouchHandler(engine::TouchListener handler) {
  // Removing the old handler first keeps at most one caller action registered.
  clean();
  handler_ = addTouchListener(std::move(handler));
}

void Button::onRelease(std::function<void()> fn) {
  setTouchHandler([fn = std::move(fn)](const engine::TouchEvent& e) {
    // A cancelled touch does not run the action, although the feedback still returns to idle.
    if (e.phase != "ended") return false;
    fn();
    return true;
  });
}

// Zero stands for no handler, so repeated calls do nothing. The feedback listener's id is not kept
// here, so it is unaffected.
void Button::clean() {
  if (handler_) removeTouchListener(handler_);
  handler_ = 0;
}

// A button taken off the display no longer needs its look restored, so the pending watch ends
// here.
void Button::onRemoved() { watch_.stop(); }

// The group is returned even when the picture cannot be created; it is then empty.
engine::GroupPtr Button::construct(const std::string& file_on, float w, float h, const engine::GroupPtr& parent) {
  auto group = engine::Group::create();
  if (auto img = engine::Image::create(file_on, w, h)) {
    img->setAnchor(0, 0);
    group->insert(img);
  }
  if (parent) parent->insert(group);
  return group;
}

engine::GroupPtr Button::constructWithLabel(const std::string& file_on, float w, float h,
                                            const engine::GroupPtr& parent, const std::string& label) {
  auto group = construct(file_on, w, h, parent);
  auto text = Text::renderWithStyle(label, 20, {.color = "ffffff"});
  // For a 200 × 80 picture and a label 24 high this gives (100, 52).
  text->setPosition(w * 0.5f, (h + text->height()) * 0.5f);
  group->insert(text);
  return group;
}

}  // namespace Classes
