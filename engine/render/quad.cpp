#include "engine/render/quad.h"

#include <vector>

#include "engine/render/renderer.h"

namespace engine {

void drawTexturedRect(const DrawContext& ctx, const Texture* texture, const Bounds& local, const UvRect& uv,
                      const Color& tint) {
  if (!ctx.renderer || local.empty()) return;
  const float a = tint.a * ctx.alpha;
  if (a <= 0) return;
  const Point p0 = ctx.transform.apply({local.xMin, local.yMin});
  const Point p1 = ctx.transform.apply({local.xMax, local.yMin});
  const Point p2 = ctx.transform.apply({local.xMax, local.yMax});
  const Point p3 = ctx.transform.apply({local.xMin, local.yMax});
  const Vertex quad[4] = {
      {p0.x, p0.y, uv.u0, uv.v0, tint.r, tint.g, tint.b, a},
      {p1.x, p1.y, uv.u1, uv.v0, tint.r, tint.g, tint.b, a},
      {p2.x, p2.y, uv.u1, uv.v1, tint.r, tint.g, tint.b, a},
      {p3.x, p3.y, uv.u0, uv.v1, tint.r, tint.g, tint.b, a},
  };
  ctx.renderer->drawQuad(texture, quad, ctx.blend);
}

void drawFlatTriangles(const DrawContext& ctx, std::span<const Point> local, std::span<const uint32_t> indices,
                       const Color& color) {
  if (!ctx.renderer || local.empty() || indices.empty()) return;
  const float a = color.a * ctx.alpha;
  if (a <= 0) return;
  // Reused between calls: shapes are drawn every frame.
  static thread_local std::vector<Vertex> vertices;
  vertices.clear();
  vertices.reserve(local.size());
  for (const Point& p : local) {
    const Point q = ctx.transform.apply(p);
    vertices.push_back({q.x, q.y, 0, 0, color.r, color.g, color.b, a});
  }
  ctx.renderer->drawTriangles(nullptr, vertices, indices, ctx.blend);
}

}  // namespace engine
