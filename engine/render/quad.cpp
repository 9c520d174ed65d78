/*
 * Turns rectangles, picture quads and triangle meshes in local space into pixel-space vertices and
 * submits them to the context's renderer. Each draw function first returns on a missing renderer,
 * empty geometry or an alpha of zero or less, then multiplies the tint's alpha by the context's
 * and applies the transform. Large meshes pass through cullToTarget between transform and
 * submission. Vertex and index buffers of the mesh functions are per-thread scratch storage,
 * overwritten by the next call, so they are only good until the draw call returns.
 */
#include "engine/render/quad.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {
namespace {

// Meshes with at least this many indices are culled to what is being drawn into: a ground strip
// many screens long submits only the triangles on screen.
constexpr size_t kCullIndices = 1536;

// Keeps the triangles whose pixel box meets the target (with a pixel of margin), and only the
// vertices they use, renumbered. V has pixel coordinates x, y.
template <class V>
void cullToTarget(const Renderer& r, std::vector<V>& vertices, std::span<const uint32_t>& indices,
                  std::vector<uint32_t>& keptIndices) {
  // Each vertex type gets its own pair of these buffers, since they belong to the template
  // instance.
  static thread_local std::vector<uint32_t> remap;
  static thread_local std::vector<V> kept;
  const float w = static_cast<float>(r.targetWidth()) + 1, h = static_cast<float>(r.targetHeight()) + 1;
  // UINT32_MAX marks a vertex that no kept triangle has used yet.
  remap.assign(vertices.size(), UINT32_MAX);
  kept.clear();
  keptIndices.clear();
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const uint32_t i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
    // A triangle naming a vertex that does not exist is dropped whole, before its indices are used
    // to read the array. An incomplete triple at the end is never reached by the loop.
    if (i0 >= vertices.size() || i1 >= vertices.size() || i2 >= vertices.size()) continue;
    const V &a = vertices[i0], &b = vertices[i1], &c = vertices[i2];
    // Only the bounding box is tested, so a slanted triangle that passes near a corner may be kept
    // although it covers no pixel; one that does cover a pixel is not lost.
    if (std::max({a.x, b.x, c.x}) < -1 || std::min({a.x, b.x, c.x}) > w || std::max({a.y, b.y, c.y}) < -1 ||
        std::min({a.y, b.y, c.y}) > h)
      continue;
    for (uint32_t i : {i0, i1, i2}) {
      // A shared vertex is copied once, at first use: triangles 5, 6, 7 and 5, 7, 8 become 0, 1, 2
      // and 0, 2, 3 with four vertices.
      if (remap[i] == UINT32_MAX) {
        remap[i] = static_cast<uint32_t>(kept.size());
        kept.push_back(vertices[i]);
      }
      keptIndices.push_back(remap[i]);
    }
  }
  // Swapping leaves the old storage in kept for the next call instead of freeing it. The span now
  // points into keptIndices, so that vector must stay untouched until the mesh is drawn.
  vertices.swap(kept);
  indices = keptIndices;
}

}  // namespace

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
  const Affine& m = ctx.transform;
  for (const Point& p : local)
    vertices.push_back({m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty, 0, 0, color.r, color.g, color.b, a});
  static thread_local std::vector<uint32_t> kept;
  // Culling has to follow the transform, because it compares vertices with the target in pixels.
  if (indices.size() >= kCullIndices) cullToTarget(*ctx.renderer, vertices, indices, kept);
  ctx.renderer->drawTriangles(nullptr, vertices, indices, ctx.blend);
}

// Gives the corners weights for perspective-like texturing of a bent quad. For corners (1,0),
// (3,0), (4,2), (0,2) the diagonals cross at s = t = 1/3, so the short top side gets 1.5 and the
// long bottom side 3. A parallelogram crosses at 1/2 and gets 2 everywhere, which equals no
// correction.
std::array<float, 4> quadWeights(const std::array<Point, 4>& p) {
  // Diagonals p0→p2 and p1→p3 cross at p0 + s·(p2−p0) = p1 + t·(p3−p1).
  const double ax = p[2].x - p[0].x, ay = p[2].y - p[0].y;
  const double bx = p[3].x - p[1].x, by = p[3].y - p[1].y;
  const double den = ax * by - ay * bx;
  // Parallel diagonals, or one of zero length, have no single crossing, and dividing by den would
  // fail.
  if (std::abs(den) < 1e-12) return {1, 1, 1, 1};
  const double cx = p[1].x - p[0].x, cy = p[1].y - p[0].y;
  const double s = (cx * by - cy * bx) / den, t = (cx * ay - cy * ax) / den;
  constexpr double kEps = 1e-6;
  // A crossing outside a diagonal or at its end means a concave, folded or collapsed quad. Equal
  // weights avoid infinite or negative values there.
  if (s <= kEps || s >= 1 - kEps || t <= kEps || t >= 1 - kEps) return {1, 1, 1, 1};
  // Each corner's distance to the crossing, as a fraction of its diagonal: q = whole / far part.
  return {static_cast<float>(1 / (1 - s)), static_cast<float>(1 / (1 - t)), static_cast<float>(1 / s),
          static_cast<float>(1 / t)};
}

