// The page carousel: layout, paging by drag, dots and arrows, onSlideJump, jumpToSlide, the
// neighbour peek, and the touch rules of what stands on its pages (tiles and sheet buttons).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Button.h"
#include "Classes/Slider.h"
#include "app/fixtures/widgets/widget_fixture.h"
#include "engine/display/shapes.h"

using namespace Classes;
using widgetfixture::WidgetTest;

namespace {

constexpr float W = widgetfixture::kWidth, H = widgetfixture::kHeight;
// Both figures carry Button::kScale because the layout checks compare them with content bounds,
// which are measured after scaling.
constexpr float kDot = 14 * Button::kScale, kArrowW = 22 * Button::kScale, kArrowH = 27 * Button::kScale;

// Page contents: a 200 × 100 group with its origin at its top-left corner, so its home is
// ((W - 200) / 2, (H - 100) / 2) = (140, 110).
engine::GroupPtr pageContent() {
  auto g = engine::Group::create();
  auto r = g->insert(engine::Rect::create(200, 100));
  r->setAnchor(0, 0);
  return g;
}

// The bounds are in content coordinates, the ones input() takes, so the result can be tapped
// directly. It is a snapshot: take it again after the strip has moved if the object stands on a
// page.
engine::Point centre(const engine::DisplayObjectPtr& o) {
  const auto b = o->contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// Builds a carousel on the stage and records the index of each onSlideJump in jumps. The listener
// writes to the fixture through this, so a test that builds several carousels removes the old one
// before it builds the next if their touches or reports must not mix.
class Carousel : public WidgetTest {
 protected:
  // Appends the given number of plain pages to those already in options.images, so build(0, o)
  // runs on the caller's own pages. The options come by value, which leaves the caller's list as
  // it was.
  SliderPtr build(int pages, SliderOptions options = {}) {
    for (int i = 0; i < pages; ++i) options.images.push_back(pageContent());
    auto s = Slider::construct(options);
    EXPECT_NE(s, nullptr);
    // An ASSERT cannot be used here, since it returns without a value and this function returns a
    // pointer.
    if (!s) return nullptr;
    stage().insert(s);
    // The tests rely on jumps being empty when build returns: one jumpToSlide(3, 0) afterwards
    // must give exactly {3}, so the opening slide may not show up in the list.
    jumps.clear();
    s->addEventListener("onSlideJump", [this](const engine::Record& e) {
      jumps.push_back(e.at("index").get<int>());
      return false;
    });
    // 600 ms outlasts the 500 ms slide time. Sounds are cleared only after it, so that swipe
    // counts start from zero.
    rt->advance(600);  // the opening slide to page 1
    clearSounds();
    return s;
  }
  // The strip moves left as the page number grows: 0 for page 1, -480 for page 2, -960 for page 3.
  // These are whole numbers that a float holds exactly, which is why the tests can compare
  // positions with EXPECT_EQ.
  float pageX(int page) const { return -W * static_cast<float>(page - 1); }
  std::vector<int> jumps;
};

TEST_F(Carousel, Layout) {
  auto s = build(3, {.pagination_padding = 10, .pagination_top_padding = 20, .slideTopPadding = 10});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pageCount(), 3);
  EXPECT_EQ(s->currentPage(), 1);
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(s->pageGroup(p)->x(), W * static_cast<float>(p - 1));
    // The page's touch area spans the whole visible area; the content stands centred in it.
    const auto area = s->pageGroup(p)->contentBounds();
    EXPECT_NEAR(area.width(), W, 0.01);
    EXPECT_NEAR(area.height(), H, 0.01);
  }
  EXPECT_EQ(s->strip()->y(), 10);
  // The content is 100 high and starts at 110, and slideTopPadding lowers it by 10: its top is at
  // 120 and its bottom at 220.
  EXPECT_FLOAT_EQ(s->getMinHeight(), 120);
  EXPECT_FLOAT_EQ(s->getMaxHeight(), 220);
  EXPECT_NEAR(s->dot(1)->contentBounds().yMin, 220 + 20, 0.01) << "the dots follow the lowered pages";
  shot("three-pages");

