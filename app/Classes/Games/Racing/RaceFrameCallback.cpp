/*
 * Ties a callback to the runtime's frame loop, with hook_ telling whether it is registered.
 */
#include "Classes/Games/Racing/RaceFrameCallback.h"

namespace Classes::Games::Racing {

void RaceFrameCallback::registerOnce() {
  if (hook_) return;
  rt_ = engine::Runtime::current();
  if (!rt_) return;
  // The id is known only once the listener has been added, so the listener reads it through this
  // shared holder when it has to remove itself.
  auto self = std::make_shared<engine::HookId>(0);
  engine::Runtime* rt = rt_;
  *self = rt->addEnterFrameListener([rt, self, weak = std::weak_ptr<std::function<void()>>(fn_)](double) {
    if (auto fn = weak.lock()) (*fn)();
    else rt->removeFrameHook(*self);
  });
  hook_ = *self;
}

void RaceFrameCallback::unregister() {
  if (!hook_) return;
  if (rt_) rt_->removeFrameHook(hook_);
  hook_ = 0;
}

}  // namespace Classes::Games::Racing
