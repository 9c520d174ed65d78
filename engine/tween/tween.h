#pragma once
// Tweens: move numeric properties of a display object from their current values to given ones
// (to) or from given ones back to the current values (from) over time, on the runtime clock.
// One service per runtime: Runtime::service<Tweens>(), or engine::transition().
//
//   transition().to(car, {{"x", 400}, {"alpha", 0}}, {.time = 300, .easing = "outQuad",
//                                                      .onComplete = [] { ... }});
//
// Rules:
// - The target is held weakly. A tween whose target is gone (freed or removeSelf()) ends
//   quietly: no further writes and none of its callbacks run.
// - Properties go through DisplayObject::getNumber/setNumber, so every registered property can
//   be tweened; a name the target does not know is skipped.
// - A tween begins after its delay: onStart runs, then the start values are read (so a change
//   made during the delay, or by onStart, is where it starts from).
// - Each frame tweens are applied in creation order, so of two tweens that set one property at
//   the same time the later-created wins. A tween that begins in a frame reads its start values
//   in that same pass, after earlier-created tweens have written theirs: a tween chained with a
//   delay (scale up for 200 ms, then down after a 200 ms delay) picks up exactly where the
//   previous one ended.
// - The last frame (elapsed >= time) writes exactly the end values, then onComplete runs.
// - A tween with no properties, or with no target, is a timed wait: it runs its callbacks at its
//   times and is ended by cancel and cancelAll like any other.
// - cancel, cancelAll, cancelAllOf and cancelTag run the cancelled tweens' onCancel (unless
//   their target is gone). A cancel-all ends the tweens that exist when it is called; tweens made
//   by the onCancel callbacks it runs survive.
// - Tweens may be added, cancelled or paused from any tween callback. A tween added during the
//   frame's pass is first applied on the next frame; its time counts from when it was added.
// - Handles stay valid forever: operations on an ended tween do nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/display/display_object.h"
#include "engine/tween/easing.h"

namespace engine {

struct TweenHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TweenHandle&) const = default;
};

using TweenCallback = std::function<void()>;
// (property name, value) pairs: end values for to(), start values for from().
using TweenProps = std::vector<std::pair<std::string, float>>;

struct TweenParams {
  double time = 500;   // ms
  double delay = 0;    // ms before the tween begins
  Easing easing{};     // a name ("inOutQuad") or a function; linear by default
  // Members carry {} so designated initialisers may leave any of them out warning-free.
  TweenCallback onStart{}, onComplete{}, onCancel{};
  std::string tag{};   // groups tweens for cancelTag / pauseTag / resumeTag
};

class Tweens {
 public:
  explicit Tweens(Runtime& rt);
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  TweenHandle to(const DisplayObjectPtr& target, TweenProps props, TweenParams params = {});
  TweenHandle from(const DisplayObjectPtr& target, TweenProps props, TweenParams params = {});
  // A timed wait: onComplete after ms.
  TweenHandle wait(double ms, TweenCallback onComplete, std::string tag = {});

  bool cancel(TweenHandle h);  // false when it had already ended
  void cancelAll();
  void cancelAllOf(const DisplayObject* target);
  void cancelAllOf(const DisplayObjectPtr& target) { cancelAllOf(target.get()); }
  void cancelTag(std::string_view tag);

  // Pausing freezes a tween where it is (in its delay or mid-way); resume continues from there.
  bool pause(TweenHandle h);
  bool resume(TweenHandle h);
  void pauseAll();
  void resumeAll();
  void pauseTag(std::string_view tag);
  void resumeTag(std::string_view tag);

  // Not yet completed or cancelled (a paused or delayed tween is active).
  bool isActive(TweenHandle h) const;
  bool isPaused(TweenHandle h) const;
  size_t activeCount() const;
  // 0 while a tween needs every frame, else the next time one begins or a wait ends (ms), or
  // infinity when nothing is pending.
  double nextDue() const;

 private:
  struct Prop {
    std::string name;
    float given = 0;  // the value passed to to()/from()
    float start = 0, end = 0;
  };
  struct Tween {
    uint64_t id = 0;
    DisplayObjectRef target;
    bool hasTarget = false;
    bool reverse = false;  // from(): the given values are the start
    std::vector<Prop> props;
    TweenParams params;
    double startAt = 0;     // creation time + delay, shifted by pauses
    double pausedAt = 0;
    bool started = false, paused = false, ended = false;
  };

  TweenHandle add(const DisplayObjectPtr& target, TweenProps props, TweenParams params, bool reverse);
  void update(double now);
  Tween* find(TweenHandle h);
  const Tween* find(TweenHandle h) const;
  static bool targetGone(const Tween& t);
  // Ends t as cancelled; returns its onCancel when it should run.
  TweenCallback endCancelled(Tween& t);
  template <class Pred>
  void cancelWhere(Pred pred);
  void compact();

  Runtime& rt_;
  HookId frameHook_ = 0, probe_ = 0;
  // In creation order. Records are boxed so a callback adding tweens cannot move the one
  // being processed; ended records are dropped once no pass or cancel is walking the list.
  std::vector<std::unique_ptr<Tween>> tweens_;
  uint64_t nextId_ = 0;
  int busy_ = 0;
};

// The current runtime's tweens.
Tweens& transition();

}  // namespace engine
