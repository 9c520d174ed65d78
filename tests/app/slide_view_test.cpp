// The slide view: resting places, dots and buttons, paging by drag (the 40-unit rule, the ends of
// the list, cancelled touches), the touch focus that lets a drag ending outside the view settle,
// the navigation buttons' tint and 15-unit rule, the two jumps with clamped page numbers, a drag
// during a glide, and two views that keep their own state.
#include "common/comp_slideView_info.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/fixtures/widgets/widget_fixture.h"
#include "common/comp_tint_button.h"
#include "engine/display/shapes.h"
#include "engine/render/renderer.h"

using common::comp_slideView_info::Options;
using common::comp_slideView_info::SlideView;
using common::comp_slideView_info::SlideViewPtr;

namespace {

constexpr float W = widgetfixture::kWidth, H = widgetfixture::kHeight;
// Resting places of a slide W wide.
constexpr float kCentred = 0, kLeft = -(W + 20), kRight = W + 20;


class SlideViews : public widgetfixture::WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    testsupport::writeSolidPng(dir / SlideView::kDotActive, 12, 12, {255, 255, 255, 255});
    testsupport::writeSolidPng(dir / SlideView::kDotInactive, 12, 12, {90, 90, 90, 255});
    testsupport::writeSolidPng(dir / SlideView::kPrevPicture, 25, 25, {250, 200, 0, 255});
    testsupport::writeSolidPng(dir / SlideView::kNextPicture, 25, 25, {250, 120, 0, 255});
    // A short background: its touch area is 160 high, so the row (80 + 220) stands on screen.
    testsupport::writeSolidPng(dir / "bg-short.png", static_cast<int>(W), 160, {20, 40, 80, 255});
  }

  // Pages exactly W wide, each a coloured rectangle.
  static std::vector<engine::DisplayObjectPtr> pages(int n) {
    std::vector<engine::DisplayObjectPtr> out;
    for (int i = 0; i < n; ++i) {
      auto g = engine::Group::create();
      auto r = g->insert(engine::Rect::create(W, 100));
      r->setAnchor(0, 0);
      r->setFillColor(0.2f + 0.15f * static_cast<float>(i), 0.5f, 0.3f);
      out.push_back(g);
    }
    return out;
  }

  SlideViewPtr build(int n, Options options = {}, std::optional<std::string> background = {}, float top = 0,
                     float bottom = 0, std::vector<int>* log = nullptr) {
    auto view = SlideView::create(pages(n), options, std::move(background), top, bottom);
    stage().insert(view);
    std::vector<int>* sink = log ? log : &slides;
    view->addEventListener("onSlide", [sink](const engine::Record& e) {
      sink->push_back(e.at("index").get<int>());
      return false;
    });
    return view;
  }

  engine::Point centre(const engine::DisplayObjectPtr& o) {
    const auto b = o->contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }

  std::vector<int> slides;  // onSlide indices
};

TEST_F(SlideViews, LayoutOfSlidesDotsAndButtons) {
  auto v = build(3, {.shownav = true, .showpage = true}, {}, 10, 70);
  EXPECT_EQ(v->y(), 10);
  EXPECT_FLOAT_EQ(v->areaWidth(), W);
  EXPECT_FLOAT_EQ(v->areaHeight(), H - 80);
  EXPECT_EQ(v->slide(1)->x(), kCentred);
  EXPECT_EQ(v->slide(2)->x(), kRight);
  EXPECT_EQ(v->slide(3)->x(), kRight);
  EXPECT_EQ(v->waitingLeftX(), kLeft);

  // Previous button centred at the row's origin, dots at 36, 52, 68, next at 16 n + 52 = 100;
  // the row is centred on the area and stands 220 below its middle.
  const float rowW = 100 + SlideView::kButtonSize;  // from -12.375 to 112.375
  EXPECT_NEAR(v->row()->width(), rowW, 0.01);
  EXPECT_NEAR(v->row()->x(), W / 2 - rowW / 2, 0.01);
  EXPECT_NEAR(v->row()->y(), (H - 80) / 2 + 220, 0.01);
  EXPECT_NEAR(centre(v->prevButton()).x - v->row()->x(), 0, 0.01);
  EXPECT_NEAR(centre(v->nextButton()).x - v->row()->x(), 100, 0.01);
  EXPECT_FALSE(v->prevButton()->isVisible());
  EXPECT_TRUE(v->nextButton()->isVisible());
  EXPECT_TRUE(v->dotLit(1));
  EXPECT_FALSE(v->dotLit(2));
  EXPECT_TRUE(slides.empty()) << "no onSlide after new";

  auto one = build(1, {.shownav = true, .showpage = true});
  EXPECT_FALSE(one->prevButton()->isVisible());
  EXPECT_FALSE(one->nextButton()->isVisible()) << "a view of one slide shows neither button";

  auto bare = build(2);
  EXPECT_EQ(bare->row(), nullptr);
  EXPECT_EQ(bare->prevButton(), nullptr);
}