void drawPictureQuad(const DrawContext& ctx, const Texture* texture, const Bounds& local, const UvRect& uv,
                     const Color& tint, const Shading& shading, const CornerOffsets* corners) {
  if (!ctx.renderer || local.empty()) return;
  const float a = tint.a * ctx.alpha;
  if (a <= 0) return;
  // Drawing order: top-left, top-right, bottom-right, bottom-left; offsets are given
  // top-left, bottom-left, bottom-right, top-right.
  std::array<Point, 4> p = {Point{local.xMin, local.yMin}, Point{local.xMax, local.yMin},
                            Point{local.xMax, local.yMax}, Point{local.xMin, local.yMax}};
  if (corners) {
    const CornerOffsets& c = *corners;
    const Point d[4] = {c[0], c[3], c[2], c[1]};
    for (int i = 0; i < 4; ++i) p[i] = {p[i].x + d[i].x, p[i].y + d[i].y};
  }
  for (Point& q : p) q = ctx.transform.apply(q);
  // Weights are taken from the moved and transformed corners. Without offsets the shape is a
  // parallelogram under an affine transform, so equal weights are exact.
  const std::array<float, 4> q = corners ? quadWeights(p) : std::array<float, 4>{1, 1, 1, 1};
  const float us[4] = {uv.u0, uv.u1, uv.u1, uv.u0}, vs[4] = {uv.v0, uv.v0, uv.v1, uv.v1};
  // Box coordinates stay tied to the corners, 0 to 1, even when offsets move them, so a wipe or
  // gradient bends along with the picture.
  const float bxs[4] = {0, 1, 1, 0}, bys[4] = {0, 0, 1, 1};
  ShadedVertex quad[4];
  for (int i = 0; i < 4; ++i)
    quad[i] = {p[i].x, p[i].y, us[i], vs[i], q[i], bxs[i], bys[i], tint.r, tint.g, tint.b, a};
  static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  ctx.renderer->drawShaded(texture, shading, quad, idx, ctx.blend);
}

void drawShadedTriangles(const DrawContext& ctx, const Texture* texture, const Shading& shading,
                         std::span<const Point> local, std::span<const Point> uv, const Bounds& box,
                         std::span<const uint32_t> indices, const Color& color) {
  if (!ctx.renderer || local.empty() || indices.empty()) return;
  const float a = color.a * ctx.alpha;
  if (a <= 0) return;
  static thread_local std::vector<ShadedVertex> vertices;
  vertices.clear();
  vertices.reserve(local.size());
  // A box without width or height gets factor 0, which puts its vertices at box coordinate 0
  // instead of dividing by zero.
  const float bw = box.width() > 0 ? 1 / box.width() : 0, bh = box.height() > 0 ? 1 / box.height() : 0;
  const Affine& m = ctx.transform;
  // Texture coordinates count only when there is one per point; otherwise the mesh is drawn with
  // no texture and zero coordinates.
  const bool textured = uv.size() == local.size();
  for (size_t i = 0; i < local.size(); ++i) {
    const Point p = local[i];
    const Point t = textured ? uv[i] : Point{0, 0};
    // In a box from x = 100 to 300, a point at 150 gets box coordinate 50 / 200 = 0.25. It is
    // computed from the local point, so the transform does not affect it.
    vertices.push_back({m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty, t.x, t.y, 1,
                        (p.x - box.xMin) * bw, (p.y - box.yMin) * bh, color.r, color.g, color.b, a});
  }
  static thread_local std::vector<uint32_t> kept;
  if (indices.size() >= kCullIndices) cullToTarget(*ctx.renderer, vertices, indices, kept);
  ctx.renderer->drawShaded(textured ? texture : nullptr, shading, vertices, indices, ctx.blend);
}

}  // namespace engine
