#pragma once
// Input: touches (the mouse and fingers), taps, keys and application events, one per runtime
// (Runtime::service<Input>()).
//
// Touches. Each touch has an id: the mouse (left button) is 0, fingers get 1, 2, ... in the order
// they go down (a lifted finger's id is reused). Positions are content units. A touch's phases
// ("began", "moved", "ended", "cancelled") go to the object holding focus for its id, if any, and
// only to it; otherwise to the objects under the point (Stage::hitTest), top-most first, down
// until a listener reports the event handled. So without focus "moved" goes to whatever lies
// under the finger now, and a finger sliding onto an object delivers "moved" to it. Focus is
// released when its touch ends or is cancelled; a focus object that is removed meanwhile is
// dropped quietly and the touch falls back to hit-testing.
//
// One touch at a time unless multitouch is on: while a touch is down, other touches (their every
// phase) are ignored.
//
// Taps. A touch that ends within kTapSlop content units of where it began is also a tap,
// delivered after its "ended" to tap listeners under the end point, top-most first, down until
// one reports it handled. A tap within kMultiTapMs of the previous tap and within kTapSlop of
// its place counts up numTaps (2 for a double tap).
//
// Keys. SDL's key names in lower case ("a", "space", "return"), except "back" (Escape and the
// Android back key), "volumeUp" and "volumeDown". Phases "down" and "up"; held-key repeats are
// not delivered. Key listeners are called newest first, so a popup added over a scene hears the
// back key before the scene does; the first that returns true stops the key.
//
// Application events. "applicationSuspend" when the window is minimised or the app goes to the
// background, "applicationResume" when it is restored or comes back; each only on a change of
// state, and never from a mere loss of keyboard focus. Suspending cancels the touches that are
// down and stops the runtime's clock until the resume (Runtime::setSuspended). System listeners
// are all called, in the order they were added.
//
// Blocking. While blocked (the scene manager blocks during a transition) touches, taps and keys
// are dropped; the touches that were down when the block began are cancelled. Application events
// still arrive.
//
// Delivery path. Platform events (through Runtime::addEventSink) are translated to content units
// and queued, and the queue is delivered in FramePhase::Input. The injection calls below put
// their events into the same queue and deliver it at once (drag delivers its moves inside the
// frames it steps), so injected and real events meet the same rules. An injection made while
// events are being delivered (from a listener) waits its turn in the queue.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/affine.h"
#include "engine/core/events.h"
#include "engine/core/runtime.h"
#include "engine/display/display_object.h"

union SDL_Event;

namespace engine {

struct KeyEvent {
  std::string keyName;  // "back", "volumeUp", "volumeDown", "a", "space", ...
  std::string phase;    // "down", "up"
  double time = 0;      // ms of the runtime clock
};

struct SystemEvent {
  std::string type;  // "applicationSuspend", "applicationResume"
  double time = 0;
};

using KeyListener = std::function<bool(const KeyEvent&)>;
using SystemListener = std::function<void(const SystemEvent&)>;

class Input {
 public:
  static constexpr float kTapSlop = 10;       // content units between where a tap began and ended
  static constexpr double kMultiTapMs = 350;  // between taps that count as a double tap

  explicit Input(Runtime& rt);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // --- focus and touch rules ---
  // object receives every later phase of touch touchId; nullptr releases it.
  void setFocus(const DisplayObjectPtr& object, int touchId);
  DisplayObjectPtr focus(int touchId) const;
  void setMultitouch(bool on) { multitouch_ = on; }
  bool multitouch() const { return multitouch_; }
  // Counted: each block() needs its unblock().
  void block();
  void unblock();
  bool blocked() const { return blockCount_ > 0; }
  // Touch ids currently down.
  std::vector<int> activeTouches() const;

  // --- listeners ---
  ListenerId addKeyListener(KeyListener fn);
  void removeKeyListener(ListenerId id);
  ListenerId addSystemListener(SystemListener fn);
  void removeSystemListener(ListenerId id);
  size_t keyListenerCount() const { return keyListeners_.size(); }
  size_t systemListenerCount() const { return systemListeners_.size(); }
  bool suspended() const { return suspended_; }

  // --- injection (tests and step scripts); coordinates in content units ---
  void tap(float x, float y, int id = 0);  // began then ended at one point
  void touchBegin(int id, float x, float y);
  void touchMove(int id, float x, float y);
  void touchEnd(int id, float x, float y);
  void touchCancel(int id);  // at the touch's last position
  // Begins at the first point, then steps the runtime one frame at a time for ms, moving along
  // the polyline at an even speed with one "moved" per frame, and ends at the last point.
  void drag(const std::vector<Point>& points, double ms, int id = 0);
  void drag(float x0, float y0, float x1, float y1, double ms, int id = 0) {
    drag({{x0, y0}, {x1, y1}}, ms, id);
  }
  void keyDown(const std::string& keyName);
  void keyUp(const std::string& keyName);
  void key(const std::string& keyName);  // down then up
  void suspend();
  void resume();

 private:
  struct Pending {
    enum class Kind { Touch, Key, System } kind;
    std::string phase;  // touch or key phase, or the system event's type
    int id = 0;
    float x = 0, y = 0;
    std::string keyName;
  };
  struct Touch {
    float xStart, yStart, x, y;
  };
  struct LastTap {
    float x = 0, y = 0;
    double time = -1e9;
    int count = 0;
  };

  void post(Pending p) { queue_.push_back(std::move(p)); }
  void deliverQueued();
  void deliver(const Pending& p);
  void handleTouch(const std::string& phase, int id, float x, float y);
  void sendTouch(TouchEvent& e);
  void sendTap(float x, float y, int id);
  void handleKey(const std::string& phase, const std::string& keyName);
  void handleSystem(const std::string& type);
  void cancelActiveTouches();

  // SDL translation (sdl_events.cpp).
  void onPlatformEvent(const SDL_Event& ev);
  Point windowToContent(unsigned windowId, float px, float py) const;
  int fingerId(int64_t sdlFinger, bool allocate);

  Runtime& rt_;
  HookId inputHook_ = 0, sink_ = 0;
  std::vector<Pending> queue_;
  bool delivering_ = false;
  bool multitouch_ = false;
  int blockCount_ = 0;
  bool suspended_ = false;
  std::map<int, Touch> touches_;
  std::map<int, DisplayObjectRef> focus_;
  std::map<int64_t, int> fingers_;  // SDL finger id → our touch id
  LastTap lastTap_;
  std::vector<std::pair<ListenerId, KeyListener>> keyListeners_;
  std::vector<std::pair<ListenerId, SystemListener>> systemListeners_;
};

}  // namespace engine
