/*
 * Takes collision shapes from a description in content units and degrees to fixtures on a Box2D
 * body. The factories and fixturesFromRecord fill a FixtureDef, prepareFixture checks it and
 * converts it to metres and radians, and attachFixture gives the result to Box2D. The first two
 * stages touch no Box2D world, so they can run during a step, while attachFixture needs an
 * unlocked one. fixturesFromRecord checks only form and float range: sizes, point counts and hulls
 * are judged in prepareFixture, so its output must still pass through there.
 */
#include "engine/physics/shapes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>

#include "engine/core/whole_number.h"
#include "engine/physics/units.h"

namespace engine {

// Nothing is checked here. The offset is where the middle of the box lies, measured from the
// body's origin, and the box turns about that middle.
FixtureDef FixtureDef::rectangle(float w, float h, Point offset, float angleDegrees) {
  FixtureDef f;
  f.kind = ShapeKind::Rectangle;
  f.width = w;
  f.height = h;
  f.offset = offset;
  f.angle = angleDegrees;
  return f;
}

FixtureDef FixtureDef::circle(float radius, Point offset) {
  FixtureDef f;
  f.kind = ShapeKind::Circle;
  f.radius = radius;
  f.offset = offset;
  return f;
}

// Order and winding of the points do not matter, because prepareFixture rebuilds them as a convex
// hull. A concave outline therefore gets its hollows filled.
FixtureDef FixtureDef::polygon(std::vector<Point> points) {
  FixtureDef f;
  f.kind = ShapeKind::Polygon;
  f.points = std::move(points);
  return f;
}

// Here the order does matter: neighbours in the list become edges, and loop adds one from the last
// point back to the first.
FixtureDef FixtureDef::chain(std::vector<Point> points, bool loop) {
  FixtureDef f;
  f.kind = ShapeKind::Chain;
  f.points = std::move(points);
  f.loop = loop;
  return f;
}

namespace {

const char* kindName(ShapeKind k) {
  switch (k) {
    case ShapeKind::Rectangle: return "rectangle";
    case ShapeKind::Circle: return "circle";
    case ShapeKind::Polygon: return "polygon";
    case ShapeKind::Chain: return "chain";
  }
  return "shape";
}

std::string describe(const FixtureDef& def, int index) {
  std::ostringstream out;
  out << "fixture " << index << " (" << kindName(def.kind);
  if (!def.name.empty()) out << " \"" << def.name << "\"";
  out << ")";
  return out.str();
}

b2Vec2 toMetres(Point p) { return {unitsToMetres(p.x), unitsToMetres(p.y)}; }

// Twice the signed area of the triangle o, a, b: above 0 for a counter-clockwise turn with y up, 0
// when the three are in line. For (0,0), (1,0), (1,1) it is 1 * 1 - 0 * 1 = 1.
float cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Convex hull (monotone chain), collinear points dropped. Points closer than Box2D's own welding
// distance are merged first, so Box2D finds the same hull and never falls back to its default box.
std::vector<b2Vec2> convexHull(const std::vector<b2Vec2>& input) {
  std::vector<b2Vec2> pts;
  for (const b2Vec2& p : input) {
    // Each point is compared with those already kept, so of a close group the first in the input
    // survives. The search is quadratic, which is fine because prepareFixture limits the count
    // first.
    const bool near = std::any_of(pts.begin(), pts.end(), [&](const b2Vec2& q) {
      return b2DistanceSquared(p, q) < b2_linearSlop * b2_linearSlop;
    });
    if (!near) pts.push_back(p);
  }
  // Too few points for an area. They go back as they are, and prepareFixture refuses them by their
  // count.
  if (pts.size() < 3) return pts;
  // Both passes below rely on this order, with the leftmost point first and ties broken by y.
  std::sort(pts.begin(), pts.end(), [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<b2Vec2> hull(2 * pts.size());
  size_t k = 0;
  // Lower side, left to right: the last corner is dropped while it does not turn
  // counter-clockwise. With (0,0), (1,0), (2,0) the product is 0, so (1,0) gives way to (2,0).
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // Upper side, right to left. The bound t keeps this pass from popping the finished lower side.
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
    hull[k++] = pts[i - 1];
  }
  // The walk ends on the starting point again, so that copy is cut off. Three points in line end
  // with k = 3 and leave a hull of 2, which prepareFixture refuses.
  hull.resize(k - 1);
  return hull;
}

// Shoelace sum over the edges, the modulo closing the last one. fabs makes the winding irrelevant.
float area(const std::vector<b2Vec2>& poly) {
  float a = 0;
  for (size_t i = 0; i < poly.size(); ++i) a += b2Cross(poly[i], poly[(i + 1) % poly.size()]);
  return std::fabs(a) * 0.5f;
}

// The farthest a shape's point may lie from its body's origin (units, about 330 km): far beyond
// any level, and small enough that Box2D's sums stay finite in float.
constexpr float kFarthestUnits = 1e7f;

bool usable(float v) { return std::fabs(v) <= kFarthestUnits; }  // false for NaN and infinity
bool usable(Point p) { return usable(p.x) && usable(p.y); }

// Box2D refuses chain edges shorter than its linear slop (0.15 units); weld at a little more.
constexpr float kChainWeldUnits = 0.2f;

// Always returns false, so a check can fill the message and leave in one statement. A typical
// message is: fixture 2 (circle "wheel"): radius must be above 0.
bool fail(std::string& error, const FixtureDef& def, int index, const std::string& why) {
  error = describe(def, index) + ": " + why;
  return false;
}

}  // namespace

namespace physics_detail {

bool prepareFixture(const FixtureDef& def, int index, PreparedFixture& out, std::string& error) {
  // A reused out carries nothing over from an earlier shape. After a false result it may be partly
  // filled and must not be attached.
  out = PreparedFixture{};
  out.kind = def.kind;
  // The negated comparisons also catch NaN, which fails every ordered comparison. Infinity passes
  // them, so it needs its own test.
  if (!(def.density >= 0) || !(def.friction >= 0) || !(def.bounce >= 0) || std::isinf(def.density) ||
      std::isinf(def.friction) || std::isinf(def.bounce))
    return fail(error, def, index, "density, friction and bounce must be finite numbers of 0 or more");
  // These fields are checked whatever the kind, so a circle with a NaN width is refused too. The
  // angle has no distance limit and only has to be finite.
  if (!usable(def.offset) || !usable(def.width) || !usable(def.height) || !usable(def.radius) || !std::isfinite(def.angle) ||
      !std::all_of(def.points.begin(), def.points.end(), [](Point p) { return usable(p); }))
    return fail(error, def, index, "a size or point is not a finite number within 10,000,000 units");
  out.density = def.density;
  out.friction = def.friction;
  out.restitution = def.bounce;
  out.sensor = def.isSensor;
  out.filter.categoryBits = def.filter.categoryBits;
  out.filter.maskBits = def.filter.maskBits;
  out.filter.groupIndex = def.filter.groupIndex;
  switch (def.kind) {
    case ShapeKind::Rectangle:
      if (!(def.width > 0) || !(def.height > 0)) return fail(error, def, index, "width and height must be above 0");
      // SetAsBox wants half sizes: 60 units are 2 m and give a halfWidth of 1.
      out.halfWidth = unitsToMetres(def.width) * 0.5f;
      out.halfHeight = unitsToMetres(def.height) * 0.5f;
      out.center = toMetres(def.offset);
      out.angle = degreesToRadians(def.angle);
      return true;
    case ShapeKind::Circle:
      if (!(def.radius > 0)) return fail(error, def, index, "radius must be above 0");
      out.radius = unitsToMetres(def.radius);
      out.center = toMetres(def.offset);
      return true;
    case ShapeKind::Polygon: {
      const size_t n = def.points.size();
      if (n < 3) return fail(error, def, index, std::to_string(n) + " points, a polygon needs at least 3");
      // This counts the points as given, before close ones are merged, so duplicates count towards
      // the limit.
      if (n > b2_maxPolygonVertices)
        return fail(error, def, index,
                    std::to_string(n) + " points, a polygon has at most " + std::to_string(b2_maxPolygonVertices));
      std::vector<b2Vec2> pts;
      for (const Point& p : def.points) pts.push_back(toMetres(p));
      out.points = convexHull(pts);
      // Three corners can still form a sliver. Box2D divides by the area to find the centroid, so
      // an area close to 0 must not reach it.
      if (out.points.size() < 3 || area(out.points) < b2_linearSlop * b2_linearSlop)
        return fail(error, def, index, "its points collapse to a line or a point");
      return true;
    }
    case ShapeKind::Chain: {
      std::vector<Point> kept;
      // The distance is taken from the last point kept, not the last one read, so a run of tiny
      // steps does not vanish whole. With x at 0, 0.15 and 0.3, the second is dropped and the
      // third stays.
      for (const Point& p : def.points) {
        if (!kept.empty() && std::hypot(p.x - kept.back().x, p.y - kept.back().y) < kChainWeldUnits) continue;
        kept.push_back(p);
      }
      if (def.loop)
        while (kept.size() > 1 && std::hypot(kept.front().x - kept.back().x, kept.front().y - kept.back().y) < kChainWeldUnits)
          kept.pop_back();
      // attachFixture reads the second and the second-to-last point of an open chain without
      // checking, so the minimum of 2 must hold.
      const size_t need = def.loop ? 3 : 2;
      if (kept.size() < need)
        return fail(error, def, index,
                    std::to_string(kept.size()) + " distinct points, a " + (def.loop ? "loop" : "chain") + " needs " +
                        std::to_string(need));
      for (const Point& p : kept) out.points.push_back(toMetres(p));
      out.loop = def.loop;
      return true;
    }
  }
  return fail(error, def, index, "unknown shape");
}

// Expects a PreparedFixture that prepareFixture accepted and checks nothing again. CreateFixture
// clones the shape, so the local shapes below may go out of scope. What userData points at stays
// the caller's and must outlive the fixture's use of it.
b2Fixture* attachFixture(b2Body& body, const PreparedFixture& f, uintptr_t userData) {
  b2FixtureDef fd;
  fd.density = f.density;
  fd.friction = f.friction;
  fd.restitution = f.restitution;
  fd.isSensor = f.sensor;
  fd.filter = f.filter;
  fd.userData.pointer = userData;
  switch (f.kind) {
    case ShapeKind::Rectangle: {
      b2PolygonShape shape;
      shape.SetAsBox(f.halfWidth, f.halfHeight, f.center, f.angle);
      fd.shape = &shape;
      return body.CreateFixture(&fd);
    }
    case ShapeKind::Circle: {
      b2CircleShape shape;
      shape.m_p = f.center;
      shape.m_radius = f.radius;
      fd.shape = &shape;
      return body.CreateFixture(&fd);
    }
    case ShapeKind::Polygon: {
      b2PolygonShape shape;
      shape.Set(f.points.data(), static_cast<int32>(f.points.size()));
      fd.shape = &shape;
      return body.CreateFixture(&fd);
    }
    case ShapeKind::Chain: {
      b2ChainShape shape;
      const auto n = static_cast<int32>(f.points.size());
      if (f.loop) {
        shape.CreateLoop(f.points.data(), n);
      } else {
        // The ghost vertices continue the end edges straight on, so nothing catches on the ends.
        const b2Vec2 prev = f.points[0] + (f.points[0] - f.points[1]);
        // An end at (2,0) reached from (0,0) gets its ghost at (4,0).
        const b2Vec2 next = f.points[n - 1] + (f.points[n - 1] - f.points[n - 2]);
        shape.CreateChain(f.points.data(), n, prev, next);
      }
      fd.shape = &shape;
      return body.CreateFixture(&fd);
    }
  }
  return nullptr;
}

}  // namespace physics_detail

// Stops at the first bad entry, leaving the earlier ones in out, so out counts only after a true
// result. An empty list succeeds with no fixtures, which addBody takes as a request for a box of
// the object's size.
bool fixturesFromRecord(const Record& list, std::vector<FixtureDef>& out, std::string* error) {
  auto bad = [&](size_t i, const std::string& why) {
    if (error) *error = "shape table entry " + std::to_string(i) + ": " + why;
    return false;
  };
  out.clear();
  if (!list.is_array()) {
    if (error) *error = "shape table is not a list";
    return false;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const Record& r = list[i];
    if (!r.is_object()) return bad(i, "not an object");
    FixtureDef f;
    if (r.contains("name") && r["name"].is_string()) f.name = r["name"].get<std::string>();
    // Finite numbers within float's range only: a cast of anything else is undefined.
    auto number = [&](const char* key, float& into) {
      // A missing key or a value of another type keeps the default and counts as success. Only a
      // number that does not fit a float, such as 1e39, fails the entry.
      if (!r.contains(key) || !r[key].is_number()) return true;
      const double v = r[key].get<double>();
      if (!(std::fabs(v) <= FLT_MAX)) return false;
      into = static_cast<float>(v);
      return true;
    };
    // "shape" wins when both keys are there, and a malformed one is refused without trying
    // "radius".
    if (r.contains("shape")) {
      const Record& s = r["shape"];
      // [0, 0, 60, 0, 0, 60] gives three points. An empty list passes here and is refused later by
      // prepareFixture for having 0 points.
      if (!s.is_array() || s.size() % 2 != 0) return bad(i, "\"shape\" must be a list of x, y pairs");
      f.kind = ShapeKind::Polygon;
      for (size_t k = 0; k < s.size(); k += 2) {
        if (!s[k].is_number() || !s[k + 1].is_number()) return bad(i, "\"shape\" holds a value that is not a number");
        const double x = s[k].get<double>(), y = s[k + 1].get<double>();
        if (!(std::fabs(x) <= FLT_MAX) || !(std::fabs(y) <= FLT_MAX)) return bad(i, "\"shape\" holds a number out of range");
        f.points.push_back({static_cast<float>(x), static_cast<float>(y)});
      }
    } else if (r.contains("radius") && r["radius"].is_number()) {
      f.kind = ShapeKind::Circle;
      if (!number("radius", f.radius)) return bad(i, "\"radius\" is out of range");
    } else {
      return bad(i, "needs \"shape\" or \"radius\"");
    }
    if (!number("density", f.density) || !number("friction", f.friction) || !number("bounce", f.bounce))
      return bad(i, "density, friction or bounce is out of range");
    if (r.contains("isSensor") && r["isSensor"].is_boolean()) f.isSensor = r["isSensor"].get<bool>();
    if (r.contains("filter") && r["filter"].is_object()) {
      // Box2D's filter fields are 16 bits wide: a value that does not fit keeps the default.
      const Record& flt = r["filter"];
      auto bits = [&flt](const char* key, int64_t lo, int64_t hi) {
        return flt.contains(key) ? wholeNumber(flt[key], lo, hi) : std::nullopt;
      };
      if (const auto v = bits("categoryBits", 0, UINT16_MAX)) f.filter.categoryBits = static_cast<uint16_t>(*v);
      if (const auto v = bits("maskBits", 0, UINT16_MAX)) f.filter.maskBits = static_cast<uint16_t>(*v);
      // The one signed field: in Box2D, fixtures sharing a positive group always collide and those
      // sharing a negative one never do.
      if (const auto v = bits("groupIndex", INT16_MIN, INT16_MAX)) f.filter.groupIndex = static_cast<int16_t>(*v);
    }
    out.push_back(std::move(f));
  }
  return true;
}

}  // namespace engine
