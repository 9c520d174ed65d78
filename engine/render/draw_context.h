#pragma once
// What a display object needs while it draws: the renderer to submit triangles to, the transform
// from the object's local space to window pixels, the alpha multiplied down the tree, and the
// blend mode in force.
#include "engine/core/affine.h"
#include "engine/display/display_object.h"

namespace engine {

class Renderer;

struct DrawContext {
  Renderer* renderer = nullptr;
  Affine transform;  // local space → window pixels
  float alpha = 1;
  BlendMode blend = BlendMode::Normal;
};

}  // namespace engine
