// Display tree: bounds, anchors, coordinates, lifetime and the hit-test rule.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/display/group.h"
#include "engine/display/stage.h"

using namespace engine;

namespace {

// A plain sized object: what every picture-like object is to the tree.
std::shared_ptr<DisplayObject> box(float w, float h, float x = 0, float y = 0) {
  // The object is built without a parent; the shared pointer returned here is its sole owner until
  // a test inserts it into a group or the stage.
  auto o = std::make_shared<DisplayObject>();
  o->setSize(w, h);
  o->setPosition(x, y);
  return o;
}

// Compares edges with a small tolerance, since turning and scaling in floating point rarely lands
// on exact values. Pass the smaller edge first: y grows downwards, so y0 is the top.
void expectBounds(const Bounds& b, float x0, float y0, float x1, float y1) {
  EXPECT_NEAR(b.xMin, x0, 1e-3);
  EXPECT_NEAR(b.yMin, y0, 1e-3);
  EXPECT_NEAR(b.xMax, x1, 1e-3);
  EXPECT_NEAR(b.yMax, y1, 1e-3);
}

// GoogleTest builds a new fixture for every test, so each one starts with its own runtime and an
// empty stage.
class DisplayTree : public ::testing::Test {
 protected:
  // Must stay declared before the stage reference, which is bound from it during construction.
  Runtime rt{RuntimeOptions{.graphics = false}};
  Stage& stage = rt.stage();
};

}  // namespace

// The idle loop draws only when the tree changed: a setter given the value an object already has
// leaves the display clean, any other value marks it.
TEST_F(DisplayTree, SettingTheSameValueLeavesTheDisplayClean) {
  // Never inserted anywhere: the setters have to mark the display even for an object without a
  // parent.
  auto o = box(10, 20, 5, 6);
  o->setAlpha(0.5f);
  o->setFillColor(1, 0, 0);
  // In each entry false writes a base value and true a different one. The base need not be what
  // the object holds at the start: "x" uses 7 although the box was placed at 5.
  const std::vector<std::pair<const char*, std::function<void(bool)>>> setters{
      {"position", [&](bool other) { o->setPosition(other ? 7 : 5, 6); }},
      {"x", [&](bool other) { o->setX(other ? 8 : 7); }},
      {"scale", [&](bool other) { o->setScale(1, other ? 2 : 1); }},
      {"rotation", [&](bool other) { o->setRotation(other ? 90 : 0); }},
      {"alpha", [&](bool other) { o->setAlpha(other ? 0.25f : 0.5f); }},
      {"visible", [&](bool other) { o->setVisible(!other); }},
      {"anchor", [&](bool other) { o->setAnchor(0.5f, other ? 0 : 0.5f); }},
      {"width", [&](bool other) { o->setWidth(other ? 11 : 10); }},
      {"fill", [&](bool other) { o->setFillColor(1, other ? 1 : 0, 0); }},
      {"blend", [&](bool other) { o->setBlendMode(other ? BlendMode::Add : BlendMode::Normal); }},
  };
  for (const auto& [name, set] : setters) {
    SCOPED_TRACE(name);
    set(false);
    // Clearing has to follow the first call, because that call may be a real change; "x" moves
    // from 5 to 7 there and would leave the flag set.
    clearDisplayDirty();
    set(false);
    EXPECT_FALSE(displayDirty()) << "the same value";
    set(true);
    // No second clear is needed, since the check above has just found the flag down.
    EXPECT_TRUE(displayDirty()) << "another value";
    set(false);
  }
}

TEST_F(DisplayTree, GroupBoundsIncludeHiddenChildrenAndIgnoreEmptyGroups) {
  auto g = stage.insert(Group::create());
  g->setPosition(100, 50);
  g->insert(box(20, 10, 0, 0));           // centre anchor: -10..10, -5..5
  auto hidden = g->insert(box(10, 10, 50, 0));  // 45..55
  hidden->setVisible(false);
  g->insert(Group::create())->setPosition(-500, -500);  // empty, far away
  // The children span -10..55 by -5..5 in the group, shifted by (100, 50). Skipping the hidden box
  // would give a right edge of 110, and counting the empty group would pull the left edge to -400.
  expectBounds(g->contentBounds(), 90, 45, 155, 55);
  EXPECT_NEAR(g->width(), 65, 1e-3);
  EXPECT_NEAR(g->height(), 10, 1e-3);
}

