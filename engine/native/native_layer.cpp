/*
 * Creates the layer lazily and keeps it last among the stage's children, both on request in top()
 * and from a late frame hook, which the destructor unregisters because its lambda holds `this`.
 */
#include "engine/native/native_layer.h"

namespace engine {

NativeLayer::NativeLayer(Runtime& rt) : rt_(rt) {
  hook_ = rt_.addFrameHook(FramePhase::Late, [this](double) { keepOnTop(); });
}

NativeLayer::~NativeLayer() {
  rt_.removeFrameHook(hook_);
  if (layer_) layer_->removeSelf();
}

const GroupPtr& NativeLayer::top() {
  if (!layer_ || layer_->isRemoved()) {
    layer_ = Group::create();
    layer_->setName("nativeLayer");
    rt_.stage().insert(layer_);
  } else if (rt_.stage().children().back() != layer_) {
    layer_->toFront();
  }
  return layer_;
}

void NativeLayer::keepOnTop() {
  // An empty layer may stay covered, since it has nothing to show.
  if (!layer_ || layer_->isRemoved() || layer_->numChildren() == 0) return;
  const auto& kids = rt_.stage().children();
  if (!kids.empty() && kids.back() != layer_) layer_->toFront();
}

}  // namespace engine
