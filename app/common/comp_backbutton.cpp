/*
 * Passes the runtime's key events to a stack of handlers, with one flag deciding whether an event
 * is swallowed. A back press is taken in two halves: the down event sets G().downPress, and the up
 * event runs the top handler or quits. The object must be owned by a shared_ptr before
 * initlistener is called, since weak_from_this is empty otherwise and the listener would pass over
 * every key.
 */
#include "common/comp_backbutton.h"

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "globals.h"

namespace common {

comp_backbutton::~comp_backbutton() { removelistener(); }

void comp_backbutton::initlistener() {
  if (listener_) return;
  rt_ = engine::Runtime::current();
  if (!rt_) return;
  std::weak_ptr<comp_backbutton> weak = weak_from_this();
  // The weak pointer keeps the listener from prolonging this object's life.
  listener_ = rt_->service<engine::Input>().addKeyListener([weak](const engine::KeyEvent& e) {
    auto self = weak.lock();
    return self && self->onKey(e);
  });
}

void comp_backbutton::removelistener() {
  // Only the runtime that took the listener can give it back (tests outlive their runtimes).
  if (listener_ && rt_ && engine::Runtime::current() == rt_) rt_->service<engine::Input>().removeKeyListener(listener_);
  listener_ = 0;
}

void comp_backbutton::push(Handler handler) { stack_.push_back(std::move(handler)); }

void comp_backbutton::pop() {
  if (!stack_.empty()) stack_.pop_back();
}

void comp_backbutton::reset() { stack_.clear(); }

void comp_backbutton::simulate_back() {
  if (stack_.empty()) return;
  Handler top = stack_.back();
  if (top) top();
  pop();
}

bool comp_backbutton::onKey(const engine::KeyEvent& e) {
  if (locked_) return true;
  if (e.keyName != "back") return false;
  if (e.phase == "down") {
    G().downPress = true;
    return true;
  }
  if (e.phase != "up" || !G().downPress) return false;

  // Locked before the handler runs, so an unlock() inside the handler still counts.
  locked_ = true;
  if (auto* rt = engine::Runtime::current()) {
    std::weak_ptr<comp_backbutton> weak = weak_from_this();
    unlockTimer_ = rt->service<engine::Timers>().performWithDelay(kSwallowMs, [weak] {
      if (auto self = weak.lock()) self->unlock();
    });
  }
  if (stack_.empty()) {
    if (auto* rt = engine::Runtime::current()) rt->quit();
    return true;
  }
  // The handler runs before its entry is removed; keep it alive while it runs.
  Handler top = stack_.back();
  if (top) top();
  pop();
  return true;
}

}  // namespace common
