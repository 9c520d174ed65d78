#include "engine/display/polygon.h"

#include <algorithm>
#include <cmath>
#include <set>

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
  // The ring of point indices, without repeated neighbours, as a linked list.
  std::vector<uint32_t> ring;
  for (uint32_t i = 0; i < pts.size(); ++i)
    if (ring.empty() || !same(pts[ring.back()], pts[i])) ring.push_back(i);
  while (ring.size() > 1 && same(pts[ring.front()], pts[ring.back()])) ring.pop_back();
  const size_t m = ring.size();
  if (m < 3) return out;

  double area2 = 0;
  Bounds box;
  for (size_t i = 0; i < m; ++i) {
    area2 += cross({0, 0}, pts[ring[i]], pts[ring[(i + 1) % m]]);
    box.add(pts[ring[i]]);
  }
  const double extent = std::max(box.width(), box.height());
  const double eps = 1e-9 * extent * extent;  // cross products below this count as collinear
  if (std::abs(area2) <= eps) return out;
  const double orient = area2 > 0 ? 1 : -1;

  std::vector<uint32_t> prev(m), next(m);
  for (size_t i = 0; i < m; ++i) {
    prev[i] = static_cast<uint32_t>((i + m - 1) % m);
    next[i] = static_cast<uint32_t>((i + 1) % m);
  }
  const auto at = [&](uint32_t r) { return pts[ring[r]]; };
  const auto turn = [&](uint32_t r) { return cross(at(prev[r]), at(r), at(next[r])) * orient; };
  // Only a vertex that is not convex can lie inside an ear, so those are all an ear test looks
  // at, found by x through a sorted set: a long ground strip is cut in near-linear time.
  std::set<std::pair<float, uint32_t>> concave;
  std::vector<char> isConcave(m, 0);
  const auto classify = [&](uint32_t r) {
    const bool c = turn(r) <= eps;
    if (c == static_cast<bool>(isConcave[r])) return;
    isConcave[r] = c;
    if (c) concave.insert({at(r).x, r});
    else concave.erase({at(r).x, r});
  };
  for (uint32_t r = 0; r < m; ++r) classify(r);
  const auto unlink = [&](uint32_t r) {
    if (isConcave[r]) concave.erase({at(r).x, r});
    isConcave[r] = 0;
    next[prev[r]] = next[r];
    prev[next[r]] = prev[r];
  };

  out.reserve(3 * (m - 2));
  size_t left = m;    // vertices still in the ring
  uint32_t k = 0;     // where the search for the next ear stands
  size_t misses = 0;  // vertices looked at since the last ear
  while (left > 3) {
    const uint32_t ra = prev[k], rb = k, rc = next[k];
    const Point a = at(ra), b = at(rb), c = at(rc);
    const double t = turn(rb);
    if (std::abs(t) <= eps) {
      // A straight-through (or folded-back) point adds no area: drop it.
      unlink(rb);
      --left;
      classify(ra);
      classify(rc);
      k = rc;
      misses = 0;
      continue;
    }
    bool ear = false;
    if (t > 0) {
      ear = true;
      const float x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
      const float y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
      for (auto it = concave.lower_bound({x0, 0}); it != concave.end() && it->first <= x1; ++it) {
        const uint32_t r = it->second;
        if (r == ra || r == rb || r == rc) continue;
        const Point p = at(r);
        if (p.y < y0 || p.y > y1 || same(p, a) || same(p, b) || same(p, c)) continue;
        if (inTriangle(p, a, b, c, orient)) {
          ear = false;
          break;
        }
      }
    }
    if (!ear && ++misses < left) {
      k = next[k];
      continue;
    }
    // An ear, or no ear anywhere (a self-crossing outline): cut here so the loop ends.
    out.insert(out.end(), {ring[ra], ring[rb], ring[rc]});
    unlink(rb);
    --left;
    classify(ra);
    classify(rc);
    misses = 0;
    // Step back so the neighbour, whose corner just changed, is tried first.
    k = ra;
  }
  const uint32_t r0 = k, r1 = next[k], r2 = next[next[k]];
  if (std::abs(cross(at(r0), at(r1), at(r2))) > eps) out.insert(out.end(), {ring[r0], ring[r1], ring[r2]});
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
  std::vector<Point> out;
  localPointsInto(out);
  return out;
}

void Polygon::localPointsInto(std::vector<Point>& out) const {
  const Bounds r = localRect();
  const float sx = box_.width() > 0 ? r.width() / box_.width() : 1;
  const float sy = box_.height() > 0 ? r.height() / box_.height() : 1;
  out.clear();
  out.reserve(points_.size());
  for (const Point& p : points_) out.push_back({r.xMin + (p.x - box_.xMin) * sx, r.yMin + (p.y - box_.yMin) * sy});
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
  // Reused between draws: a ground strip has thousands of points and is drawn every frame.
  static thread_local std::vector<Point> q;
  localPointsInto(q);
  fill(ctx, q, triangles_);
  stroke(ctx, q, true);
}

}  // namespace engine
