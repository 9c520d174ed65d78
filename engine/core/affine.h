/*
 * Provides points, axis-aligned boxes and transforms for placing and measuring things in 2D.
 * Transforms combine with * and act on points through apply(); mapRect() joins the two sides by
 * boxing the transformed corners of a rectangle.
 */
#pragma once
// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty (y down, as on screen).
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

struct Point {
  float x = 0, y = 0;
};

// Starts inside out, with minimums at +infinity and maximums at -infinity, so the first point
// added sets all four edges. A box of one point has zero width and height but is not empty().
struct Bounds {
  float xMin = std::numeric_limits<float>::infinity();
  float yMin = std::numeric_limits<float>::infinity();
  float xMax = -std::numeric_limits<float>::infinity();
  float yMax = -std::numeric_limits<float>::infinity();

  bool empty() const { return xMin > xMax || yMin > yMax; }
  void add(Point p) {
    xMin = std::min(xMin, p.x);
    yMin = std::min(yMin, p.y);
    xMax = std::max(xMax, p.x);
    yMax = std::max(yMax, p.y);
  }
  void add(const Bounds& o) {
    // The infinite corners of an empty box would stretch this one without limit.
    if (o.empty()) return;
    add(Point{o.xMin, o.yMin});
    add(Point{o.xMax, o.yMax});
  }
  bool contains(Point p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
  float width() const { return empty() ? 0 : xMax - xMin; }
  float height() const { return empty() ? 0 : yMax - yMin; }
};

struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // Degrees, clockwise on screen (y down).
  static Affine rotate(float degrees) {
    const double r = degrees * M_PI / 180.0;
    const float cs = static_cast<float>(std::cos(r)), sn = static_cast<float>(std::sin(r));
    // rotate(90) sends (1, 0) to about (0, 1), which is downwards on screen.
    return {cs, sn, -sn, cs, 0, 0};
  }

  // this * o: apply o first, then this.
  Affine operator*(const Affine& o) const {
    // Order matters: translate(10, 0) * scale(2, 2) sends x = 3 to 16, while the reverse product
    // sends it to 26.
    return {a * o.a + c * o.b,         b * o.a + d * o.b,         a * o.c + c * o.d,
            b * o.c + d * o.d,         a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  float determinant() const { return a * d - b * c; }
  Affine inverse() const {
    const float det = determinant();
    // A flattened transform, such as a scale of 0, cannot be undone; the all-zero result sends
    // every finite point to the origin.
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The offset goes through the inverted matrix and is negated: scale 2 with tx 10 gives scale
    // 0.5 with tx -5, which takes 16 back to 3.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // Bounds of a local rectangle after this transform.
  Bounds mapRect(float x0, float y0, float x1, float y1) const {
    // All four corners are needed, since under rotation any of them can be the outermost.
    Bounds out;
    out.add(apply({x0, y0}));
    out.add(apply({x1, y0}));
    out.add(apply({x1, y1}));
    out.add(apply({x0, y1}));
    return out;
  }
};

}  // namespace engine
