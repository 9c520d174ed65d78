// Shapes on a headless screen: where each one's pixels lie, strokes, ear clipping of concave
// outlines, and touches hitting the true shape.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/display/line.h"
#include "engine/display/polygon.h"
#include "engine/display/shapes.h"
#include "support/headless.h"

using namespace engine;
using testsupport::near;
using testsupport::Rgba;

namespace {

// The stage, pixel and screenshot helpers the tests call without an object are inherited from the
// headless base fixture.
class RenderShapes : public testsupport::HeadlessTest {};

// One screen pixel and the colour expected there; the tests allow a difference of 2 when
// comparing, so small rounding in the renderer does not fail them.
struct Probe {
  int x, y;
  Rgba want;
};

// kBg is what an uncovered pixel reads as: opaque black, so a probe wanting it proves that the
// shape does not reach there.
const Rgba kBg{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kYellow{255, 255, 0, 255};

// The U-shaped outline used below: a 60 × 60 box with a 20-wide notch open at the bottom
// (x 20..40, y 20..60).
std::vector<Point> uShape() {
  // The last point is not a repeat of the first: the closing edge is implied. The area is 60 × 60
  // less the 20 × 40 notch, 2800.
  return {{0, 0}, {60, 0}, {60, 60}, {40, 60}, {40, 20}, {20, 20}, {20, 60}, {0, 60}};
}

}  // namespace

// Each case builds one shape on an emptied stage and then reads single pixels. Probes mostly sit a
// pixel or two either side of an edge, so a shape shifted, resized or anchored wrongly fails on at
// least one of them.
TEST_F(RenderShapes, EachShapeCoversItsOwnPixelsOnly) {
  struct Case {
    std::string name;
    std::function<void(Stage&)> build;
    std::vector<Probe> probes;
  };
  const std::vector<Case> cases = {
      {"rect",
       [](Stage& s) {
         // Edges are half-open: the left edge 100 - 30 = 70 is covered, while the right edge 100 +
         // 30 = 130 is the first pixel outside, so 129 is the last red one.
         auto r = s.insert(Rect::create(60, 40));  // centre anchor: x 70..130, y 60..100
         r->setAnchor(0.5f, 0.5f);
         r->setPosition(100, 80);
         r->setFillColor(1, 0, 0);
       },
       {{100, 80, kRed}, {70, 60, kRed}, {129, 99, kRed}, {69, 80, kBg}, {130, 80, kBg}, {100, 59, kBg},
        {100, 100, kBg}}},
      {"rect-corner-anchor",
       [](Stage& s) {
         auto r = s.insert(Rect::create(20, 20));
         r->setAnchor(0, 0);
         r->setPosition(10, 10);
         r->setFillColor(0, 1, 0);
       },
       {{10, 10, kGreen}, {29, 29, kGreen}, {9, 10, kBg}, {30, 29, kBg}}},
      {"rect-stroke",
       [](Stage& s) {
         // The stroke is centred on the edge, half its width of 4 on each side, so it hides 2
         // pixels of the fill. The probe at (69, 58) lies in the corner square 68..72 by 58..62,
         // which shows that the corners are filled in.
         auto r = s.insert(Rect::create(60, 40));  // edges at x 70 and 130; stroke 68..72
         r->setAnchor(0.5f, 0.5f);
         r->setPosition(100, 80);
         r->setFillColor(0, 0, 1);
         r->setStrokeColor(1, 1, 1);
         r->setStrokeWidth(4);
       },
       {{100, 80, kBlue}, {73, 80, kBlue}, {70, 80, kWhite}, {68, 80, kWhite}, {131, 80, kWhite}, {66, 80, kBg},
        {69, 58, kWhite}, {100, 101, kWhite}, {100, 103, kBg}}},
      {"circle",
       [](Stage& s) {
         // The diagonal probes tell a circle from its box: (186, 146) is 26 off on both axes,
         // about 36.8 from the centre and inside radius 40, while (122, 82) is 38 off on both,
         // about 53.7, and stays background.
         auto c = s.insert(Circle::create(40));  // box x 120..200, y 80..160
         c->setAnchor(0.5f, 0.5f);
         c->setPosition(160, 120);
         c->setFillColor(0, 1, 0);
       },
       {{160, 120, kGreen}, {122, 120, kGreen}, {160, 157, kGreen}, {186, 146, kGreen}, {122, 82, kBg},
        {197, 157, kBg}, {117, 120, kBg}}},
      {"circle-stroke",
       [](Stage& s) {
         // No anchor is set here, yet the probes are laid out around (160, 120), so this also
         // relies on the default anchor being the centre. The pixel (131, 91) is 29 off on both
         // axes, about 41 from the centre, and so within the stroke.
         auto c = s.insert(Circle::create(40));  // stroke from radius 37 to 43
         c->setPosition(160, 120);
         c->setFillColor(0, 1, 0);
         c->setStrokeColor(1, 1, 1);
         c->setStrokeWidth(6);
       },
       {{160, 120, kGreen}, {160, 154, kGreen}, {199, 120, kWhite}, {160, 78, kWhite}, {131, 91, kWhite},
        {160, 165, kBg}, {205, 120, kBg}}},
      {"circle-corner-anchor",
       [](Stage& s) {
         // The centre lands at (30, 30). The pixel (11, 11) is inside the box but about 26.9 from
         // the centre, beyond the radius of 20.
         auto c = s.insert(Circle::create(20));  // box x 10..50, y 10..50
         c->setAnchor(0, 0);
         c->setPosition(10, 10);
         c->setFillColor(1, 0, 0);
       },
       {{30, 30, kRed}, {12, 30, kRed}, {11, 11, kBg}}},
      {"rounded-rect",
       [](Stage& s) {
         // The top-left corner arc is centred at (140, 110). The pixel (126, 96) is 14 off on both
         // axes, about 19.8 away and just inside radius 20; (121, 91) is about 26.9 away and must
         // be cut off.
         auto r = s.insert(RoundedRect::create(80, 60, 20));  // box x 120..200, y 90..150
         r->setAnchor(0.5f, 0.5f);
         r->setPosition(160, 120);
         r->setFillColor(0, 0, 1);
       },
       {{160, 120, kBlue}, {121, 120, kBlue}, {160, 91, kBlue}, {126, 96, kBlue}, {121, 91, kBg},
        {198, 148, kBg}}},
      {"concave-polygon",
       [](Stage& s) {
         // The notch probes would turn yellow if the fill took the convex hull or a plain fan of
         // triangles; (160, 100) checks the bridge that joins the two legs above the notch.
         auto p = s.insert(Polygon::create(uShape()));  // box x 130..190, y 90..150; notch x 150..170
         p->setAnchor(0.5f, 0.5f);
         p->setPosition(160, 120);
         p->setFillColor(1, 1, 0);
       },
       {{160, 100, kYellow}, {140, 140, kYellow}, {180, 140, kYellow}, {160, 140, kBg}, {155, 125, kBg},
        {165, 130, kBg}, {129, 120, kBg}}},
      {"polygon-stroke",
       [](Stage& s) {
         // The stroke has to follow the notch as well as the outer edges: around x 150 it covers
         // 148..152, so 151 is white inside the notch and 154 is background again.
         auto p = s.insert(Polygon::create(uShape()));  // notch edges at x 150, 170 and y 110
         p->setAnchor(0.5f, 0.5f);
         p->setPosition(160, 120);
         p->setFillColor(0, 0, 1);
         p->setStrokeColor(1, 1, 1);
         p->setStrokeWidth(4);
       },
       {{140, 130, kBlue}, {151, 130, kWhite}, {148, 130, kWhite}, {154, 130, kBg}, {160, 111, kWhite},
        {160, 114, kBg}, {129, 120, kWhite}, {126, 120, kBg}, {168, 130, kWhite}}},
      {"polygon-anchor-on-its-box",
       [](Stage& s) {
         // A triangle whose points do not start at 0,0: the box's top-left goes to (20, 20).
         auto p = s.insert(Polygon::create(std::vector<float>{110, 110, 150, 110, 110, 150}));
         // The box 110..150 moves to 20..60, a shift of -90. The slanted side then runs along x +
         // y = 80, so (50, 22) is inside and (55, 55) is not; (115, 115) would be green if the raw
         // coordinates were drawn.
         p->setAnchor(0, 0);
         p->setPosition(20, 20);
         p->setFillColor(0, 1, 0);
       },
       {{22, 22, kGreen}, {50, 22, kGreen}, {22, 50, kGreen}, {55, 55, kBg}, {19, 30, kBg}, {115, 115, kBg}}},
      {"line",
       [](Stage& s) {
         // The appended point makes a path of two segments with a corner at (300, 200). The ends
         // are flat: (18, 200) and (300, 233) lie just past them, and a cap reaching out by half
         // the stroke width would colour the first.
         auto l = s.insert(Line::create(20, 200, 300, 200));
         l->append(300, 230);
         l->setStrokeColor(1, 1, 0);
         l->setStrokeWidth(4);  // y 198..202 along the first segment
       },
       {{160, 200, kYellow}, {160, 198, kYellow}, {160, 201, kYellow}, {160, 196, kBg}, {160, 203, kBg},
        {18, 200, kBg}, {300, 215, kYellow}, {303, 215, kBg}, {300, 233, kBg}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, pixels left by an earlier shape would show through where a later case expects
    // background.
    stage().removeChildren();
    c.build(stage());
    for (const Probe& p : c.probes)
      EXPECT_TRUE(near(pixel(p.x, p.y), p.want, 2)) << "at " << p.x << "," << p.y;
    shot(c.name);
  }
}

TEST_F(RenderShapes, AMovedLineKeepsItsShapeAndAppendUsesTheOriginalCoordinates) {
  auto l = stage().insert(Line::create(100, 100, 140, 100));
  // A line's position is that of its first point, so x goes from 100 to 50 and the first segment
  // now spans 50..90.
  l->setX(50);  // the whole path moves 50 to the left
  // The shift of -50 applies to the new point too: (140, 140) is drawn at (90, 140), and the
  // second segment runs down x 90, where (90, 120) is probed.
  l->append(140, 140);  // still relative to where the first point was given
  l->setStrokeWidth(2);
  EXPECT_TRUE(near(pixel(70, 100), kWhite, 2));
  EXPECT_TRUE(near(pixel(120, 100), kBg, 2));
  EXPECT_TRUE(near(pixel(90, 120), kWhite, 2));
  // The size comes from the points alone, 140 - 100 = 40, without the stroke width of 2. No stroke
  // colour was set, so the white pixels above also fix the default.
  EXPECT_FLOAT_EQ(l->width(), 40);
  EXPECT_FLOAT_EQ(l->height(), 40);
  shot("moved-line");
}

TEST_F(RenderShapes, APolygonStretchesToASetSize) {
  auto p = stage().insert(Polygon::create(uShape()));
  p->setAnchor(0, 0);
  p->setPosition(100, 100);
  // Setting a size scales the points by 120 / 60 = 2 across and 30 / 60 = 0.5 down, rather than
  // cropping or only changing the reported box.
  p->setSize(120, 30);  // twice as wide, half as high: notch x 140..180, y 110..130
  EXPECT_TRUE(near(pixel(110, 125), kWhite, 2));
  EXPECT_TRUE(near(pixel(160, 125), kBg, 2));
  EXPECT_TRUE(near(pixel(215, 125), kWhite, 2));
  EXPECT_TRUE(near(pixel(225, 125), kBg, 2));
  shot("stretched-polygon");
}

// Ear clipping: the triangles must cover the outline exactly (their areas add up to its area)
// and lie inside it (each centroid is inside), whatever the winding and spare points; no more
// than n − 2 of them for n distinct points, none of them flat.
TEST(PolygonTriangulation, CoversConcaveOutlinesExactly) {
  // Twice the signed area, by cross product; the sign depends on the winding. Both sides of the
  // later comparison are doubled, so the factor cancels.
  auto area2 = [](Point a, Point b, Point c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
  // Even-odd test: flips for each edge crossed by a ray going right from p. The first condition
  // skips edges whose ends lie on the same side of p.y, horizontal ones included, which also keeps
  // the division from being by zero.
  auto inside = [](const std::vector<Point>& q, Point p) {
    bool in = false;
    for (size_t i = 0, j = q.size() - 1; i < q.size(); j = i++)
      if ((q[i].y > p.y) != (q[j].y > p.y) && p.x < (q[j].x - q[i].x) * (p.y - q[i].y) / (q[j].y - q[i].y) + q[i].x)
        in = !in;
    return in;
  };
  std::vector<Point> star;
  // Points 36 degrees apart alternate between radius 50 and 20, so the five inner ones are concave
  // corners.
  for (int i = 0; i < 10; ++i) {
    const float r = i % 2 ? 20.f : 50.f, a = static_cast<float>(i) * 3.14159265f / 5;
    star.push_back({r * std::cos(a), r * std::sin(a)});
  }
  auto reversed = [](std::vector<Point> v) { return std::vector<Point>(v.rbegin(), v.rend()); };
  const struct {
    std::string name;
    std::vector<Point> outline;
    // The n of the n − 2 limit. A collinear point counts, a repeated one does not: the six points
    // of "repeated points" are four distinct ones and allow at most two triangles.
    size_t distinct;
  } cases[] = {
      {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4},
      {"L", {{0, 0}, {10, 0}, {10, 30}, {30, 30}, {30, 40}, {0, 40}}, 6},
      {"U", uShape(), 8},
      {"U reversed", reversed(uShape()), 8},
      {"star", star, 10},
      {"star reversed", reversed(star), 10},
      {"collinear point", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, 5},
      {"repeated points", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 4},
      {"comb", {{0, 0}, {50, 0}, {50, 30}, {40, 30}, {40, 10}, {30, 10}, {30, 30}, {20, 30}, {20, 10}, {10, 10},
                {10, 30}, {0, 30}}, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto idx = triangulatePolygon(c.outline);
    // Stops this test if the indices do not come in threes, since the loop below reads idx[t + 2].
    ASSERT_EQ(idx.size() % 3, 0u);
    EXPECT_LE(idx.size() / 3, c.distinct - 2);
    float outlineArea = 0;
    // Shoelace sum: a fan of signed triangles from the origin, where the parts outside the outline
    // cancel. The modulo adds the closing edge.
    for (size_t i = 0; i < c.outline.size(); ++i)
      outlineArea += area2({0, 0}, c.outline[i], c.outline[(i + 1) % c.outline.size()]);
    float sum = 0;
    for (size_t t = 0; t < idx.size(); t += 3) {
      const Point a = c.outline[idx[t]], b = c.outline[idx[t + 1]], d = c.outline[idx[t + 2]];
      EXPECT_GT(std::abs(area2(a, b, d)), 0) << "flat triangle " << t / 3;
      // Absolute values keep overlapping triangles of opposite winding from cancelling; any
      // overlap makes the sum too large.
      sum += std::abs(area2(a, b, d));
      EXPECT_TRUE(inside(c.outline, {(a.x + b.x + d.x) / 3, (a.y + b.y + d.y) / 3})) << "triangle " << t / 3;
    }
    // The tolerance is relative: for the U the doubled area is 5600, so 5.6 is allowed for float
    // rounding.
    EXPECT_NEAR(sum, std::abs(outlineArea), 1e-3f * std::abs(outlineArea));
  }
  EXPECT_TRUE(triangulatePolygon(std::vector<Point>{{0, 0}, {10, 0}, {20, 0}}).empty());  // no area
  EXPECT_TRUE(triangulatePolygon(std::vector<Point>{{0, 0}, {10, 0}}).empty());
}

TEST_F(RenderShapes, TouchesHitTheTrueShape) {
  auto circle = stage().insert(Circle::create(40));
  circle->setPosition(100, 100);
  auto poly = stage().insert(Polygon::create(uShape()));
  poly->setPosition(250, 100);  // box x 220..280, y 70..130; notch x 240..260, y 90..130
  auto line = stage().insert(Line::create(20, 200, 300, 200));
  line->setStrokeWidth(6);
  // True if the object is anywhere among those hit at the point, whatever else lies there.
  auto hits = [&](float x, float y, const DisplayObjectPtr& o) {
    for (const auto& h : stage().hitTest({x, y}))
      if (h == o) return true;
    return false;
  };
  EXPECT_TRUE(hits(100, 100, circle));
  // 39 from the centre, just inside radius 40; the box corner tested next is 35 off on both axes,
  // about 49.5 away.
  EXPECT_TRUE(hits(100, 139, circle));
  EXPECT_FALSE(hits(65, 65, circle));  // corner of its box
  EXPECT_TRUE(hits(225, 125, poly));
  EXPECT_FALSE(hits(250, 120, poly));  // in the notch
  // A stroke of 6 reaches 3 to each side, y 197..203, so 202 hits and 205 misses.
  EXPECT_TRUE(hits(150, 202, line));
  EXPECT_FALSE(hits(150, 205, line));
  EXPECT_FALSE(hits(310, 200, line));
}

TEST_F(RenderShapes, ShapePropertiesAreNamedNumbers) {
  auto c = stage().insert(Circle::create(10));
  // The name reaches the same value as the typed accessors, and the box follows it: radius 25
  // gives width 50.
  EXPECT_TRUE(c->setNumber("radius", 25));
  EXPECT_FLOAT_EQ(c->width(), 50);
  EXPECT_EQ(c->getNumber("radius"), 25.f);
  auto r = stage().insert(RoundedRect::create(40, 20, 4));
  EXPECT_TRUE(r->setNumber("cornerRadius", 8));
  EXPECT_TRUE(r->setNumber("strokeWidth", 3));
  EXPECT_EQ(r->cornerRadius(), 8.f);
  EXPECT_EQ(r->getNumber("strokeWidth"), 3.f);
}
