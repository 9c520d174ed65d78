/*
 * Outlines the fixtures of each made body whose display object still exists. The layer's drawSelf
 * passes the frame's DrawContext to World::drawDebug, which builds one body-to-pixel transform per
 * body, picks a colour per fixture and breaks its shape into segments. Lines collects the segments
 * as quads, and they are submitted together once the walk over bodies_ is done.
 */
#include "engine/physics/debug_draw.h"

#include <cmath>
#include <vector>

#include "engine/display/group.h"
#include "engine/physics/units.h"
#include "engine/physics/world_impl.h"
#include "engine/render/draw_context.h"
#include "engine/render/renderer.h"

namespace engine::physics_detail {
namespace {

// Applied on both sides of a segment after it is in pixels, so lines stay 1.5 pixels wide at any
// content scale.
constexpr float kHalfLinePixels = 0.75f;
constexpr int kCircleSegments = 24;

// Outlines as thin quads, all in one submission.
struct Lines {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  Color color;

  // Takes pixel positions. A zero-length segment is dropped, as it has no direction and would
  // divide by zero. From (0, 0) to (10, 0) the normal is (0, 0.75), giving corners (0, 0.75), (10,
  // 0.75), (10, -0.75) and (0, -0.75).
  void add(Point a, Point b) {
    float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::hypot(dx, dy);
    if (len <= 0) return;
    dx /= len;
    dy /= len;
    const float nx = -dy * kHalfLinePixels, ny = dx * kHalfLinePixels;
    // Read before the corners are pushed: the second quad starts at 4 and gets indices 4, 5, 6, 4,
    // 6, 7.
    const auto base = static_cast<uint32_t>(vertices.size());
    for (Point p : {Point{a.x + nx, a.y + ny}, Point{b.x + nx, b.y + ny}, Point{b.x - nx, b.y - ny},
                    Point{a.x - nx, a.y - ny}})
      vertices.push_back({p.x, p.y, 0.5f, 0.5f, color.r, color.g, color.b, color.a});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
  }
};

Point units(b2Vec2 v) { return {metresToUnits(v.x), metresToUnits(v.y)}; }

}  // namespace

void DebugDrawLayer::drawSelf(const DrawContext& ctx) const {
  if (world_ && ctx.renderer) world_->drawDebug(ctx);
}

void World::drawDebug(const DrawContext& ctx) const {
  Lines lines;
  for (const auto& [id, rec] : bodies_) {
    // Has to come before rec->body is dereferenced below.
    if (!rec->made()) continue;
    auto obj = rec->object.lock();
    if (!obj) continue;
    const b2Body& body = *rec->body;
    // The body lives in its object's parent space; this layer's space is the content area.
    const auto parent = obj->parent();
    // Applied right to left: turn by the body's angle, move to its position, then go through the
    // parent and the layer to pixels. An object without a parent uses the identity.
    const Affine toPixels = ctx.transform * (parent ? parent->contentTransform() : Affine{}) *
                            Affine::translate(metresToUnits(body.GetPosition().x), metresToUnits(body.GetPosition().y)) *
                            Affine::rotate(radiansToDegrees(body.GetAngle()));
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
      // The order decides the colour: a sensor is yellow whatever its body type, and only dynamic
      // bodies get as far as the awake test.
      if (f->IsSensor()) lines.color = {1.0f, 0.9f, 0.2f, ctx.alpha};
      else if (body.GetType() == b2_staticBody) lines.color = {0.4f, 0.9f, 0.4f, ctx.alpha};
      else if (body.GetType() == b2_kinematicBody) lines.color = {0.4f, 0.6f, 1.0f, ctx.alpha};
      else if (body.IsAwake()) lines.color = {1.0f, 0.45f, 0.45f, ctx.alpha};
      else lines.color = {0.6f, 0.6f, 0.6f, ctx.alpha};
      // Shape vertices are in metres, so they become content units before the transform is
      // applied.
      auto seg = [&](b2Vec2 a, b2Vec2 b) { lines.add(toPixels.apply(units(a)), toPixels.apply(units(b))); };
      const b2Shape* shape = f->GetShape();
      switch (shape->GetType()) {
        case b2Shape::e_circle: {
          const auto* c = static_cast<const b2CircleShape*>(shape);
          b2Vec2 prev = c->m_p + b2Vec2(c->m_radius, 0);
          // Each step turns 360 / 24 = 15 degrees, and the last one comes back to angle 0 and
          // closes the ring.
          for (int i = 1; i <= kCircleSegments; ++i) {
            const float t = 2.0f * b2_pi * static_cast<float>(i) / kCircleSegments;
            const b2Vec2 p = c->m_p + c->m_radius * b2Vec2(std::cos(t), std::sin(t));
            seg(prev, p);
            prev = p;
          }
          seg(c->m_p, c->m_p + b2Vec2(c->m_radius, 0));  // shows the turn
          break;
        }
        case b2Shape::e_polygon: {
          const auto* p = static_cast<const b2PolygonShape*>(shape);
          // The modulo joins the last vertex to the first: with 4 vertices the final side is 3 to
          // 0.
          for (int i = 0; i < p->m_count; ++i) seg(p->m_vertices[i], p->m_vertices[(i + 1) % p->m_count]);
          break;
        }
        case b2Shape::e_edge: {
          const auto* e = static_cast<const b2EdgeShape*>(shape);
          seg(e->m_vertex1, e->m_vertex2);
          break;
        }
        case b2Shape::e_chain: {
          const auto* c = static_cast<const b2ChainShape*>(shape);
          // No wrap is needed for a loop, because Box2D stores its first vertex again at the end.
          for (int i = 0; i + 1 < c->m_count; ++i) seg(c->m_vertices[i], c->m_vertices[i + 1]);
          break;
        }
        default: break;
      }
    }
  }
  if (!lines.indices.empty())
    ctx.renderer->drawTriangles(ctx.renderer->whiteTexture().get(), lines.vertices, lines.indices, BlendMode::Normal);
}

}  // namespace engine::physics_detail
