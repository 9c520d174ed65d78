#pragma once
// NativeLayer: the group that holds what a phone's operating system would draw over the app
// (alerts, web views, advertisements). One per runtime (Runtime::service<NativeLayer>()).
//
// The group is put on the stage when first asked for and kept above everything else: asking for
// it brings it to the front, and while it holds anything a late frame hook brings it back to the
// front when the app inserted something above it (a scene manager made later, say). If the app
// removed it (stage.removeChildren()), the next request makes a new one.
#include <memory>

#include "engine/core/runtime.h"
#include "engine/display/group.h"

namespace engine {

class NativeLayer {
 public:
  explicit NativeLayer(Runtime& rt);
  ~NativeLayer();
  NativeLayer(const NativeLayer&) = delete;
  NativeLayer& operator=(const NativeLayer&) = delete;

  // The layer, on the stage and at its front.
  const GroupPtr& top();

 private:
  void keepOnTop();

  Runtime& rt_;
  GroupPtr layer_;
  HookId hook_ = 0;
};

}  // namespace engine
