#include "engine/input/input.h"

#include <SDL2/SDL_hints.h>

#include <algorithm>
#include <cmath>

#include "engine/display/stage.h"

namespace engine {

Input::Input(Runtime& rt) : rt_(rt) {
  // Android hands the back key to the app only when asked to; elsewhere the hint does nothing.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  inputHook_ = rt_.addFrameHook(FramePhase::Input, [this](double) { deliverQueued(); });
  sink_ = rt_.addEventSink([this](const SDL_Event& ev) { onPlatformEvent(ev); });
}

Input::~Input() {
  rt_.removeFrameHook(inputHook_);
  rt_.removeEventSink(sink_);
}

// --- focus and rules ---

void Input::setFocus(const DisplayObjectPtr& object, int touchId) {
  if (object && !object->isRemoved()) focus_[touchId] = object;
  else focus_.erase(touchId);
}

DisplayObjectPtr Input::focus(int touchId) const {
  const auto it = focus_.find(touchId);
  if (it == focus_.end()) return nullptr;
  auto obj = it->second.lock();
  return obj && !obj->isRemoved() ? obj : nullptr;
}

void Input::block() {
  if (blockCount_++ == 0) cancelActiveTouches();
}

void Input::unblock() {
  if (blockCount_ > 0) --blockCount_;
}

std::vector<int> Input::activeTouches() const {
  std::vector<int> ids;
  for (const auto& [id, t] : touches_) ids.push_back(id);
  return ids;
}

void Input::cancelActiveTouches() {
  for (const auto& [id, t] : touches_) post({Pending::Kind::Touch, "cancelled", id, t.x, t.y, {}});
  deliverQueued();
}

// --- listeners ---

ListenerId Input::addKeyListener(KeyListener fn) {
  const ListenerId id = nextListenerId();
  keyListeners_.emplace_back(id, std::move(fn));
  return id;
}

void Input::removeKeyListener(ListenerId id) {
  std::erase_if(keyListeners_, [id](const auto& e) { return e.first == id; });
}

ListenerId Input::addSystemListener(SystemListener fn) {
  const ListenerId id = nextListenerId();
  systemListeners_.emplace_back(id, std::move(fn));
  return id;
}

void Input::removeSystemListener(ListenerId id) {
  std::erase_if(systemListeners_, [id](const auto& e) { return e.first == id; });
}

ListenerId Input::addTouchListener(WorldTouchListener fn) {
  const ListenerId id = nextListenerId();
  touchListeners_.emplace_back(id, std::move(fn));
  return id;
}

void Input::removeTouchListener(ListenerId id) {
  std::erase_if(touchListeners_, [id](const auto& e) { return e.first == id; });
}

// --- delivery ---

void Input::deliverQueued() {
  if (delivering_) return;  // a listener posted more: the running loop below picks it up
  delivering_ = true;
  // Index walk with a copy: listeners may post (and so grow the queue) while we deliver.
  for (size_t i = 0; i < queue_.size(); ++i) {
    const Pending p = queue_[i];
    deliver(p);
  }
  queue_.clear();
  delivering_ = false;
}

void Input::deliver(const Pending& p) {
  switch (p.kind) {
    case Pending::Kind::Touch: handleTouch(p.phase, p.id, p.x, p.y); break;
    case Pending::Kind::Key: handleKey(p.phase, p.keyName); break;
    case Pending::Kind::System: handleSystem(p.phase); break;
  }
}

void Input::handleTouch(const std::string& phase, int id, float x, float y) {
  if (phase == "began") {
    if (blocked()) return;
    if (touches_.count(id)) {
      // A second "began" without an end (a lost event): close the old touch first.
      const Touch old = touches_[id];
      handleTouch("cancelled", id, old.x, old.y);
    }
    if (!multitouch_ && !touches_.empty()) return;
    touches_[id] = {x, y, x, y};
    TouchEvent e{phase, x, y, x, y, id, rt_.now(), nullptr};
    sendTouch(e);
    return;
  }
  const auto it = touches_.find(id);
  if (it == touches_.end()) return;  // this touch was ignored or cancelled
  Touch& t = it->second;
  t.x = x;
  t.y = y;
  TouchEvent e{phase, x, y, t.xStart, t.yStart, id, rt_.now(), nullptr};
  if (phase == "moved") {
    sendTouch(e);
    return;
  }
  // "ended" or "cancelled": the touch is over before listeners run, so one may start another.
  touches_.erase(it);
  sendTouch(e);
  focus_.erase(id);
  if (phase == "ended" && !blocked() && std::hypot(x - e.xStart, y - e.yStart) <= kTapSlop) sendTap(x, y, id);
}

void Input::sendTouch(TouchEvent& e) {
  if (sendTouchToObjects(e) || touchListeners_.empty()) return;
  e.target = nullptr;
  // By id over a copy: a listener may remove itself or another one while we call them.
  std::vector<ListenerId> ids;
  for (const auto& l : touchListeners_) ids.push_back(l.first);
  for (ListenerId id : ids) {
    auto found =
        std::find_if(touchListeners_.begin(), touchListeners_.end(), [id](const auto& l) { return l.first == id; });
    if (found == touchListeners_.end()) continue;
    auto fn = found->second;  // a copy: the listener may remove itself while it runs
    fn(e);
  }
}

bool Input::sendTouchToObjects(TouchEvent& e) {
  if (auto f = focus(e.id)) return f->dispatchTouch(e);
  focus_.erase(e.id);  // gone or removed: drop it quietly
  for (const auto& obj : rt_.stage().hitTest({e.x, e.y})) {
    if (obj->isRemoved()) continue;  // removed by an earlier listener of this event
    if (obj->dispatchTouch(e)) return true;
  }
  return false;
}

void Input::sendTap(float x, float y, int id) {
  const double now = rt_.now();
  const bool samePlace = std::hypot(x - lastTap_.x, y - lastTap_.y) <= kTapSlop;
  const int count = (samePlace && now - lastTap_.time <= kMultiTapMs) ? lastTap_.count + 1 : 1;
  lastTap_ = {x, y, now, count};
  TapEvent e{x, y, count, id, now, nullptr};
  for (const auto& obj : rt_.stage().hitTest({x, y})) {
    if (obj->isRemoved()) continue;
    if (obj->dispatchTap(e)) break;
  }
}

void Input::handleKey(const std::string& phase, const std::string& keyName) {
  if (blocked()) return;
  const KeyEvent e{keyName, phase, rt_.now()};
  std::vector<ListenerId> ids;
  for (auto it = keyListeners_.rbegin(); it != keyListeners_.rend(); ++it) ids.push_back(it->first);
  for (ListenerId id : ids) {
    auto found = std::find_if(keyListeners_.begin(), keyListeners_.end(), [id](const auto& l) { return l.first == id; });
    if (found == keyListeners_.end()) continue;  // removed by an earlier listener
    auto fn = found->second;
    if (fn(e)) return;
  }
}

void Input::handleSystem(const std::string& type) {
  if (type == "applicationSuspend") {
    if (suspended_) return;
    suspended_ = true;
    rt_.setSuspended(true);  // the clock stands still until the resume
    // The fingers and the mouse are gone while we are away: close what was down.
    for (const auto& id : activeTouches()) {
      const Touch t = touches_[id];
      handleTouch("cancelled", id, t.x, t.y);
    }
  } else if (type == "applicationResume") {
    if (!suspended_) return;
    suspended_ = false;
    rt_.setSuspended(false);
  }
  const SystemEvent e{type, rt_.now()};
  std::vector<ListenerId> ids;
  for (const auto& l : systemListeners_) ids.push_back(l.first);
  for (ListenerId id : ids) {
    auto found =
        std::find_if(systemListeners_.begin(), systemListeners_.end(), [id](const auto& l) { return l.first == id; });
    if (found == systemListeners_.end()) continue;
    auto fn = found->second;
    fn(e);
  }
}

}  // namespace engine
