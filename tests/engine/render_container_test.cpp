// Containers: they show their children only inside their own rectangle (placed by the anchor,
// mapped through the content scale and rotation), nest, and bound and hit-test as that rectangle.
#include <string>

#include "engine/display/container.h"
#include "engine/display/shapes.h"
#include "support/headless.h"

using namespace engine;
using testsupport::near;
using testsupport::Rgba;

namespace {

class RenderContainer : public testsupport::HeadlessTest {};

const Rgba kBg{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255};

// A child far larger than any container below, centred on its origin.
RectPtr overhang(Group& g, float w = 400, float h = 400) {
  auto r = g.insert(Rect::create(w, h));
  r->setAnchor(0.5f, 0.5f);
  r->setFillColor(1, 0, 0);
  return r;
}

}  // namespace

TEST_F(RenderContainer, ClipsAnOverhangingChildToItsRectangle) {
  // Container 100 × 60 at (160, 120); the rectangle's top-left corner in content units for each
  // anchor. Run at content scale 1 and 2 (the clip is in window pixels).
  const struct {
    float ax, ay, left, top;
  } anchors[] = {{0.5f, 0.5f, 110, 90}, {0, 0, 160, 120}, {1, 1, 60, 60}};
  for (int scale : {1, 2}) {
    start(320 * scale, 240 * scale);
    rt->content().setContentSize(320, 240);
    for (const auto& a : anchors) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << " anchor " << a.ax << "," << a.ay);
      stage().removeChildren();
      auto box = stage().insert(Container::create(100, 60));
      box->setAnchor(a.ax, a.ay);
      box->setPosition(160, 120);
      overhang(*box);
      auto at = [&](float x, float y) { return pixel(static_cast<int>(x * scale), static_cast<int>(y * scale)); };
      EXPECT_TRUE(near(at(a.left + 1, a.top + 1), kRed, 2));
      EXPECT_TRUE(near(at(a.left + 99, a.top + 59), kRed, 2));
      EXPECT_TRUE(near(at(a.left - 1, a.top + 30), kBg, 2));
      EXPECT_TRUE(near(at(a.left + 101, a.top + 30), kBg, 2));
      EXPECT_TRUE(near(at(a.left + 50, a.top - 1), kBg, 2));
      EXPECT_TRUE(near(at(a.left + 50, a.top + 61), kBg, 2));
      shot("clip-x" + std::to_string(scale) + "-anchor-" + std::to_string(static_cast<int>(a.ax * 10)));
    }
  }
}

TEST_F(RenderContainer, NestedContainersShowOnlyTheirOverlap) {
  auto outer = stage().insert(Container::create(100, 100));  // x 50..150, y 50..150
  outer->setAnchor(0, 0);
  outer->setPosition(50, 50);
  auto inner = outer->insert(Container::create(100, 100));  // x 100..200, y 100..200
  inner->setAnchor(0, 0);
  inner->setPosition(50, 50);
  overhang(*inner);
  auto after = stage().insert(Rect::create(20, 20));  // drawn after both clips are gone
  after->setAnchor(0, 0);
  after->setPosition(280, 200);
  after->setFillColor(0, 1, 0);
  EXPECT_TRUE(near(pixel(125, 125), kRed, 2));
  EXPECT_TRUE(near(pixel(75, 125), kBg, 2));   // outer only
  EXPECT_TRUE(near(pixel(175, 125), kBg, 2));  // inner only
  EXPECT_TRUE(near(pixel(290, 210), kGreen, 2));
  shot("nested");
}

TEST_F(RenderContainer, ARotatedContainerClipsWhereItsRectangleTurnedTo) {
  // 100 × 40 turned a quarter: it now spans x 140..180, y 70..170 (its bounding box is exact).
  auto box = stage().insert(Container::create(100, 40));
  box->setPosition(160, 120);
  box->setRotation(90);
  overhang(*box);
  EXPECT_TRUE(near(pixel(160, 75), kRed, 2));
  EXPECT_TRUE(near(pixel(160, 165), kRed, 2));
  EXPECT_TRUE(near(pixel(145, 120), kRed, 2));
  EXPECT_TRUE(near(pixel(200, 120), kBg, 2));
  EXPECT_TRUE(near(pixel(160, 60), kBg, 2));
  shot("rotated");
}

TEST_F(RenderContainer, SizeIsSettableAndBoundsAreTheRectangle) {
  auto box = stage().insert(Container::create(100, 60));
  box->setAnchor(0, 0);
  box->setPosition(20, 20);
  overhang(*box);
  const Bounds b = box->contentBounds();
  EXPECT_FLOAT_EQ(b.xMin, 20);
  EXPECT_FLOAT_EQ(b.yMin, 20);
  EXPECT_FLOAT_EQ(b.xMax, 120);
  EXPECT_FLOAT_EQ(b.yMax, 80);
  EXPECT_TRUE(box->setNumber("width", 40));  // as a tween would
  box->setHeight(30);
  EXPECT_FLOAT_EQ(box->contentBounds().xMax, 60);
  EXPECT_TRUE(near(pixel(55, 45), kRed, 2));
  EXPECT_TRUE(near(pixel(65, 45), kBg, 2));
  EXPECT_TRUE(near(pixel(55, 55), kBg, 2));
  box->setSize(0, 0);  // nothing shows
  EXPECT_TRUE(near(pixel(25, 25), kBg, 2));
  shot("resized");
}

TEST_F(RenderContainer, TouchesOutsideTheRectangleMissTheChildren) {
  auto box = stage().insert(Container::create(100, 60));  // x 110..210, y 90..150
  box->setPosition(160, 120);
  auto child = box->insert(Rect::create(300, 20));  // x 10..310 in content, y 110..130
  auto small = box->insert(Rect::create(10, 10));
  small->setPosition(-40, -20);  // content 115..125, 95..105
  auto hit = [&](float x, float y) { return stage().hitTest({x, y}); };
  auto first = [&](float x, float y) { auto h = hit(x, y); return h.empty() ? nullptr : h.front(); };
  EXPECT_EQ(first(160, 120), child);
  EXPECT_TRUE(hit(50, 120).empty());  // the child lies there, but outside the container
  EXPECT_EQ(first(120, 100), small);
  EXPECT_EQ(first(200, 100), box);  // empty area inside the container
}
