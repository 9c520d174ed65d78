#pragma once
// AlertDialog: the phone's alert box, drawn by the app itself. One per runtime
// (Runtime::service<AlertDialog>()).
//
// An alert is a panel with a title, a message and a row of buttons (a column when they do not
// fit side by side), centred on the visible area in the native layer above everything else. It
// is modal: a full-screen dimming blocker under the panel swallows every touch and tap, so
// nothing of the app below hears them.
//
// Closing. A tap on a button closes the alert and calls the callback once with that button's
// index, 1-based. The device back key closes it as its last button would (the callback gets the
// last index); the alert takes both phases of the key and acts on its release, as the platform's
// dialog does, so the app's own back-key handling never sees that press (a key listener added
// while the alert shows is newer and comes first). cancelAlert() closes a shown or queued alert
// and calls its callback with 0 (cancelled).
//
// Queue. One alert is shown at a time; alerts asked for while one is shown wait, first come first
// shown. The next one appears after the callback of the closed one has returned, so an alert
// asked for from inside a callback waits behind those that were already waiting.
//
// Lifetime. The callback runs at most once, and never after the runtime (and so this service) is
// gone: destroying the service drops every alert without calling anything.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/affine.h"
#include "engine/core/events.h"
#include "engine/core/runtime.h"
#include "engine/display/group.h"

namespace engine {

class Input;
class NativeLayer;

struct AlertHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const AlertHandle&) const = default;
};

// index: the 1-based button that closed the alert, or 0 when it was cancelled.
using AlertCallback = std::function<void(int index)>;

class AlertDialog {
 public:
  explicit AlertDialog(Runtime& rt);
  ~AlertDialog();
  AlertDialog(const AlertDialog&) = delete;
  AlertDialog& operator=(const AlertDialog&) = delete;

  // No buttons gives one "OK" button.
  AlertHandle showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                        AlertCallback callback = {});
  // Closes (or unqueues) the alert; false when it had already closed.
  bool cancelAlert(AlertHandle handle);

  bool isShowing() const { return shown_ != nullptr; }
  AlertHandle current() const;
  size_t waiting() const { return queue_.size(); }

  // Where the shown alert's buttons are, in content units, in button order (tests and scripts).
  std::vector<Bounds> buttonBounds() const;
  // The shown alert's panel in content units (empty when none is shown).
  Bounds panelBounds() const;

 private:
  struct Alert {
    AlertHandle handle;
    std::string title, message;
    std::vector<std::string> buttons;
    AlertCallback callback;
    GroupPtr root;  // while shown
    std::vector<DisplayObjectRef> buttonShapes;
    DisplayObjectRef panel;
  };

  void showNext();
  void build(Alert& alert);
  void close(uint64_t id, int index);
  bool onKey(const std::string& keyName, const std::string& phase);

  Runtime& rt_;
  Input& input_;
  NativeLayer& layer_;
  std::unique_ptr<Alert> shown_;
  std::deque<std::unique_ptr<Alert>> queue_;
  ListenerId keyListener_ = 0;
  uint64_t nextId_ = 0;
  int closing_ = 0;  // callbacks running: the next alert waits until they return
};

}  // namespace engine
