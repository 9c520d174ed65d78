#pragma once
// Timers: call a function after a delay, once, a counted number of times, or endlessly, on the
// runtime clock. One service per runtime: Runtime::service<Timers>(), or engine::timer().
//
// Rules:
// - Catch-up: each frame, every iteration that fell due since the last frame fires, in due order
//   across all timers; timers due at the same time fire in creation order. A counted timer with N
//   iterations calls its function exactly N times.
// - A timer created while timers are being fired (from inside a callback) never fires in that
//   same pass, even with delay 0: its first chance is the next frame. This keeps a callback that
//   re-arms itself from looping within one frame. Its delay still counts from the current time.
// - A delay of 0 (or less) fires on the next frame, and an endless one once per frame.
// - Cancelling, pausing or creating timers (this one or others, or cancelAll) from inside a
//   callback is safe. By the time a callback runs, its iteration is already counted: during the
//   last call the timer has ended, so isActive() is false and cancel() is a no-op.
// - Handles stay valid forever: cancel/pause/resume on a finished or unknown timer do nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>

#include "engine/core/runtime.h"

namespace engine {

struct TimerHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const TimerHandle&) const = default;
};

struct TimerEvent {
  int count = 0;         // iterations fired so far, this one included (1 on the first call)
  TimerHandle source;    // the timer itself, so the callback can cancel it
  double time = 0;       // when this iteration fell due (ms of the runtime clock)
};

using TimerFn = std::function<void(const TimerEvent&)>;

class Timers {
 public:
  static constexpr int kForever = 0;  // iterations 0 or any negative value: endless

  explicit Timers(Runtime& rt);
  ~Timers();
  Timers(const Timers&) = delete;
  Timers& operator=(const Timers&) = delete;

  TimerHandle performWithDelay(double delayMs, TimerFn fn, int iterations = 1);
  // Same for a callback that does not need the event.
  template <class F>
    requires(std::is_invocable_v<F&> && !std::is_invocable_v<F&, const TimerEvent&>)
  TimerHandle performWithDelay(double delayMs, F fn, int iterations = 1) {
    return performWithDelay(
        delayMs, TimerFn([fn = std::move(fn)](const TimerEvent&) mutable { fn(); }), iterations);
  }

  // Each returns false when the timer had already ended (or was never made).
  bool cancel(TimerHandle h);
  // Pausing keeps the time left until the next iteration; resume continues from there.
  bool pause(TimerHandle h);
  bool resume(TimerHandle h);
  void cancelAll();

  bool isActive(TimerHandle h) const;  // not yet finished or cancelled (paused counts as active)
  bool isPaused(TimerHandle h) const;
  size_t activeCount() const { return timers_.size(); }
  // When the next iteration falls due (ms), or infinity when nothing is pending.
  double nextDue() const;

 private:
  struct Timer {
    double delay = 0;
    double due = 0;        // next iteration, meaningful while not paused
    double remaining = 0;  // time left to due, kept while paused
    int iterations = 1;    // <= 0: endless
    int fired = 0;
    bool paused = false;
    uint64_t lastPass = 0;  // the pass a zero-delay timer last fired in
    std::shared_ptr<TimerFn> fn;  // shared so a callback survives cancelling its own timer
  };

  void update(double now);

  Runtime& rt_;
  HookId frameHook_ = 0, probe_ = 0;
  std::map<uint64_t, Timer> timers_;  // by id, which is also creation order
  uint64_t nextId_ = 0;
  uint64_t pass_ = 0;
};

// The current runtime's timers.
Timers& timer();

}  // namespace engine
