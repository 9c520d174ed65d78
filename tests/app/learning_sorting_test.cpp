// The sorting game: a child sorts both runs from the home screen (drops on the wrong panel and
// beside both on the way), the smiley after the first run, the celebration and the replay button
// after the second; the drop order (both panels count left), the draw's odds, the stacking, the
// panel size by screen shape and the run's timeline.
#include "Scenes/Games/scene-game-sorting.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/fixtures/learning_fixture.h"

namespace {

using Scenes::Games::sorting::kName;
using Scenes::Games::sorting::SortingScene;
using learningtest::kSequence;
using learningtest::LearningTest;
namespace SR = Classes::Games::Sorting;

class SortingGame : public LearningTest {
 protected:
  SortingScene& game() { return current<SortingScene>(); }
  const SR::SortingPtr& run() { return game().run(); }
  SR::ImagePanelPtr panelFor(bool right) {
    const auto& tile = run()->tile();
    return (run()->left()->category == tile->category) == right ? run()->left() : run()->right();
  }
  // Drags the current tile so that its centre lands at (x, y).
  void dropAt(float x, float y) {
    const auto from = centre(run()->tile());
    drag(from.x, from.y, x, y, 8);
  }
  void dropOn(const SR::ImagePanelPtr& panel) {
    const auto c = centre(panel->holder);
    dropAt(c.x, c.y);
  }
  // The thumbnails stacked in a panel's column (beside its spacer and star bursts).
  static size_t thumbnails(const SR::ImagePanelPtr& panel) {
    size_t n = 0;
    for (const auto& c : panel->column->children()) n += std::dynamic_pointer_cast<engine::SheetImage>(c) != nullptr;
    return n;
  }
  // From a tile's start (or a right drop's) to the moment it can be dragged.
  void waitForTile(bool first) { rt->advance(first ? 2300 + 20 : 2600 + 20); }
};

TEST_F(SortingGame, AChildSortsBothRunsAndReplays) {
  start();
  const std::string errors = errorsDuring([&] {
    openFromHome(4);
    ASSERT_EQ(scene(), kName);
    EXPECT_FALSE(game().bar()) << "no progress bar";
    for (int r = 1; r <= 2; ++r) {
      SCOPED_TRACE("run " + std::to_string(r));
      ASSERT_EQ(game().runsStarted(), r);
      ASSERT_TRUE(run());
      if (r == 1) rt->advance(1700 + 620 - 600);  // the change's 600 ms are part of the run's first 1700
      else rt->advance(2320);
      EXPECT_FALSE(game().celebration()) << "the first smiley went with the second run's build";
      for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE("tile " + std::to_string(i));
        ASSERT_TRUE(run()->tile());
        if (i == 1) {
          const size_t m = mark();
          const float restX = panelFor(false)->x();
          dropOn(panelFor(false));
          EXPECT_EQ(playedSince(m, "no"), 1) << "the wrong panel";
          rt->advance(525);
          EXPECT_FLOAT_EQ(panelFor(false)->x(), restX) << "the shake ends where it began";
          const float gapY = run()->left()->contentBounds().yMax + run()->tile()->height() / 2 + 20;
          dropAt(rt->content().visibleWidth() / 2 - 200, gapY);
          EXPECT_EQ(playedSince(m, "no"), 1) << "beside both panels: back silently";
          rt->advance(300);
          EXPECT_FLOAT_EQ(run()->tile()->x(), run()->tile()->homeX);
          EXPECT_EQ(run()->position(), 0u);
        }
        auto panel = panelFor(true);
        const size_t stacked = thumbnails(panel);
        const size_t m = mark();
        dropOn(panel);
        EXPECT_EQ(run()->position(), static_cast<size_t>(i));
        EXPECT_TRUE(blocked()) << "blocked for 2000 ms";
        if (i < 12) waitForTile(false);
        else rt->advance(1000);
        EXPECT_EQ(playedSince(m, "place"), 1);
        EXPECT_EQ(thumbnails(panel), stacked + 1) << "a thumbnail more in the panel";
      }
      if (r == 1) {
        rt->advance(1020);  // onSolved at t + 2000
        EXPECT_TRUE(game().celebration()) << "the smiley and the praise after the first run";
        EXPECT_FALSE(onChannel(kSequence).empty());
        rt->advance(2620);  // the second run is built at t + 4600
      }
    }
    rt->advance(3620);
    ASSERT_TRUE(game().celebration()) << "the celebration after the second run, at t + 4600";
    EXPECT_FALSE(run());
    rt->advance(7500);
    ASSERT_TRUE(game().replayButton()) << "the replay button at t + 12100";
    rt->advance(1000);
    tap(game().replayButton());
    ASSERT_TRUE(runUntil([&] { return scene() == kName && game().runsStarted() == 1 && run() && run()->position() == 0; }, 200));
  });
  EXPECT_EQ(errors, "");
}

TEST_F(SortingGame, DrawOddsAndTheRunsItems) {
  start();
  std::map<std::string, int> pairs;
  int firstOnLeft = 0;
  constexpr int kDraws = 3000;
  const auto& cats = Scenes::Games::sorting::sorting_categories().at("vehicles");
  for (int i = 0; i < kDraws; ++i) {
    const auto d = Scenes::Games::sorting::drawRun();
    const bool swapped = !(d.left == "land" || (d.left == "air" && d.right == "water"));
    firstOnLeft += !swapped;
    pairs[swapped ? d.right + "-" + d.left : d.left + "-" + d.right]++;
    ASSERT_EQ(d.items.size(), 12u);
    std::set<std::string> ids;
    std::map<std::string, int> per;
    for (const auto& item : d.items) {
      ids.insert(item.name);
      per[item.theme]++;
      const auto& list = cats.at(item.theme);
      EXPECT_NE(std::find(list.begin(), list.end(), item.name), list.end());
    }
    EXPECT_EQ(ids.size(), 12u);
    EXPECT_EQ(per[d.left], 6);
    EXPECT_EQ(per[d.right], 6);
  }
  EXPECT_NEAR(firstOnLeft / static_cast<double>(kDraws), 0.6, 0.03);
  ASSERT_EQ(pairs.size(), 3u);
  for (const auto& [pair, n] : pairs) EXPECT_NEAR(n / static_cast<double>(kDraws), 1 / 3.0, 0.03) << pair;
}

