#pragma once
// Submission helpers shared by every drawn object, so they all batch together.
//
// drawTexturedRect submits one textured rectangle of an object's local space: the rectangle is
// mapped to window pixels by the context's transform, tinted by colour × the context's alpha,
// blended by the context's blend mode.
//
// drawFlatTriangles submits untextured triangles (shapes) given in local space, in one colour.
#include <cstdint>
#include <span>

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

void drawFlatTriangles(const DrawContext& ctx, std::span<const Point> local, std::span<const uint32_t> indices,
                       const Color& color);

}  // namespace engine