  // Dots one dot and 10 apart, the row centred, 20 below the first page's content; each arrow
  // 10 beyond its outer dot.
  for (int pages : {1, 3}) {
    SCOPED_TRACE(std::to_string(pages) + " pages");
    auto c = build(pages, {.pagination_padding = 10, .pagination_top_padding = 20});
    // With a single page, first and last are the same dot, and both arrows are measured from it.
    const auto first = c->dot(1)->contentBounds(), last = c->dot(pages)->contentBounds();
    if (pages > 1) {
      EXPECT_NEAR(c->dot(2)->contentBounds().xMin - first.xMin, kDot + 10, 0.01);
    }
    const float rowW = pages * kDot + (pages - 1) * 10;
    EXPECT_NEAR(first.xMin, (W - rowW) / 2, 0.01);
    // No slideTopPadding is given here, so the content ends at 110 + 100 = 210.
    EXPECT_NEAR(first.yMin, 210 + 20, 0.01);
    const auto left = c->leftArrow()->contentBounds(), right = c->rightArrow()->contentBounds();
    EXPECT_NEAR(first.xMin - left.xMax, 10, 0.01);
    EXPECT_NEAR(right.xMin - last.xMax, 10, 0.01);
    // The 17 is a fixed distance that does not grow with Button::kScale; only the half difference
    // of the two heights does.
    EXPECT_NEAR(left.yMin - first.yMin, (kArrowH - kDot) * 0.5f - 17, 0.01);
    EXPECT_NEAR(right.yMin, left.yMin, 0.01);
    EXPECT_NEAR(left.width(), kArrowW, 0.01);
    c->removeSelf();
  }
}

TEST_F(Carousel, ArrowsAndDotsFollowThePage) {
  struct Case {
    int pages, page;
    bool left, right;
  };
  // A single page is both first and last; the expected state is that of a first page, with the
  // left arrow hidden and the right one shown.
  const Case cases[] = {{1, 1, false, true}, {3, 1, false, true}, {3, 2, true, true}, {3, 3, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + " of " + std::to_string(c.pages));
    auto s = build(c.pages);
    s->jumpToSlide(c.page, 0);
    EXPECT_EQ(s->leftArrow()->isVisible(), c.left);
    EXPECT_EQ(s->rightArrow()->isVisible(), c.right);
    for (int p = 1; p <= c.pages; ++p) EXPECT_EQ(s->dot(p)->lit(), p == c.page) << "dot " << p;
    s->removeSelf();
  }
}

TEST_F(Carousel, JumpToSlideAtOnceStillReports) {
  auto s = build(3);
  s->jumpToSlide(3, 0);
  EXPECT_EQ(s->strip()->x(), pageX(3)) << "no frame needed";
  EXPECT_EQ(jumps, std::vector<int>{3});
  EXPECT_EQ(playCount("swipe"), 0);

  s->jumpToSlide(2);  // slideTime
  // Halfway through the 500 ms the strip must lie strictly between the two pages, which holds
  // whatever the easing. The 300 ms that follow take it to 550, past the end.
  rt->advance(250);
  EXPECT_GT(s->strip()->x(), pageX(3));
  EXPECT_LT(s->strip()->x(), pageX(2));
  rt->advance(300);
  EXPECT_EQ(s->strip()->x(), pageX(2));
  EXPECT_EQ(jumps, (std::vector<int>{3, 2}));
}

