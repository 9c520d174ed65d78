#pragma once
// Submission helpers shared by every drawn object, so they all batch together.
//
// drawTexturedRect submits one textured rectangle of an object's local space: the rectangle is
// mapped to window pixels by the context's transform, tinted by colour × the context's alpha,
// blended by the context's blend mode.
//
// drawFlatTriangles submits untextured triangles (shapes) given in local space, in one colour.
//
// drawPictureQuad is drawTexturedRect with a shading and optional corner offsets: the corners
// move by the offsets (in local units) and the picture fills the quadrilateral they span,
// textured perspective-correct, so no seam shows between its two triangles.
//
// drawShadedTriangles submits triangles of local space with a shading: texture coordinates per
// point (or none: untextured), and box coordinates from where each point lies in `box`.
//
// Large meshes (thousands of triangles) given to drawFlatTriangles or drawShadedTriangles are
// culled: only the triangles that meet the target being drawn into are submitted.
#include <array>
#include <cstdint>
#include <span>

#include "engine/core/affine.h"
#include "engine/display/display_object.h"
#include "engine/render/draw_context.h"

namespace engine {

class Texture;
struct Shading;

struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  bool operator==(const UvRect&) const = default;
};

// Offsets of a picture's corners in local units, in the order top-left, bottom-left,
// bottom-right, top-right.
using CornerOffsets = std::array<Point, 4>;

void drawTexturedRect(const DrawContext& ctx, const Texture* texture, const Bounds& local, const UvRect& uv,
                      const Color& tint);

void drawFlatTriangles(const DrawContext& ctx, std::span<const Point> local, std::span<const uint32_t> indices,
                       const Color& color);

void drawPictureQuad(const DrawContext& ctx, const Texture* texture, const Bounds& local, const UvRect& uv,
                     const Color& tint, const Shading& shading, const CornerOffsets* corners = nullptr);

void drawShadedTriangles(const DrawContext& ctx, const Texture* texture, const Shading& shading,
                         std::span<const Point> local, std::span<const Point> uv, const Bounds& box,
                         std::span<const uint32_t> indices, const Color& color);

// Projective weights of a quadrilateral's corners (in drawing order around it) for texturing it
// perspective-correct: from where its diagonals cross. All 1 when it is not convex.
std::array<float, 4> quadWeights(const std::array<Point, 4>& corners);

}  // namespace engine