TEST_F(DisplayTree, BoundsFollowRotationAndNegativeScale) {
  struct Case {
    float rotation, xScale, yScale;
    float x0, y0, x1, y1;
  } cases[] = {
      {90, 1, 1, -5, -10, 5, 10},     // 20×10 turned a quarter: 10 wide, 20 high
      {0, -1, 1, -10, -5, 10, 5},     // mirrored around the centre anchor: same box
      {0, 2, -3, -20, -15, 20, 15},   // scaled, flipped vertically
  };
  for (const auto& c : cases) {
    auto o = stage.insert(box(20, 10));
    o->setRotation(c.rotation);
    o->setScale(c.xScale, c.yScale);
    SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " scale " << c.xScale << "," << c.yScale);
    // A negative scale swaps the corners, so the bounds must be sorted again: half sizes 10 and 5
    // times 2 and -3 still have to come out as -20..20 and -15..15.
    expectBounds(o->contentBounds(), c.x0, c.y0, c.x1, c.y1);
    o->removeSelf();
  }
}

TEST_F(DisplayTree, MirroredObjectWithCornerAnchorFlipsToTheOtherSide) {
  auto o = stage.insert(box(20, 10, 100, 100));
  o->setAnchor(0, 0);
  o->setXScale(-1);
  // With the anchor at the top left the box covers 0..20 locally; times -1 that is -20..0, and
  // adding 100 gives 80..100. The y range keeps its direction.
  expectBounds(o->contentBounds(), 80, 100, 100, 110);
}

TEST_F(DisplayTree, AnchorsPlaceTheAnchorPointAtThePosition) {
  struct Case {
    // The expected corner is the position minus anchor times size: for (0.5, 0.5) that is 100 - 20
    // = 80 and 100 - 10 = 90.
    float ax, ay, x0, y0;
  } cases[] = {{0, 0, 100, 100}, {0.5f, 0.5f, 80, 90}, {1, 1, 60, 80}, {0, 1, 100, 80}};
  for (const auto& c : cases) {
    auto o = stage.insert(box(40, 20, 100, 100));
    o->setAnchor(c.ax, c.ay);
    expectBounds(o->contentBounds(), c.x0, c.y0, c.x0 + 40, c.y0 + 20);
    o->removeSelf();
  }
}

TEST_F(DisplayTree, DefaultAnchorAppliesToNewObjectsAndGroupsIgnoreAnchors) {
  // Changed for the creation of one box and put back at once, because the boxes made further down
  // count on the centre anchor.
  defaultAnchor() = {0, 0};
  auto o = box(10, 10, 5, 5);
  defaultAnchor() = {0.5f, 0.5f};
  // Read after the default is back at the centre: the box keeps the anchor it was created with.
  // Looking the default up now would give 0..10.
  expectBounds(o->contentBounds(), 5, 5, 15, 15);

  auto g = stage.insert(Group::create());
  g->insert(box(10, 10, 0, 0));
  g->setAnchor(0, 0);  // changes nothing for a group
  expectBounds(g->contentBounds(), -5, -5, 5, 5);
}

TEST_F(DisplayTree, LocalAndContentCoordinatesRoundTrip) {
  auto g = stage.insert(Group::create());
  g->setPosition(200, 100);
  g->setRotation(90);
  g->setScale(2, 2);
  auto o = g->insert(box(10, 10, 10, 0));
  // An object's local origin is its anchor point, not its corner, so (0, 0) here is the centre of
  // the box. The group's scale is the same on both axes, so this result does not depend on whether
  // scaling or turning comes first.
  const Point c = o->localToContent({0, 0});
  EXPECT_NEAR(c.x, 200, 1e-3);  // 10 along the group's x axis, turned to point down, doubled
  EXPECT_NEAR(c.y, 120, 1e-3);
  const Point back = o->contentToLocal(c);
  EXPECT_NEAR(back.x, 0, 1e-3);
  EXPECT_NEAR(back.y, 0, 1e-3);
}

TEST_F(DisplayTree, InsertMovesBetweenParentsAndReorders) {
  auto a = stage.insert(Group::create());
  auto b = stage.insert(Group::create());
  auto o1 = a->insert(box(1, 1));
  auto o2 = a->insert(box(1, 1));
  // Inserting into a second group takes the object out of the first. A move is not a removal, so
  // the object must stay usable.
  b->insert(o1);
  EXPECT_EQ(a->numChildren(), 1u);
  EXPECT_EQ(o1->parent(), b);
  EXPECT_FALSE(o1->isRemoved());
  // Index 0 is the back of the group; the new box pushes o2 to index 1.
  auto o3 = a->insert(0, box(1, 1));
  EXPECT_EQ(a->indexOf(o3.get()), 0);
  o3->toFront();
  EXPECT_EQ(a->indexOf(o3.get()), 1);
  o3->toBack();
  EXPECT_EQ(a->indexOf(o3.get()), 0);
  EXPECT_EQ(a->indexOf(o2.get()), 1);
  // A group cannot be put inside its own descendant.
  a->insert(b);
  // By now b sits inside a, so this call would close a cycle. It must leave both parents as they
  // were.
  b->insert(a);
  EXPECT_EQ(b->parent(), a);
  EXPECT_EQ(a->parent().get(), static_cast<Group*>(&stage));
}

