#pragma once
// Private: a display object on top of the stage that outlines every fixture (green static, blue
// kinematic, red awake, grey asleep, yellow sensors), for screenshots while tuning a level.
#include "engine/display/display_object.h"

namespace engine::physics_detail {

class World;

class DebugDrawLayer : public DisplayObject {
 public:
  explicit DebugDrawLayer(const World& world) : world_(&world) {}
  // The world is going: draw nothing from now on.
  void detach() { world_ = nullptr; }
  Bounds boundsIn(const Affine&) const override { return {}; }  // adds nothing to the stage's bounds
  bool containsLocal(Point) const override { return false; }

 protected:
  void drawSelf(const DrawContext& ctx) const override;

 private:
  const World* world_;
};

}  // namespace engine::physics_detail
