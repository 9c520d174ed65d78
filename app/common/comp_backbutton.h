#pragma once
// The back-key service (global `backbutton`): a stack of handlers. Each scene puts its own handler
// on the stack when it is entered; the device's back key calls the top handler and then removes
// it (so a handler that pushes a handler leaves that one in its place; the transition scenes
// ignore the back key by pushing themselves again). An empty stack quits the app.
//
// After each back press every key event is swallowed for 500 ms. The lock behind that swallow is
// the same flag that lock() and unlock() set, so a scene's unlock() also ends the 500 ms early and
// the 500 ms timer may clear a lock a scene set meanwhile. While locked even the volume keys are
// swallowed.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/events.h"
#include "engine/tween/timers.h"

namespace engine {
class Runtime;
struct KeyEvent;
}  // namespace engine

namespace common {

class comp_backbutton : public std::enable_shared_from_this<comp_backbutton> {
 public:
  using Handler = std::function<void()>;
  static constexpr double kSwallowMs = 500;

  comp_backbutton() = default;
  ~comp_backbutton();
  comp_backbutton(const comp_backbutton&) = delete;
  comp_backbutton& operator=(const comp_backbutton&) = delete;

  // Starts listening to the runtime's key events (start-up, once).
  void initlistener();
  void removelistener();

  void push(Handler handler);
  void pop();
  void reset();
  void lock() { locked_ = true; }
  void unlock() { locked_ = false; }
  bool isLocked() const { return locked_; }
  size_t size() const { return stack_.size(); }
  // Calls the top handler and pops it, with no lock; nothing on an empty stack.
  void simulate_back();

  // The key listener's rule; true when the event is handled.
  bool onKey(const engine::KeyEvent& event);

 private:
  std::vector<Handler> stack_;
  bool locked_ = false;
  engine::Runtime* rt_ = nullptr;
  engine::ListenerId listener_ = 0;
  engine::TimerHandle unlockTimer_;
};

}  // namespace common
