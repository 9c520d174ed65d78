// The racing ground: the outline helpers (split, smoothing, chunk cutting) as tables, and the
// streamed LevelPolygon on real Box2D under a scripted camera over a four-chunk outline.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/Games/Racing/LevelPolygon.h"
#include "Classes/Games/Racing/LevelUtils.h"
#include "engine/physics/physics_world.h"
#include "support/headless.h"

namespace {

namespace lu = Classes::Games::Racing::LevelUtils;
using Classes::Games::Racing::LevelPolygon;
using lu::LevelPoint;
using lu::Points;

// n level points every 10 units along a gentle wave, after a bottom-left corner at (0, 700).
Points levelOutline(size_t n) {
  // The corner and the point after it share x 0, so the outline starts with a vertical edge about
  // 200 high. With n = 300 the last point is at x 2980.
  Points p{{0, 700}};
  for (size_t i = 1; i < n; ++i) p.push_back({10.0 * static_cast<double>(i - 1), 500 + 20 * std::sin(i / 40.0)});
  return p;
}

TEST(RacingLevelUtils, SplitDropsALeadingEmptyPieceAndNothingFollowsAFinalSeparator) {
  // An empty piece survives only between two separators: ",," loses the one before its first
  // comma, keeps the one in the middle and gives none after the last comma.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {",1,2,", {"1", "2"}},
      {"a,b,,c", {"a", "b", "", "c"}},
      {"", {}},
      {",", {}},
      {",,", {""}},
      {"0,500,10", {"0", "500", "10"}},
  };
  for (const auto& [text, pieces] : cases) EXPECT_EQ(lu::split(text, ","), pieces) << '"' << text << '"';
  EXPECT_EQ(lu::split("a::b::", "::"), (std::vector<std::string>{"a", "b"}));
}

TEST(RacingLevelUtils, SmoothingOfTwoPointsIsExact) {
  const Points p = lu::smooth_vertices_pow({{0, 500}, {10, 490}}, 2, 5);
  ASSERT_EQ(p.size(), 19u);
  EXPECT_EQ(p.front(), (LevelPoint{0, 500}));
  // Two passes at quarter steps and then five at half steps put the first new point at 1/(4 · 4 ·
  // 32) = 1/512 of the segment: 10/512 = 0.01953125 along x, and the same amount off y.
  EXPECT_EQ(p[1], (LevelPoint{0.01953125, 499.98046875}));
  EXPECT_EQ(p.back(), (LevelPoint{10, 496.3671875}));
}

TEST(RacingLevelUtils, EachPassKeepsTheFirstPointAndEndsAtTheLastXWithTheYBeforeIt) {
  const Points p{{0, 500}, {4, 480}, {8, 520}};
  const Points quarters = lu::smooth_vertices(p);
  // Inner level points are not kept: (4, 480) gives way to the quarter points at x 3 and x 5,
  // which rounds the corner.
  EXPECT_EQ(quarters, (Points{{0, 500}, {1, 495}, {2, 490}, {3, 485}, {5, 490}, {6, 500}, {7, 510}, {8, 480}}));
  EXPECT_EQ(lu::smooth_vertices_simple(p), (Points{{0, 500}, {2, 490}, {6, 500}, {8, 480}}));
  EXPECT_EQ(lu::simplify_vertices({{1, 2}, {3.5, -4}}), (std::vector<double>{1, 2, 3.5, -4}));
  // A quarter pass turns n points into 3n - 1 and a half pass into n + 1, so two of the first
  // followed by five of the second give 9n + 1. For 2 points the count goes 5, 14, then up by one
  // a pass to 19.
  for (size_t n : {2u, 3u, 7u, 1111u, 1112u})
    EXPECT_EQ(lu::smooth_vertices_pow(levelOutline(n), 2, 5).size(), 9 * n + 1) << n << " level points";
}

