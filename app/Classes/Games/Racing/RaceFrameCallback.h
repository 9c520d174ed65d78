#pragma once
// A race's per-frame callback (the camera follow, a drive or a lean step), either registered or
// not: registering a registered one changes nothing, unregistering an unregistered one does
// nothing. The frame listener holds the callback weakly: when its owner is gone without
// unregistering, the listener removes itself on its next call, so it never reaches a freed race.
#include <functional>
#include <memory>

#include "engine/core/runtime.h"

namespace Classes::Games::Racing {

class RaceFrameCallback {
 public:
  explicit RaceFrameCallback(std::function<void()> fn) : fn_(std::make_shared<std::function<void()>>(std::move(fn))) {}
  RaceFrameCallback(const RaceFrameCallback&) = delete;
  RaceFrameCallback& operator=(const RaceFrameCallback&) = delete;

  void registerOnce();
  void unregister();
  bool registered() const { return hook_ != 0; }

 private:
  std::shared_ptr<std::function<void()>> fn_;
  engine::Runtime* rt_ = nullptr;
  engine::HookId hook_ = 0;
};

}  // namespace Classes::Games::Racing
