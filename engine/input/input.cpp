#include "engine/input/input.h"

#include <SDL2/SDL_hints.h>

#include <algorithm>
#include <cmath>

#include "engine/display/stage.h"

namespace engine {

namespace {

template <class Fn>
using Listeners = std::vector<std::pair<ListenerId, Fn>>;

template <class Fn>
ListenerId addTo(Listeners<Fn>& list, Fn fn) {
  const ListenerId id = nextListenerId();
  list.emplace_back(id, std::move(fn));
  return id;
}

template <class Fn>
void removeFrom(Listeners<Fn>& list, ListenerId id) {
  std::erase_if(list, [id](const auto& e) { return e.first == id; });
}

// Calls each listener (the newest first when asked) until call returns true. By id over a
// snapshot: a listener may add or remove listeners, itself included, while they are called; one
// removed is not called afterwards.
template <class Fn, class Call>
void callEach(const Listeners<Fn>& list, bool newestFirst, Call call) {
  std::vector<ListenerId> ids;
  ids.reserve(list.size());
  for (const auto& l : list) ids.push_back(l.first);
  if (newestFirst) std::reverse(ids.begin(), ids.end());
  for (ListenerId id : ids) {
    const auto found = std::find_if(list.begin(), list.end(), [id](const auto& l) { return l.first == id; });
    if (found == list.end()) continue;
    const Fn fn = found->second;  // a copy: the listener may remove itself while it runs
    if (call(fn)) return;
  }
}

}  // namespace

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

ListenerId Input::addKeyListener(KeyListener fn) { return addTo(keyListeners_, std::move(fn)); }
void Input::removeKeyListener(ListenerId id) { removeFrom(keyListeners_, id); }
ListenerId Input::addSystemListener(SystemListener fn) { return addTo(systemListeners_, std::move(fn)); }
void Input::removeSystemListener(ListenerId id) { removeFrom(systemListeners_, id); }
ListenerId Input::addTouchListener(WorldTouchListener fn) { return addTo(touchListeners_, std::move(fn)); }
void Input::removeTouchListener(ListenerId id) { removeFrom(touchListeners_, id); }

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
  callEach(touchListeners_, false, [&e](const WorldTouchListener& fn) {
    fn(e);
    return false;
  });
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
  callEach(keyListeners_, true, [&e](const KeyListener& fn) { return fn(e); });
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
  callEach(systemListeners_, false, [&e](const SystemListener& fn) {
    fn(e);
    return false;
  });
}

}  // namespace engine
