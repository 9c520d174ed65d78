#pragma once
// Classes.Button: the sheet button every screen uses. A group holding the idle picture `off` and
// the pressed picture `on` (frames of the interface sheet `ui`), both placed by their top-left
// corner at the group's origin, so the button's position is its picture's top-left corner.
//
// The button itself only shows feedback:
//   - a touch that begins on it shows `on` and hides `off`;
//   - the end of every touch on it, a cancelled one included, shows `off` again and plays the
//     sound "button" (unless ignoreSound);
//   - with onClickedOver, a touch that began on it leaves `on` showing for good when it ends,
//     silently.
// Its own listener never takes the touch, so the same touch also reaches what lies beneath (a
// button on a carousel page still lets the page be dragged) and the caller's own handler. A
// touch that began on it but ends elsewhere (the finger slid off) puts `off` back quietly on the
// next frame, so a button is never left looking pressed.
//
// The caller's action is its own touch handler (setTouchHandler or onRelease); callers act when
// the touch ends. clean() removes that handler; the feedback stays.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/runtime.h"
#include "engine/display/group.h"
#include "engine/sheet/sheet_image.h"

namespace Classes {

struct ButtonOptions {
  std::string off;                 // idle frame (required)
  std::string on;                  // pressed frame (required; usually the same as off)
  engine::GroupPtr parent{};       // inserted here when given
  double sc = 0;                   // exactly 1: both pictures at 1.35 times the frame size
  std::optional<float> ax{}, ay{}; // with ax: both pictures anchored at (ax, ay) (ay 0 if missing)
  bool ignoreSound = false;        // the end of a touch plays nothing
  bool onClickedOver = false;      // `on` replaces `off` for good at the end of a touch begun on it
  std::string disabled{};          // frame of a disabled look; adds disable() and enable()
};

// Calls a function on the first frame at which a touch id is no longer down. Owned by the
// object that watches; stopping it (or destroying it) ends the watch.
class TouchEndWatch {
 public:
  TouchEndWatch() = default;
  TouchEndWatch(const TouchEndWatch&) = delete;
  TouchEndWatch& operator=(const TouchEndWatch&) = delete;
  ~TouchEndWatch() { stop(); }
  void start(int touchId, std::function<void()> onGone);
  void stop();
  bool active() const { return state_ && state_->running; }

 private:
  struct State {
    bool running = true;
  };
  std::shared_ptr<State> state_;
};

class Button : public engine::Group {
 public:
  static constexpr float kScale = 1.35f;  // the picture scale of sc = 1

  // The sheet button. A frame name the sheet lacks leaves that picture out (with a log line).
  static std::shared_ptr<Button> constructFromSheet(const ButtonOptions& options);
  // A plain picture button: the file at w × h, top-left anchored, inserted into parent.
  static engine::GroupPtr construct(const std::string& file_on, float w, float h, const engine::GroupPtr& parent);
  // The same with a white label of size 20, its top-left corner at half the picture's width and
  // at half the sum of the picture's and the label's heights.
  static engine::GroupPtr constructWithLabel(const std::string& file_on, float w, float h,
                                             const engine::GroupPtr& parent, const std::string& label);

  bool isEnabled() const { return enabled_; }
  // Only with a disabled frame: the look and the flag change, touches still arrive.
  void disable();
  void enable();

  // The caller's action; replaces the previous one. The handler's result is its own (true takes
  // the touch from what lies beneath).
  void setTouchHandler(engine::TouchListener handler);
  // Shorthand: fn runs when a touch on the button ends over it; that end is taken.
  void onRelease(std::function<void()> fn);
  // Removes the caller's handler.
  void clean();

  const engine::SheetImagePtr& offImage() const { return off_; }
  const engine::SheetImagePtr& onImage() const { return on_; }
  const engine::SheetImagePtr& disabledImage() const { return disabled_; }
  bool pressed() const { return pressedTouch_.has_value(); }

  Button() = default;

 protected:
  void onRemoved() override;

 private:
  bool feedback(const engine::TouchEvent& e);
  void showIdle();
  void release(bool withSound);

  engine::SheetImagePtr off_, on_, disabled_;
  bool enabled_ = true;
  struct Mark {
    int id;
    float x, y;
  };
  bool ignoreSound_ = false, onClickedOver_ = false;
  std::optional<Mark> mark_;
  std::optional<int> pressedTouch_;
  TouchEndWatch watch_;
  engine::ListenerId handler_ = 0;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace Classes
