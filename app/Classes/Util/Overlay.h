#pragma once
// Classes.Util.Overlay: the input blocker and the timed wait.
//
// The input blocker is a transparent rectangle over the whole visible area (from its top-left
// corner) that still catches every touch and tap landing on it, so nothing beneath reacts.
//
// A timed wait lies in the scene manager's stage layer, above every scene and not tied to the
// scene that started it, so it runs to its end across scene changes. It holds a blocker unless
// it was made invisible (then it is only a delay). When its time is up it calls its step and
// only then removes itself and its blocker, so a step that starts a new wait leaves no gap
// between the two blockers. Every open wait is listed in the runtime's registry (the app's
// `global_overlays`) until it ends or is cleaned.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "engine/display/group.h"
#include "engine/display/shapes.h"
#include "engine/tween/timers.h"

namespace Classes::Util::Overlay {

class Blocker : public engine::Rect {
 public:
  Blocker(float width, float height) : engine::Rect(width, height) {}
  // Removes the listeners that swallow touches and taps.
  void clean();

 private:
  friend std::shared_ptr<Blocker> getOverlay();
  engine::ListenerId touch_ = 0, tap_ = 0;
};

class TimedWait : public engine::Group {
 public:
  // Cancels the delay, frees the blocker, leaves the registry and the screen. Safe to call more
  // than once, also from the wait's own step.
  void clean();
  bool cleaned() const { return cleaned_; }
  // The pending delay (ended once it has fired or the wait was cleaned).
  engine::TimerHandle delay() const { return delay_; }
  // The blocker, or nullptr for an invisible wait.
  const std::shared_ptr<Blocker>& gr() const { return gr_; }
  uint64_t id() const { return id_; }

  TimedWait() = default;

 private:
  friend std::shared_ptr<TimedWait> overlayAndWait(double, std::function<void()>, bool);
  void finish();
  engine::TimerHandle delay_;
  std::shared_ptr<Blocker> gr_;
  std::function<void()> step_;
  uint64_t id_ = 0;
  bool cleaned_ = false;
};

using TimedWaitPtr = std::shared_ptr<TimedWait>;

// A new input blocker (not yet inserted anywhere).
std::shared_ptr<Blocker> getOverlay();

// Shows a blocker above every scene for ms, then calls step (when given) and removes itself.
// With invisible set there is no blocker: a plain delay that calls step.
TimedWaitPtr overlayAndWait(double ms, std::function<void()> step = {}, bool invisible = false);

// The registry of open waits.
void add(const TimedWaitPtr& wait);
void remove(const TimedWait* wait);
const std::map<uint64_t, TimedWaitPtr>& global_overlays();
// Cleans every open wait and empties the registry.
void clean();

}  // namespace Classes::Util::Overlay