TEST(RacingLevelUtils, ChunksAreCutAtEveryTenThousandthPointAndClosedDownToTheBottomLine) {
  struct Case {
    size_t levelPoints;
    std::vector<size_t> chunkSizes;
  };
  // 1,111 level points smooth to exactly 10000: the second chunk is (x, b), the last point and
  // (x, b) again, a chunk of zero width.
  const std::vector<Case> cases = {{2, {20}}, {1110, {9992}}, {1111, {10001, 3}}, {1112, {10001, 12}},
                                   {3400, {10001, 10003, 10003, 604}}};
  // 3,400 level points smooth to 30,601. The first chunk takes 10,000 and a closing point; each
  // later one also gets an opening bottom point and the cut point again, so 10,000 become 10,003
  // and the last 601 become 604.
  for (const auto& c : cases) {
    const Points smooth = lu::smooth_vertices_pow(levelOutline(c.levelPoints), 2, 5);
    const double b = smooth.front().y;
    const auto chunks = lu::split_polygons(smooth, b);
    std::vector<size_t> sizes;
    for (const auto& ch : chunks) sizes.push_back(ch.size());
    EXPECT_EQ(sizes, c.chunkSizes) << c.levelPoints << " level points";
    for (size_t k = 0; k + 1 < chunks.size(); ++k) {
      const LevelPoint cut = smooth[(k + 1) * lu::kChunkLength - 1];
      const Points& ch = chunks[k];
      // y grows downward, so a cut chunk ends 0.1 above the surface point its neighbour starts
      // from. The raised point replaces the cut point instead of following it, which is why the
      // first chunk has 10,001 points and not 10,002.
      EXPECT_EQ(ch[ch.size() - 2], (LevelPoint{cut.x, cut.y - 0.1}));
      EXPECT_EQ(ch.back(), (LevelPoint{cut.x, b}));
      EXPECT_EQ(chunks[k + 1][0], (LevelPoint{cut.x, b}));
      EXPECT_EQ(chunks[k + 1][1], cut);
    }
    EXPECT_EQ(chunks.front().front(), smooth.front());
    EXPECT_EQ(chunks.back().back(), (LevelPoint{smooth.back().x, b}));
  }
  EXPECT_EQ(lu::split_polygons({{0, 1}, {5, 2}}).back().back(), (LevelPoint{5, 480})) << "default bottom line";
}

// ---- the streamed ground ----

class RacingLevelPolygon : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    const auto res = testsupport::freshDir("racing-ground");
    // Both pictures must exist before a ground is constructed, because construct builds the first
    // chunk at once and its line and fill are checked for textures.
    testsupport::writeSolidPng(res / "G/stroke.png", 16, 8, {90, 60, 20, 255});
    testsupport::writeSolidPng(res / "G/Road/River/base.png", 32, 32, {120, 200, 80, 255});
    start(320, 240, res);
    world().start();
  }
  engine::PhysicsWorld& world() { return rt->service<engine::PhysicsWorld>(); }

  std::shared_ptr<LevelPolygon> ground(size_t levelPoints) {
    // Kept in the fixture because groundY and endWalls take their expected positions from it; it
    // must describe the same outline as the ground under test.
    smooth = lu::smooth_vertices_pow(levelOutline(levelPoints), 2, 5);
    auto g = LevelPolygon::construct("G/", smooth, 1000);
    // events holds only the builds made by update, so events[0] belongs to chunk 2, not chunk 1.
    g->addEventListener(Classes::Games::Racing::kPolygonGenerated, [this](const engine::Record& e) {
      events.push_back(e);
      return false;
    });
    stage().insert(g);
    return g;
  }
  // The chunks standing, by their first x (the order they stand in the ground group).
  std::vector<double> standing(const LevelPolygon& g) {
    std::vector<double> xs;
    for (const auto& chunk : g.children()) {
      auto grp = std::static_pointer_cast<engine::Group>(chunk);
      // The cast relies on every direct child of the ground being a group. A chunk with an empty
      // group adds nothing, so the list can be shorter than the number of groups.
      for (const auto& o : grp->children())
        if (o->data().value("myName", "") == "ground") xs.push_back(o->x());
    }
    return xs;
  }
  // The body is tested as well as the name, so a line standing without its body makes this count
  // fall below the length of standing().
  int groundBodies(const LevelPolygon& g) {
    int n = 0;
    for (const auto& chunk : g.children())
      for (const auto& o : std::static_pointer_cast<engine::Group>(chunk)->children())
        if (o->data().value("myName", "") == "ground" && world().bodyOf(o)) ++n;
    return n;
  }
  // A wall is told by being a visible rectangle with a body, which passes over an invisible one
  // such as the start barrier. Each wall found must have its x 5 left of the outline's last x,
  // whichever chunk's group holds it.
  int endWalls(const LevelPolygon& g) {
    int n = 0;
    for (const auto& chunk : g.children())
      for (const auto& o : std::static_pointer_cast<engine::Group>(chunk)->children())
        if (o->isVisible() && dynamic_cast<engine::Rect*>(o.get()) && world().bodyOf(o)) {
          EXPECT_FLOAT_EQ(o->x() + 5, static_cast<float>(smooth.back().x));
          EXPECT_FLOAT_EQ(o->y() + 200, 100.f);
          ++n;
        }
    return n;
  }
  // The outline's height at x (the smoothed points are close enough to read it off).
  double groundY(double x) {
    // Starts at 1 to skip the bottom-left corner and takes the left neighbour's y without
    // interpolating. At x 0 it still finds a point on the vertical left edge, near 700, so boxes
    // have to be dropped clear of the start. Past the end the last y is used.
    for (size_t i = 1; i + 1 < smooth.size(); ++i)
      if (smooth[i].x <= x && x <= smooth[i + 1].x) return smooth[i].y;
    return smooth.back().y;
  }
  // Drops a 20 × 20 box from 150 above the outline at x and lets it settle.
  void dropsAndRests(double x, const std::string& where) {
    auto box = stage().insert(engine::Rect::create(20, 20));
    box->setPosition(static_cast<float>(x), static_cast<float>(groundY(x) - 150));
    ASSERT_TRUE(world().addBody(box, engine::BodyDef{}));
    rt->advance(2500);
    // The box's position is its centre, so at rest it is half of its 20 above the outline. A
    // tolerance of 8 is small against the 150 it falls, so a box that hangs or drops through
    // fails.
    EXPECT_NEAR(box->y(), groundY(x) - 10, 8) << "box on " << where << " at x " << x;
    box->removeSelf();
  }

  Points smooth;
  std::vector<engine::Record> events;
};