TEST_F(DisplayTree, RemoveSelfMarksDescendantsAndDropsListeners) {
  auto g = stage.insert(Group::create());
  auto inner = g->insert(Group::create());
  auto leaf = inner->insert(box(10, 10));
  int calls = 0;
  // The comma expression counts the call and then returns true from the listener.
  leaf->addEventListener("ping", [&](const Record&) { return ++calls, true; });
  g->removeSelf();
  EXPECT_TRUE(g->isRemoved());
  EXPECT_TRUE(inner->isRemoved());
  EXPECT_TRUE(leaf->isRemoved());
  // The inner group is still held by this test, so the null parent comes from the removal itself
  // and not from a group that has died.
  EXPECT_EQ(leaf->parent(), nullptr);
  EXPECT_FALSE(leaf->dispatchEvent({{"name", "ping"}}));
  EXPECT_EQ(calls, 0);
  // A removed object cannot come back into the tree.
  stage.insert(leaf);
  // The group was the stage's single child, so a count of zero shows that the leaf was turned
  // away.
  EXPECT_EQ(stage.numChildren(), 0u);
}

TEST_F(DisplayTree, HitTestRuleTable) {
  struct Case {
    const char* what;
    // An object is hit when it is hit-testable, or else when it and its group are visible and its
    // alpha is above zero.
    bool visible, parentVisible, hitTestable;
    float alpha;
    bool hit;
  } cases[] = {
      {"visible and opaque", true, true, false, 1, true},
      {"transparent", true, true, false, 0, false},
      {"transparent but hit-testable", true, true, true, 0, true},
      {"invisible", false, true, false, 1, false},
      {"invisible but hit-testable", false, true, true, 1, true},
      {"inside an invisible group", true, false, false, 1, false},
      {"hit-testable inside an invisible group", true, false, true, 1, true},
      {"barely visible", true, true, false, 0.01f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto g = stage.insert(Group::create());
    auto o = g->insert(box(20, 20, 50, 50));
    o->setVisible(c.visible);
    o->setAlpha(c.alpha);
    o->setHitTestable(c.hitTestable);
    g->setVisible(c.parentVisible);
    // The box covers 40..60 on both axes, so (55, 55) is inside and (75, 75) below is not.
    const auto hits = stage.hitTest({55, 55});
    // Just the front entry is compared, because the list can also hold the group behind its child.
    const bool hit = !hits.empty() && hits.front() == o;
    EXPECT_EQ(hit, c.hit);
    EXPECT_TRUE(stage.hitTest({75, 75}).empty());  // outside it, nothing
    // Without this, a box left over from an earlier case would lie under the same point and blur
    // the next result.
    g->removeSelf();
  }
}

TEST_F(DisplayTree, HitTestListsTopMostFirstWithGroupsAfterTheirChildren) {
  auto bottom = stage.insert(box(100, 100, 50, 50));
  auto g = stage.insert(Group::create());
  auto a = g->insert(box(40, 40, 50, 50));
  auto b = g->insert(box(40, 40, 55, 55));
  auto rotated = stage.insert(box(10, 200, 50, 50));
  rotated->setRotation(90);  // now 200 wide, 10 high: covers (50, 50) but not (50, 70)
  const auto hits = stage.hitTest({50, 50});
  // Stops the test here on a mismatch, since the lines below index up to 4.
  ASSERT_EQ(hits.size(), 5u);
  EXPECT_EQ(hits[0], rotated);
  EXPECT_EQ(hits[1], b);
  EXPECT_EQ(hits[2], a);
  EXPECT_EQ(hits[3], g);
  EXPECT_EQ(hits[4], bottom);
  const auto lower = stage.hitTest({50, 70});
  ASSERT_FALSE(lower.empty());
  // Here b covers 35..75 and is above the others. The rest of the list is left unchecked because y
  // = 70 lies exactly on the lower edge of a.
  EXPECT_EQ(lower.front(), b);
}