TEST_F(SlideViews, DragTurnsOnlyBeyondFortyUnitsAndWithinTheList) {
  struct Case {
    const char* name;
    int from;
    float dx;
    int to;
    int swipes;
  };
  const Case cases[] = {
      {"41 left turns on", 1, -41, 2, 1},        {"exactly 40 left settles", 1, -40, 1, 0},
      {"exactly 40 right settles", 2, 40, 2, 0},  {"41 right turns back", 2, 41, 1, 1},
      {"right on the first page", 1, 120, 1, 0}, {"left on the last page", 3, -120, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage().removeChildren();
    auto v = build(3, {.shownav = true, .showpage = true});
    if (c.from != 1) v->jumpToImage(c.from);
    rt->advance(500);
    slides.clear();
    clearSounds();

    input().drag(240, 50, 240 + c.dx, 50, 200);
    EXPECT_EQ(v->currentIndex(), c.to);
    EXPECT_EQ(playCount("swipe"), c.swipes);
    EXPECT_EQ(slides, c.swipes ? std::vector<int>{c.to} : std::vector<int>{}) << "onSlide only on a change";
    rt->advance(500);
    EXPECT_NEAR(v->slide(c.to)->x(), kCentred, 0.01) << "the page rests in the centre";
    if (c.to > 1) {
      EXPECT_NEAR(v->slide(c.to - 1)->x(), kLeft, 0.01);
    }
    if (c.to < 3) {
      EXPECT_NEAR(v->slide(c.to + 1)->x(), kRight, 0.01);
    }
    EXPECT_TRUE(v->dotLit(c.to));
  }
}

TEST_F(SlideViews, TheViewHoldsTheTouchSoALiftOutsideStillSettles) {
  // Touch area 480 × 220: the lifts below land outside it.
  auto v = build(3, {}, {}, 0, 100);
  std::vector<std::string> heard;  // what a thing standing on page 1 hears
  v->slide(1)->addTouchListener([&heard](const engine::TouchEvent& e) {
    heard.push_back(e.phase);
    return false;
  });

  input().drag(300, 60, 280, 300, 200);  // 20 left, lifted below the area
  EXPECT_EQ(v->currentIndex(), 1);
  rt->advance(500);
  EXPECT_NEAR(v->slide(1)->x(), kCentred, 0.01) << "settled back, not left where the finger let go";
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "began");

  heard.clear();
  input().drag(300, 60, 150, 300, 200);  // 150 left, lifted outside
  EXPECT_EQ(v->currentIndex(), 2);
  EXPECT_EQ(playCount("swipe"), 1);

  // A touch on page 1's content that lifts on it: the content hears the lift through the view.
  v->jumpToImage(1);
  rt->advance(500);
  heard.clear();
  input().tap(200, 50);
  EXPECT_EQ(heard, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(SlideViews, ACancelledTouchThatMovedFarTurnsAndSettlesOnTheNewPage) {
  auto v = build(3);
  input().touchBegin(1, 300, 50);
  rt->step();
  input().touchMove(1, 200, 50);
  rt->step();
  input().touchCancel(1);
  EXPECT_EQ(v->currentIndex(), 2);
  EXPECT_EQ(playCount("swipe"), 1);
  EXPECT_EQ(slides, std::vector<int>{2});
  rt->advance(500);
  EXPECT_NEAR(v->slide(2)->x(), kCentred, 0.01);
  EXPECT_NEAR(v->slide(1)->x(), kLeft, 0.01);
}

TEST_F(SlideViews, NavigationButtonsTintWhilePressedAndActOnlyOnANearLift) {
  auto v = build(3, {.shownav = true, .showpage = true}, "bg-short.png");
  ASSERT_FLOAT_EQ(v->areaHeight(), 160);
  const auto next = v->nextButton(), prev = v->prevButton();
  const auto c = centre(next);
  ASSERT_LT(c.y, H) << "the row stands on screen";
  shot("row");

  input().touchBegin(1, c.x, c.y);
  EXPECT_TRUE(common::comp_tint_button::tinted(*next));
  input().touchMove(1, c.x, c.y + 40);  // off the button: the tint goes
  EXPECT_FALSE(common::comp_tint_button::tinted(*next));
  input().touchMove(1, c.x + 3, c.y);  // back on
  EXPECT_TRUE(common::comp_tint_button::tinted(*next));
  input().touchEnd(1, c.x + 14, c.y + 40);  // 14 sideways: it acts, wherever the finger is
  EXPECT_FALSE(common::comp_tint_button::tinted(*next));
  EXPECT_EQ(v->currentIndex(), 2);
  EXPECT_EQ(playCount("swipe"), 1);
  EXPECT_TRUE(prev->isVisible());
  EXPECT_TRUE(v->dotLit(2));
  EXPECT_EQ(slides, std::vector<int>{2});

  clearSounds();
  input().touchBegin(1, c.x, c.y);
  input().touchEnd(1, c.x + 15, c.y);  // 15 sideways: nothing but the tint's removal
  EXPECT_FALSE(common::comp_tint_button::tinted(*next));
  EXPECT_EQ(v->currentIndex(), 2);
  EXPECT_EQ(playCount("swipe"), 0);

  input().tap(c.x, c.y);
  EXPECT_EQ(v->currentIndex(), 3);
  EXPECT_FALSE(next->isVisible()) << "hidden on the last page";
  input().tap(c.x, c.y);  // a hidden button takes no touch
  EXPECT_EQ(v->currentIndex(), 3);

  const auto p = centre(prev);
  input().tap(p.x, p.y);
  EXPECT_EQ(v->currentIndex(), 2);

  // After cleanUp neither the buttons nor the area answer.
  v->cleanUp();
  input().tap(p.x, p.y);
  input().drag(300, 50, 100, 50, 200);
  EXPECT_EQ(v->currentIndex(), 2);
}

TEST_F(SlideViews, JumpsPlaceThePagesAndClampPageNumbers) {
  auto v = build(5, {.shownav = true, .showpage = true});
  v->jumpToImage(3);
  EXPECT_EQ(slides, std::vector<int>{3});
  EXPECT_TRUE(v->dotLit(3));
  EXPECT_FALSE(v->dotLit(1));
  EXPECT_TRUE(v->prevButton()->isVisible());
  EXPECT_TRUE(v->nextButton()->isVisible());
  rt->advance(500);
  EXPECT_EQ(v->slide(3)->x(), kCentred - 20) << "rests 20 left of the centre until a drag settles it";
  EXPECT_EQ(v->slide(1)->x(), -W) << "earlier pages just left of the screen";
  EXPECT_EQ(v->slide(2)->x(), kLeft) << "the neighbour waits left";
  EXPECT_EQ(v->slide(4)->x(), kRight);
  EXPECT_EQ(v->slide(5)->x(), kRight);

  struct Case {
    int asked, shown;
  };
  for (const Case c : {Case{0, 1}, Case{-4, 1}, Case{6, 5}, Case{99, 5}}) {
    SCOPED_TRACE(c.asked);
    slides.clear();
    v->jumpToImage(c.asked);
    EXPECT_EQ(v->currentIndex(), c.shown);
    EXPECT_EQ(slides, std::vector<int>{c.shown});
    EXPECT_TRUE(v->dotLit(c.shown));
    rt->advance(500);
    ASSERT_TRUE(v->quickJumpTo(c.asked));
    EXPECT_EQ(v->currentIndex(), c.shown);
    rt->advance(500);
    EXPECT_NEAR(v->slide(c.shown)->x(), kCentred, 0.01);
  }
}

TEST_F(SlideViews, QuickJumpIsRefusedWhileAnEarlierOneGlides) {
  auto v = build(4, {.shownav = true, .showpage = true});
  ASSERT_TRUE(v->quickJumpTo(3));
  EXPECT_EQ(slides, std::vector<int>{3});
  EXPECT_TRUE(v->dotLit(1)) << "the dots stay as they were";
  EXPECT_FALSE(v->prevButton()->isVisible()) << "and so do the buttons";
  rt->advance(200);
  EXPECT_GT(v->slide(3)->x(), kCentred - 20);
  EXPECT_FALSE(v->quickJumpTo(2));
  EXPECT_EQ(v->currentIndex(), 3);
  EXPECT_EQ(slides.size(), 1u);
  rt->advance(250);
  EXPECT_NEAR(v->slide(3)->x(), kCentred, 0.01);
  EXPECT_NEAR(v->slide(2)->x(), kLeft, 0.01);
  EXPECT_TRUE(v->quickJumpTo(2));
  EXPECT_EQ(v->currentIndex(), 2);
}

TEST_F(SlideViews, ADragDuringAGlideStopsTheIncomingPageOnly) {
  auto v = build(3);
  input().drag(300, 50, 150, 50, 100);  // turns to page 2; both pages glide
  ASSERT_EQ(v->currentIndex(), 2);
  rt->advance(50);
  const float incoming = v->slide(2)->x(), leaving = v->slide(1)->x();
  ASSERT_GT(incoming, kCentred + 1) << "still on its way";
  ASSERT_GT(leaving, kLeft + 1);

  input().touchBegin(1, 200, 50);
  input().touchMove(1, 210, 50);
  rt->advance(100);
  EXPECT_NEAR(v->slide(2)->x(), incoming + 10, 0.01) << "follows the finger from where it stopped";
  EXPECT_LT(v->slide(1)->x(), leaving) << "the page being left glides on";
  rt->advance(400);
  EXPECT_NEAR(v->slide(1)->x(), kLeft, 0.01);
  input().touchEnd(1, 210, 50);  // 10 units: settles
  rt->advance(500);
  EXPECT_EQ(v->currentIndex(), 2);
  EXPECT_NEAR(v->slide(2)->x(), kCentred, 0.01);
}

TEST_F(SlideViews, TwoViewsKeepTheirOwnState) {
  // A over the top half (its row on screen, above B), B over the bottom half.
  std::vector<int> aSlides, bSlides;
  auto b = build(2, {.shownav = true, .showpage = true}, {}, H / 2, 0, &bSlides);
  auto a = build(3, {.shownav = true, .showpage = true}, {}, 0, H / 2, &aSlides);
  ASSERT_FLOAT_EQ(a->areaHeight(), H / 2);

  input().drag(300, 240, 100, 240, 200);  // on B
  EXPECT_EQ(b->currentIndex(), 2);
  EXPECT_EQ(a->currentIndex(), 1);
  EXPECT_TRUE(a->dotLit(1));
  EXPECT_FALSE(a->prevButton()->isVisible());

  // A made before B still answers its own button and its own drags.
  const auto c = centre(a->nextButton());
  ASSERT_LT(c.y, H);
  input().tap(c.x, c.y);
  EXPECT_EQ(a->currentIndex(), 2);
  input().drag(300, 80, 100, 80, 200);
  EXPECT_EQ(a->currentIndex(), 3);
  EXPECT_EQ(b->currentIndex(), 2);
  EXPECT_EQ(aSlides, (std::vector<int>{2, 3}));
  EXPECT_EQ(bSlides, std::vector<int>{2});

  EXPECT_TRUE(a->quickJumpTo(1));
  EXPECT_TRUE(b->quickJumpTo(1)) << "one view's glide does not refuse the other's quick jump";
}

}  // namespace