TEST_F(RacingLevelPolygon, StreamsFourChunksForwardAndBackUnderAScriptedCamera) {
  auto g = ground(3400);
  ASSERT_EQ(g->chunkCount(), 4u);
  const double w = rt->content().width();
  // Cutting the same outline here gives the expected edges; right[k] and left[k + 1] are the same
  // x, the seam between two chunks.
  const auto chunks = lu::split_polygons(smooth, smooth.front().y);
  std::vector<double> left, right;
  for (const auto& ch : chunks) {
    left.push_back(ch.front().x);
    right.push_back(ch.back().x);
  }
  // The first chunk's event went out inside construct, before anyone listened.
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(g->getBounds(), std::make_pair(smooth.front().x, smooth.back().x));

  struct Step {
    // Negative to the right: the screen shows x from -camera to w - camera, so -(right[0] - w + 1)
    // puts its right edge 1 past the end of chunk 1.
    double camera;
    std::vector<int> chunks;  // standing, 1-based, in the ground group's order
    int index;
    // A chunk built going forward brings one wall; chunk 1 and a chunk built going back bring
    // none. So {1, 3, 4} has two, and {1, 3, 2} keeps only the one of chunk 3.
    int walls;
  };
  const std::vector<Step> script = {
      {0, {1}, 1, 0},
      {-(right[0] - w), {1}, 1, 0},  // exactly at the edge: the test is strictly greater
      {-(right[0] - w + 1), {1, 2}, 2, 1},
      {-(right[1] - w + 1), {1, 2, 3}, 3, 2},
      {-(right[2] - w + 1), {1, 3, 4}, 4, 2},
      {-(right[3] + 500), {1, 3, 4}, 4, 2},  // the last chunk: nothing further
      {-(left[2] - 1), {1, 3, 2}, 3, 1},     // back: chunk 4 dropped, chunk 2 built again
      {-(left[1] - 1), {1, 2}, 2, 0},        // back to 2: chunk 3 dropped, nothing built
      {0, {1, 2}, 2, 0},                     // never behind chunk 2
      {-(right[1] - w + 1), {1, 2, 3}, 3, 1},
  };
  // The steps build on each other and cannot be reordered: camera 0 gives {1} in the first step
  // but {1, 2} in the ninth, because the result depends on what already stands.
  for (size_t s = 0; s < script.size(); ++s) {
    const Step& step = script[s];
    g->update(step.camera);
    std::vector<double> want;
    for (int k : step.chunks) want.push_back(left[static_cast<size_t>(k - 1)]);
    EXPECT_EQ(standing(*g), want) << "step " << s;
    EXPECT_EQ(g->currentIndex(), step.index) << "step " << s;
    EXPECT_LE(groundBodies(*g), 3) << "step " << s;
    EXPECT_EQ(groundBodies(*g), static_cast<int>(step.chunks.size())) << "step " << s;
    EXPECT_EQ(endWalls(*g), step.walls) << "step " << s;
    // Chunk 1 stays through the whole script and does not count as a previous chunk, so at index 2
    // there is none. At index 3 there is one even after going back, since chunk 2 was built again.
    EXPECT_EQ(g->previousChunk() != nullptr, step.index > 2) << "step " << s;
  }
  // Each build told its range: chunk 2, 3, 4 going forward, 2 going back, then 3 again.
  std::vector<double> told;
  for (const auto& e : events) told.push_back(e["x"].get<double>());
  EXPECT_EQ(told, (std::vector<double>{left[1], left[2], left[3], left[1], left[2]}));
  EXPECT_DOUBLE_EQ(events[0]["xmax"].get<double>(), right[1]);
  // The y told is the bottom line, 700 here, and not the height of the surface.
  EXPECT_DOUBLE_EQ(events[0]["y"].get<double>(), smooth.front().y);
}

