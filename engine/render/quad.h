#pragma once
// Submits one textured rectangle of an object's local space: the rectangle is mapped to window
// pixels by the context's transform, tinted by colour × the context's alpha, blended by the
// context's blend mode. Shared by every picture-like object so they batch together.
#include "engine/core/affine.h"
#include "engine/display/display_object.h"
#include "engine/render/draw_context.h"

namespace engine {

class Texture;

struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

void drawTexturedRect(const DrawContext& ctx, const Texture* texture, const Bounds& local, const UvRect& uv,
                      const Color& tint);

}  // namespace engine