TEST_F(Carousel, DragPagesPastTheThresholdAndSnapsBackBelowIt) {
  // A drag must exceed 40 units to turn the page: 40 snaps back, 41 turns. A snap back still
  // reports the page it returns to but plays no swipe, while a long drag beyond either end plays
  // the sound and reports the same page again. The cancelled cases report twice.
  struct Case {
    const char* name;
    int from;
    float dx;
    bool cancel;
    int page;          // after the drag
    int swipes;        // "swipe" plays
    std::vector<int> jumps;
  };
  const Case cases[] = {
      {"40 left", 1, -40, false, 1, 0, {1}},
      {"40 right", 2, 40, false, 2, 0, {2}},
      {"41 left", 1, -41, false, 2, 2, {2}},
      {"41 right", 2, 41, false, 1, 2, {1}},
      {"past the first page", 1, 120, false, 1, 2, {1}},
      {"past the last page", 3, -120, false, 3, 2, {3}},
      {"cancelled after 60 left", 1, -60, true, 2, 2, {2, 2}},
      {"cancelled after 10 left", 2, -10, true, 2, 0, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = build(3);
    s->jumpToSlide(c.from, 0);
    // The jump to the starting page was reported too and must not count. The sounds need no
    // clearing, because a jump in no time plays none.
    jumps.clear();
    auto& in = input();
    if (c.cancel) {
      // The touch is given step by step because drag() would end it normally. The frame after the
      // move lets the strip be checked before the cancel: from page 1 with dx -60 it stands at
      // -60, from page 2 with dx -10 at -490.
      in.touchBegin(0, 240, 60);
      rt->step();
      in.touchMove(0, 240 + c.dx, 60);
      rt->step();
      EXPECT_EQ(s->strip()->x(), pageX(c.from) + c.dx) << "the strip follows the finger";
      in.touchCancel(0);
    } else {
      in.drag(240, 60, 240 + c.dx, 60, 200);
    }
    rt->advance(600);
    EXPECT_EQ(s->currentPage(), c.page);
    EXPECT_EQ(s->strip()->x(), pageX(c.page));
    EXPECT_EQ(playCount("swipe"), c.swipes);
    EXPECT_EQ(jumps, c.jumps);
    s->removeSelf();
  }
}

TEST_F(Carousel, DotsJumpInTimeByDistance) {
  struct Case {
    int from, dot;
    double ms;
  };
  // min(|from - dot| × slideTime / 2, slideTime) with slideTime 500.
  const Case cases[] = {{1, 2, 250}, {1, 5, 500}, {4, 2, 500}, {3, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("dot " + std::to_string(c.dot) + " from " + std::to_string(c.from));
    auto s = build(5);
    s->jumpToSlide(c.from, 0);
    jumps.clear();
    const auto at = centre(s->dot(c.dot));
    input().tap(at.x, at.y);
    const float target = pageX(c.dot);
    if (c.ms > 0) {
      // The slide is bracketed rather than timed exactly: for 250 ms it is checked 230 ms after
      // the tap, then at 290. A distance of 0 skips this, so the strip must be in place without
      // any further frame.
      rt->advance(c.ms - 20);
      EXPECT_NE(s->strip()->x(), target) << "still moving";
      rt->advance(60);
    }
    EXPECT_EQ(s->strip()->x(), target);
    EXPECT_EQ(s->currentPage(), c.dot);
    EXPECT_TRUE(s->dot(c.dot)->lit());
    EXPECT_EQ(jumps, std::vector<int>{c.dot}) << "the dot takes the touch: the strip does not settle again";
    EXPECT_EQ(playCount("swipe"), 1);
    s->removeSelf();
  }
}

TEST_F(Carousel, ArrowsStepOnePage) {
  auto s = build(3);
  input().tap(centre(s->rightArrow()).x, centre(s->rightArrow()).y);
  rt->advance(600);
  EXPECT_EQ(s->currentPage(), 2);
  EXPECT_EQ(s->strip()->x(), pageX(2));
  EXPECT_EQ(playCount("swipe"), 1);
  EXPECT_EQ(playCount("button"), 0) << "the arrows are silent sheet buttons";

  input().tap(centre(s->leftArrow()).x, centre(s->leftArrow()).y);
  rt->advance(600);
  EXPECT_EQ(s->currentPage(), 1);
  EXPECT_EQ(playCount("swipe"), 2);
  EXPECT_EQ(jumps, (std::vector<int>{2, 1}));

  // After clean the dots and arrows no longer act; the strip still drags.
  s->clean();
  input().tap(centre(s->rightArrow()).x, centre(s->rightArrow()).y);
  // Dot 3 would lead to another page if it still acted, so staying on page 1 shows that neither
  // tap had an effect.
  input().tap(centre(s->dot(3)).x, centre(s->dot(3)).y);
  rt->advance(600);
  EXPECT_EQ(s->currentPage(), 1);
  // 100 units to the left is well past the 40 that turn a page.
  input().drag(300, 60, 200, 60, 200);
  rt->advance(600);
  EXPECT_EQ(s->currentPage(), 2);
}

TEST_F(Carousel, ADragThatEndsOnADotStillSettles) {
  auto s = build(3);
  const auto dot = centre(s->dot(1));
  // The dot row is centred, so dot 1 lies no further right than 240 and the finger travels at
  // least 160 to the left. A tap on dot 1 would ask for page 1, so page 2 can only come from the
  // drag.
  input().drag(400, 60, dot.x, dot.y, 300);
  rt->advance(600);
  EXPECT_EQ(s->currentPage(), 2);
  EXPECT_EQ(s->strip()->x(), pageX(2));
  EXPECT_EQ(jumps, std::vector<int>{2}) << "the dot did not take a tap it never began";
}

TEST_F(Carousel, NeighboursPeekInWithShowNext) {
  auto s = build(3, {.showNext = true});
  auto content = [&](int p) { return s->pageGroup(p)->child(1); };
  struct Want {
    float x, y, scale;
  };
  auto check = [&](int p, Want w) {
    SCOPED_TRACE("page " + std::to_string(p));
    EXPECT_NEAR(content(p)->x(), w.x, 0.01);
    EXPECT_NEAR(content(p)->y(), w.y, 0.01);
    EXPECT_NEAR(content(p)->xScale(), w.scale, 1e-4);
    EXPECT_NEAR(content(p)->yScale(), w.scale, 1e-4);
  };
  // In numbers, before is (428, 145) and after is (-28, 145), both at scale 0.8, which makes the
  // content 160 wide. With the strip on page 2, page 1's content spans -52 to 108 on the screen
  // and page 3's 452 to 612, so each shows at its edge.
  const Want home{140, 110, 1}, before{140 + W * 0.6f, 110 + 35, 0.8f}, after{140 - W * 0.35f, 110 + 35, 0.8f};
  check(2, after);  // since the opening jump to page 1

  s->jumpToSlide(2, 0);
  check(1, before);
  check(2, home);
  check(3, after);

  s->jumpToSlide(3);
  rt->advance(600);
  check(1, before);
  check(2, before);
  check(3, home);
}

TEST_F(Carousel, NoOptionsNoCarousel) {
  testing::internal::CaptureStderr();
  auto s = Slider::construct(std::nullopt);
  // This call also ends the capture, so it comes before the checks, whose own output would
  // otherwise be swallowed.
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(s, nullptr);
  EXPECT_NE(err.find("invalid slider config"), std::string::npos) << err;
}

TEST_F(Carousel, TilesTakeATapOnlyBelowTheirLimit) {
  // A tap needs a sideways move below 30, while a page turn needs more than 40, so a move of 30
  // does neither. Vertical movement counts only when limitY is set: in the case (3, 5) with a
  // limit of 5, the 3 is within bounds and the 5 is what refuses the tap.
  struct Case {
    const char* name;
    bool beginOnTile;
    float dx, dy;
    std::optional<float> limitY;
    int taps;
    int page;
  };
  const Case cases[] = {
      {"still", true, 0, 0, {}, 1, 1},
      {"29 right", true, 29, 0, {}, 1, 1},
      {"29 left", true, -29, 0, {}, 1, 1},
      {"30 left is a swipe, not a tap", true, -30, 0, {}, 0, 1},
      {"45 left turns the page", true, -45, 0, {}, 0, 2},
      {"up and down do not count", true, 0, 25, {}, 1, 1},
      {"a 5-unit limit both ways", true, 3, 5, 5.0f, 0, 1},
      {"begun beside the tile", false, 0, 0, {}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SliderOptions o;
    auto first = pageContent();
    auto tile = first->insert(engine::Rect::create(80, 80));
    tile->setAnchor(0, 0);
    tile->setPosition(60, 10);  // on the screen: (200, 120) to (280, 200)
    o.images = {first, pageContent()};
    auto s = build(0, o);
    int taps = 0;
    addTileTap(tile, 30, [&] { ++taps; }, c.limitY);
    auto& in = input();
    if (c.beginOnTile) {
      in.drag(240, 160, 240 + c.dx, 160 + c.dy, 150);
    } else {
      // The touch begins at y 100, above the tile's top at 120, and ends inside it. With no
      // sideways move, only the missing begin can keep it from being a tap.
      in.touchBegin(0, 240, 100);
      in.touchMove(0, 240, 160);
      in.touchEnd(0, 240, 160);
    }
    rt->advance(600);
    EXPECT_EQ(taps, c.taps);
    EXPECT_EQ(s->currentPage(), c.page);
    s->removeSelf();
  }
}

TEST_F(Carousel, ASheetButtonOnAPageLetsTheStripSwipe) {
  SliderOptions o;
  auto first = pageContent();
  auto button = Button::constructFromSheet({.off = "button-next", .on = "button-next", .parent = first, .sc = 1});
  button->setPosition(70, 20);  // on the screen: (210, 130), 56.7 square
  o.images = {first, pageContent()};
  auto s = build(0, o);
  int actions = 0;
  button->onRelease([&] { ++actions; });
  const auto at = centre(button);

  // A tap acts and leaves the page where it is.
  input().tap(at.x, at.y);
  rt->advance(600);
  EXPECT_EQ(actions, 1);
  EXPECT_EQ(s->currentPage(), 1);
  EXPECT_EQ(playCount("button"), 1);
  EXPECT_EQ(playCount("swipe"), 0);

  // A swipe that starts on it turns the page; the button shows pressed while the finger is down
  // and idle again once it lifts (the page, and the button on it, moved with the finger).
  clearSounds();
  input().touchBegin(0, at.x, at.y);
  EXPECT_TRUE(button->onImage()->isVisible());
  // Ten moves of 10 units, each followed by a frame, bring the finger 100 units to the left,
  // enough to turn the page.
  for (int i = 1; i <= 10; ++i) {
    input().touchMove(0, at.x - 10.0f * i, at.y);
    rt->step();
  }
  input().touchEnd(0, at.x - 100, at.y);
  rt->advance(600);
  EXPECT_EQ(s->currentPage(), 2);
  EXPECT_TRUE(button->offImage()->isVisible());
  EXPECT_FALSE(button->onImage()->isVisible());
  EXPECT_EQ(playCount("swipe"), 2);
  // A sheet button acts at the end of every touch on it, however far the finger went.
  EXPECT_EQ(actions, 2);
  // The sounds were cleared before the swipe and the actions were not, so one release each for the
  // tap and the swipe gives 2 actions but 1 sound.
  EXPECT_EQ(playCount("button"), 1);
}

}  // namespace