TEST_F(SortingGame, ATileOverBothPanelsCountsLeftAndThumbnailsStack) {
  start();
  open(kName);
  rt->advance(2320 - 600);
  const float W = rt->content().visibleWidth();
  const float y = centre(run()->left()->holder).y;
  for (int i = 1; i <= 6; ++i) {
    SCOPED_TRACE(i);
    const bool leftIsRight = run()->left()->category == run()->tile()->category;
    const size_t before = run()->position();
    const size_t m = mark();
    dropAt(W / 2, y);  // across the 20-unit gap: both panels
    if (leftIsRight) {
      EXPECT_EQ(run()->position(), before + 1) << "right at the left panel";
      waitForTile(false);
    } else {
      EXPECT_EQ(playedSince(m, "no"), 1) << "wrong at the left panel, though the right one is right";
      EXPECT_EQ(run()->position(), before);
      rt->advance(600);
      dropOn(run()->right());
      waitForTile(false);
    }
  }
  EXPECT_EQ(thumbnails(run()->left()) + thumbnails(run()->right()), 6u);
  for (const auto& panel : {run()->left(), run()->right()}) {
    float bottom = 1;  // the column's 68 x 1 spacer
    for (const auto& kid : panel->column->children()) {
      if (!std::dynamic_pointer_cast<engine::SheetImage>(kid)) continue;
      const auto b = kid->boundsIn(kid->localTransform());
      EXPECT_NEAR(b.yMin, bottom + 2.5f, 0.01) << "2.5 below what the column holds";
      EXPECT_NEAR((b.xMin + b.xMax) / 2, 34, 0.01) << "centred in the 68-unit column";
      EXPECT_NEAR(b.width(), kid->width() * 0.266f, 0.01);
      bottom = b.yMax;
    }
  }
}

// A second wrong drop while the panel still shakes shakes it from its home, so it never drifts;
// a drag cancelled by the system sends the tile home silently; a tile caught on its way back
// stops and then jumps to the finger; a touch that slides onto the tile does not move it.
TEST_F(SortingGame, ShakesCancelledDragsAndCatchingATile) {
  start();
  open(kName);
  rt->advance(2320 - 600);
  auto wrong = panelFor(false);
  size_t m = mark();
  dropOn(wrong);
  rt->advance(100);
  dropOn(wrong);
  EXPECT_EQ(playedSince(m, "no"), 2);
  rt->advance(600);
  EXPECT_FLOAT_EQ(wrong->x(), wrong->homeX);

  const auto& tile = run()->tile();
  m = mark();
  auto from = centre(tile);
  input().touchBegin(0, from.x, from.y);
  input().touchMove(0, from.x - 100, from.y - 150);
  rt->step();
  input().suspend();
  input().resume();
  rt->advance(400);
  EXPECT_EQ(playedSince(m, "no"), 0);
  EXPECT_FLOAT_EQ(tile->x(), tile->homeX);
  EXPECT_FLOAT_EQ(tile->y(), tile->homeY);
  EXPECT_EQ(run()->position(), 0u);

  // Released beside both panels, caught 100 ms into its way back.
  const float W = rt->content().visibleWidth();
  const float beside = run()->left()->contentBounds().yMax + tile->height() / 2 + 20;
  dropAt(W / 2 - 200, beside);
  rt->advance(100);
  from = centre(tile);
  input().touchBegin(0, from.x, from.y);
  rt->advance(200);
  EXPECT_NEAR(centre(tile).x, from.x, 0.01) << "it stops where it is";
  input().touchMove(0, from.x + 30, from.y - 20);
  rt->step();
  EXPECT_NEAR(centre(tile).x, from.x + 30, 0.5) << "its centre jumps to the finger";
  input().touchEnd(0, from.x + 30, from.y - 20);
  rt->advance(400);

  // A touch that begins beside the tile and slides onto it.
  from = centre(tile);
  input().touchBegin(0, from.x - 150, from.y);
  input().touchMove(0, from.x, from.y);
  input().touchMove(0, from.x + 40, from.y - 40);
  rt->step();
  input().touchEnd(0, from.x + 40, from.y - 40);
  rt->step();
  EXPECT_FLOAT_EQ(tile->x(), tile->homeX) << "a touch that began beside it does not move it";
}

TEST_F(SortingGame, PanelSizeFollowsTheScreenShape) {
  for (const auto& [w, h, holderW] : {std::tuple{1280, 720, 397.2f}, std::tuple{1024, 768, 364.1f}}) {
    start(w, h);
    open(kName);
    EXPECT_NEAR(run()->left()->holder->width(), holderW, 0.01);
    rt->advance(1200);
    const float W = rt->content().visibleWidth();
    EXPECT_NEAR(run()->left()->contentBounds().xMax, W / 2 - 10, 0.6);
    EXPECT_NEAR(run()->right()->x(), W / 2 + 10, 0.01);
  }
}

}  // namespace