TEST_F(RacingLevelPolygon, ABoxDroppedOnEveryChunkAndSeamComesToRest) {
  auto g = ground(3400);
  const double w = rt->content().width();
  const auto chunks = lu::split_polygons(smooth, smooth.front().y);
  dropsAndRests(300, "chunk 1");
  g->update(-(chunks[0].back().x - w + 1));
  dropsAndRests(chunks[0].back().x, "seam 1|2");
  dropsAndRests((chunks[1].front().x + chunks[1].back().x) / 2, "chunk 2");
  g->update(-(chunks[1].back().x - w + 1));
  dropsAndRests(chunks[1].back().x, "seam 2|3");
  dropsAndRests((chunks[2].front().x + chunks[2].back().x) / 2, "chunk 3");
  // This update builds chunk 4 and drops chunk 2, so the boxes for chunk 2 and for the seam 2|3
  // have to come before it.
  g->update(-(chunks[2].back().x - w + 1));
  dropsAndRests(chunks[2].back().x, "seam 3|4");
  dropsAndRests((chunks[3].front().x + chunks[3].back().x) / 2, "chunk 4");
  dropsAndRests(100, "chunk 1, still standing");
}

TEST_F(RacingLevelPolygon, AChunkIsAStrokedLineBehindATiledFillWithAGroundChain) {
  auto g = ground(300);
  ASSERT_EQ(g->chunkCount(), 1u);
  const auto& c = g->currentChunk();
  ASSERT_TRUE(c.fill && c.line);
  EXPECT_LT(c.group->indexOf(c.line.get()), c.group->indexOf(c.fill.get()));
  EXPECT_EQ(c.line->data()["myName"], "ground");
  EXPECT_EQ(world().bodyOf(c.line).type(), "static");
  EXPECT_EQ(g->t, c.line);
  EXPECT_FLOAT_EQ(c.line->strokeWidth(), 8);
  EXPECT_TRUE(c.line->strokePicture().texture);
  EXPECT_TRUE(c.fill->fillPicture().texture);
  // This chunk is far wider than high, 2980 against about 220, and its tiles stay 100 wide; a
  // chunk higher than wide gets larger ones.
  EXPECT_FLOAT_EQ(c.fill->fillPicture().tileWidth, 100);
  // The fill's bounding box stands with its bottom-left corner on the first point.
  const auto box = c.fill->contentBounds();
  EXPECT_FLOAT_EQ(box.xMin, 0);
  EXPECT_FLOAT_EQ(box.yMax, 700);
  EXPECT_EQ(g->numChildren(), 1u);
  // An outline of one chunk never streams.
  g->update(-1e6);
  EXPECT_EQ(g->numChildren(), 1u);
  EXPECT_TRUE(events.empty());
  EXPECT_DOUBLE_EQ(g->getStartPoint(), smooth[3].y - 500 - 50);
}

