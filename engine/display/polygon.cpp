#include "engine/display/polygon.h"

#include <cmath>

#include "engine/render/draw_context.h"

namespace engine {
namespace {

double cross(Point o, Point a, Point b) {
  return (static_cast<double>(a.x) - o.x) * (static_cast<double>(b.y) - o.y) -
         (static_cast<double>(a.y) - o.y) * (static_cast<double>(b.x) - o.x);
}

bool same(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// Inside or on the edge of triangle abc (of winding sign `orient`).
bool inTriangle(Point p, Point a, Point b, Point c, double orient) {
  return cross(a, b, p) * orient >= 0 && cross(b, c, p) * orient >= 0 && cross(c, a, p) * orient >= 0;
}

}  // namespace

std::vector<uint32_t> triangulatePolygon(std::span<const Point> pts) {
  std::vector<uint32_t> out;
  // Working ring of point indices, without repeated neighbours.
  std::vector<uint32_t> ring;
  for (uint32_t i = 0; i < pts.size(); ++i)
    if (ring.empty() || !same(pts[ring.back()], pts[i])) ring.push_back(i);
  while (ring.size() > 1 && same(pts[ring.front()], pts[ring.back()])) ring.pop_back();
  if (ring.size() < 3) return out;

  double area2 = 0;
  Bounds box;
  for (size_t i = 0; i < ring.size(); ++i) {
    area2 += cross({0, 0}, pts[ring[i]], pts[ring[(i + 1) % ring.size()]]);
    box.add(pts[ring[i]]);
  }
  const double extent = std::max(box.width(), box.height());
  const double eps = 1e-9 * extent * extent;  // cross products below this count as collinear
  if (std::abs(area2) <= eps) return out;
  const double orient = area2 > 0 ? 1 : -1;

  out.reserve(3 * (ring.size() - 2));
  size_t k = 0;      // where the search for the next ear starts
  size_t misses = 0; // vertices looked at since the last ear
  while (ring.size() > 3) {
    const size_t m = ring.size();
    k %= m;
    const uint32_t ia = ring[(k + m - 1) % m], ib = ring[k], ic = ring[(k + 1) % m];
    const Point a = pts[ia], b = pts[ib], c = pts[ic];
    const double turn = cross(a, b, c) * orient;
    bool ear = false;
    if (std::abs(turn) <= eps) {
      // A straight-through (or folded-back) point adds no area: drop it.
      ring.erase(ring.begin() + static_cast<long>(k));
      misses = 0;
      continue;
    }
    if (turn > 0) {
      ear = true;
      for (uint32_t j : ring) {
        if (j == ia || j == ib || j == ic) continue;
        const Point p = pts[j];
        if (same(p, a) || same(p, b) || same(p, c)) continue;
        if (inTriangle(p, a, b, c, orient)) {
          ear = false;
          break;
        }
      }
    }
    if (!ear && ++misses < m) {
      ++k;
      continue;
    }
    // An ear, or no ear anywhere (a self-crossing outline): cut here so the loop ends.
    out.insert(out.end(), {ia, ib, ic});
    ring.erase(ring.begin() + static_cast<long>(k));
    misses = 0;
    // Step back so the neighbour, whose corner just changed, is tried first.
    k = (k + ring.size() - 1) % ring.size();
  }
  if (ring.size() == 3 && std::abs(cross(pts[ring[0]], pts[ring[1]], pts[ring[2]])) > eps)
    out.insert(out.end(), {ring[0], ring[1], ring[2]});
  return out;
}

Polygon::Polygon(std::vector<Point> points) { setPoints(std::move(points)); }

std::shared_ptr<Polygon> Polygon::create(const std::vector<float>& xy) {
  std::vector<Point> pts;
  for (size_t i = 0; i + 1 < xy.size(); i += 2) pts.push_back({xy[i], xy[i + 1]});
  return create(std::move(pts));
}

void Polygon::setPoints(std::vector<Point> points) {
  points_ = std::move(points);
  box_ = Bounds{};
  for (const Point& p : points_) box_.add(p);
  triangles_ = triangulatePolygon(points_);
  width_ = box_.width();
  height_ = box_.height();
  markDisplayDirty();
}

std::vector<Point> Polygon::localPoints() const {
  const Bounds r = localRect();
  const float sx = box_.width() > 0 ? r.width() / box_.width() : 1;
  const float sy = box_.height() > 0 ? r.height() / box_.height() : 1;
  std::vector<Point> out;
  out.reserve(points_.size());
  for (const Point& p : points_) out.push_back({r.xMin + (p.x - box_.xMin) * sx, r.yMin + (p.y - box_.yMin) * sy});
  return out;
}

bool Polygon::containsLocal(Point p) const {
  if (!localRect().contains(p)) return false;
  // Even-odd rule on the local outline.
  const std::vector<Point> q = localPoints();
  bool inside = false;
  for (size_t i = 0, j = q.size() - 1; i < q.size(); j = i++) {
    if ((q[i].y > p.y) != (q[j].y > p.y) &&
        p.x < (q[j].x - q[i].x) * (p.y - q[i].y) / (q[j].y - q[i].y) + q[i].x)
      inside = !inside;
  }
  return inside;
}

void Polygon::drawSelf(const DrawContext& ctx) const {
  if (points_.size() < 3) return;
  const std::vector<Point> q = localPoints();
  fill(ctx, q, triangles_);
  stroke(ctx, q, true);
}

}  // namespace engine
