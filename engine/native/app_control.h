#pragma once
// AppControl: what the app asks of the operating system about itself. One per runtime
// (Runtime::service<AppControl>()). On the desktop there is no status bar and no system bars to
// hide, so those calls only remember what was asked (the app may ask again at every scene change).
#include "engine/core/runtime.h"

namespace engine {

class AppControl {
 public:
  explicit AppControl(Runtime& rt) : rt_(rt) {}

  // Ends the app: the runtime's loop stops after the current frame.
  void quit() { rt_.quit(0); }

  void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
  bool statusBarHidden() const { return statusBarHidden_; }
  // The phone's sticky full-screen mode with the system bars hidden.
  void setImmersive(bool on) { immersive_ = on; }
  bool immersive() const { return immersive_; }

 private:
  Runtime& rt_;
  bool statusBarHidden_ = false;
  bool immersive_ = false;
};

}  // namespace engine