TEST_F(RacingLevelPolygon, ANarrowTallChunkTakesSquareTilesScaledToItsHeight) {
  smooth = lu::smooth_vertices_pow({{0, 900}, {0, 500}, {10, 490}}, 2, 5);
  // The ground is not put on the stage and gets no update: construct alone is enough to have a
  // current chunk with its fill.
  auto g = LevelPolygon::construct("G/", smooth, 0);
  const auto& fill = g->currentChunk().fill;
  const double h = fill->height(), wdt = fill->width();
  ASSERT_GT(h, wdt);
  // The chunk is about 10 wide and 400 high, so 100 · 400 / 10 makes the tiles roughly 4,000 on a
  // side.
  EXPECT_NEAR(fill->fillPicture().tileWidth, 100 * h / wdt, 1e-3);
  EXPECT_FLOAT_EQ(fill->fillPicture().tileHeight, fill->fillPicture().tileWidth);
}

TEST_F(RacingLevelPolygon, AZeroWidthLastChunkIsBuiltEmptyAndStillTold) {
  auto g = ground(1111);
  ASSERT_EQ(g->chunkCount(), 2u);
  // Counted after chunk 1 is built and before the update, so an equal count later shows that the
  // second chunk added neither a ground chain nor an end wall.
  const size_t bodies = world().bodyCount();
  g->update(-1e6);
  EXPECT_EQ(g->currentIndex(), 2);
  EXPECT_EQ(g->numChildren(), 2u);
  EXPECT_EQ(g->currentChunk().group->numChildren(), 0u);
  EXPECT_EQ(world().bodyCount(), bodies);
  ASSERT_EQ(events.size(), 1u);
  // Listeners do get a range of no width, so they must not divide by xmax - x.
  EXPECT_EQ(events[0]["x"], events[0]["xmax"]);
}

TEST_F(RacingLevelPolygon, TheStartBarrierMovesWithItsBody) {
  auto g = ground(300);
  const auto& barrier = g->startBarrier();
  ASSERT_TRUE(barrier);
  EXPECT_FALSE(barrier->isVisible());
  EXPECT_EQ(barrier->x(), 0);
  EXPECT_EQ(barrier->y(), 0);
  g->ajust_start(400, 600);
  // Bottom centre at (150, 300); the body's origin is the rectangle's top-left corner.
  EXPECT_FLOAT_EQ(barrier->x() + 5, 150);
  EXPECT_FLOAT_EQ(barrier->y() + 400, 300);
  const auto body = world().bodyOf(barrier);
  ASSERT_TRUE(body);
  // 145 is the bottom centre's 150 less 5, and -100 is its 300 less the height of 400: the body
  // has left (0, 0) together with the rectangle.
  EXPECT_FLOAT_EQ(body.position().x, 145);
  EXPECT_FLOAT_EQ(body.position().y, -100);
  EXPECT_EQ(body.type(), "static");
}

TEST_F(RacingLevelPolygon, CleanRemovesTheCurrentChunkWithItsBodyAndEndsStreaming) {
  auto g = ground(3400);
  const double w = rt->content().width();
  const auto chunks = lu::split_polygons(smooth, smooth.front().y);
  g->update(-(chunks[0].back().x - w + 1));
  g->update(-(chunks[1].back().x - w + 1));
  ASSERT_EQ(g->currentIndex(), 3);
  // A copy of the pointer, not a reference into the current chunk, so the line can still be asked
  // about after clean has taken the chunk away.
  const auto line = g->currentChunk().line;
  // Chunks 1, 2 and 3 stand at this point with 3 as the current one; clean takes only that one,
  // which leaves the two groups counted at the end.
  g->clean();
  EXPECT_FALSE(world().bodyOf(line));
  EXPECT_TRUE(line->isRemoved());
  EXPECT_EQ(g->chunkCount(), 0u);
  // Chunks 1 and 2 stand until the ground goes; nothing streams any more, either way.
  g->update(0);
  g->update(-1e6);
  EXPECT_EQ(g->numChildren(), 2u);
}

}  // namespace
