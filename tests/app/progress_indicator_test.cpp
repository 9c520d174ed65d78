// The progress bar on the real Education sheet, in a plain scene: its parts and their places,
// setPC's fill and marker tweens, the one pulse when it first becomes full, retargeting mid-way,
// setIcon again, and screenshots at 0, 7/15 and full.
#include <gtest/gtest.h>

#include "Classes/Games/TrueFalse/ProgressIndicator.h"
#include "app/fixtures/games_fixture.h"

namespace {

using Classes::Games::TrueFalse::ProgressIndicator;
using Classes::Games::TrueFalse::ProgressIndicatorPtr;

class ProgressIndicatorTest : public gamestest::GamesTest {
 protected:
  // As the games build it: construct, insert, setIcon, setPC(0), centred across at y 30.
  ProgressIndicatorPtr bar(bool withIcon = true) {
    auto b = host()->insert(ProgressIndicator::construct());
    if (withIcon) {
      b->setIcon("bar-position");
      b->setPC(0);
    }
    b->setPosition((rt->content().visibleWidth() - b->width()) / 2, 30);
    return b;
  }
};

TEST_F(ProgressIndicatorTest, BuildsTrackFillEndMarkAndMarkerInPlace) {
  open();
  auto b = host()->insert(ProgressIndicator::construct());
  ASSERT_TRUE(b->base && b->fill && b->progress && b->target);
  EXPECT_EQ(b->length(), 296);
  EXPECT_EQ(b->children().front(), b->base);
  EXPECT_EQ(b->base->fillColor(), (engine::Color{0.75f, 0.75f, 0.75f, 1}));
  EXPECT_EQ(b->base->contentBounds().xMin - b->contentBounds().xMin, 0);
  EXPECT_FLOAT_EQ(b->fill->x(), 1.5f);
  EXPECT_FLOAT_EQ(b->fill->y(), 1);
  EXPECT_FLOAT_EQ(b->fill->width(), 100);
  EXPECT_FLOAT_EQ(b->fill->height(), b->progress->height());
  const auto mark = b->target->contentBounds();
  EXPECT_FLOAT_EQ((mark.xMin + mark.xMax) / 2, 296);
  EXPECT_FLOAT_EQ(mark.yMin, -1);
  EXPECT_FALSE(b->marker);

  b->setIcon("bar-position");
  ASSERT_TRUE(b->marker);
  EXPECT_EQ(b->marker->width(), 21);
  EXPECT_FLOAT_EQ(b->marker->x(), 100 - 21 / 2.0f);
  EXPECT_FLOAT_EQ(b->marker->y(), 22 / 2.0f - 4);
  EXPECT_EQ(b->children().back(), b->marker);
}

struct PcCase {
  const char* what;
  double fraction;
  float width;  // of the fill after 100 ms
  bool pulses;
};

// The fill and the marker's centre reach L × f within 100 ms; the first full value pulses the
// marker (twice its size 600 ms after the call, back to 1 at 1000 ms).
TEST_F(ProgressIndicatorTest, SetPCMovesFillAndMarkerAndPulsesWhenFirstFull) {
  open();
  const float L = 296;
  for (const PcCase c : {PcCase{"empty", 0, 0, false}, PcCase{"seven of fifteen", 7.0 / 15, L * 7 / 15, false},
                         PcCase{"full", 1, L, true}, PcCase{"beyond full", 1.5, L, true},
                         PcCase{"below zero", -0.5, 0, false}}) {
    SCOPED_TRACE(c.what);
    auto b = bar();
    rt->advance(200);
    const double t0 = rt->now();
    b->setPC(c.fraction);
    advanceTo(t0, 50);
    if (c.width > 0) {
      EXPECT_GT(b->fill->width(), 0);
    }
    EXPECT_LT(b->fill->width(), std::max(c.width, 1.0f));
    advanceTo(t0, 110);
    EXPECT_FLOAT_EQ(b->fill->width(), c.width);
    EXPECT_FLOAT_EQ(b->marker->x(), c.width);
    advanceTo(t0, 610);
    EXPECT_NEAR(b->marker->xScale(), c.pulses ? 2 : 1, 0.01);
    advanceTo(t0, 1010);
    EXPECT_FLOAT_EQ(b->marker->xScale(), 1);
    EXPECT_FLOAT_EQ(b->marker->yScale(), 1);
    b->removeSelf();
  }
}

// Built at 100, set to 0 at once: the fill runs to nothing and the marker to the left end. Once
// full, a second full value or 1.5 does not pulse again; setIcon arms the pulse again and places
// the new marker at the fill width less half its width. A setPC during the tweens starts from
// where they had got to.
TEST_F(ProgressIndicatorTest, PulsesOncePerIconAndRetargetsFromWhereItStands) {
  open();
  auto b = host()->insert(ProgressIndicator::construct());
  b->setIcon("bar-position");
  const float start = b->marker->x();
  b->setPC(0);
  rt->step();
  EXPECT_LT(b->fill->width(), 100);
  EXPECT_LT(b->marker->x(), start);
  rt->advance(100);
  EXPECT_FLOAT_EQ(b->fill->width(), 0);
  EXPECT_FLOAT_EQ(b->marker->x(), 0);

  b->setPC(0.5);
  rt->advance(50);
  const float midway = b->fill->width();
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 148);
  b->setPC(1);
  rt->step();
  EXPECT_GT(b->fill->width(), midway);
  EXPECT_LT(b->fill->width(), 296) << "the new tween starts from the width reached";
  rt->advance(1100);
  EXPECT_FLOAT_EQ(b->fill->width(), 296);
  EXPECT_FLOAT_EQ(b->marker->xScale(), 1);

  for (double again : {1.0, 1.5}) {
    b->setPC(again);
    rt->advance(600);
    EXPECT_FLOAT_EQ(b->marker->xScale(), 1) << again;
  }

  auto old = b->marker;
  b->setIcon("progress-star");
  EXPECT_TRUE(old->isRemoved());
  EXPECT_FLOAT_EQ(b->marker->x(), 296 - b->marker->width() / 2);
  b->setPC(1);
  rt->advance(610);
  EXPECT_NEAR(b->marker->xScale(), 2, 0.01);
}

// Without a marker, setPC moves the fill alone; an extra marker stands at L × fraction with the
// position marker in front; hide fades the bar out in 600 ms.
TEST_F(ProgressIndicatorTest, FillAloneBeforeSetIconExtraMarkersAndHide) {
  open();
  auto b = bar(false);
  b->setPC(0.25);
  rt->advance(120);
  EXPECT_FLOAT_EQ(b->fill->width(), 74);
  EXPECT_FALSE(b->marker);

  b->setIcon("bar-position");
  b->setAdditionalMarker("progress-star", 0.5);
  ASSERT_GE(b->numChildren(), 5u);
  const auto& extra = b->child(b->numChildren() - 2);
  EXPECT_FLOAT_EQ(extra->x(), 148);
  EXPECT_FLOAT_EQ(extra->y(), 22 / 2.0f - 20);
  EXPECT_EQ(b->children().back(), b->marker);

  b->hide();
  rt->advance(300);
  EXPECT_NEAR(b->alpha(), 0.5, 0.03);
  rt->advance(320);
  EXPECT_FLOAT_EQ(b->alpha(), 0);
}

TEST_F(ProgressIndicatorTest, ScreenshotsEmptySevenOfFifteenAndFull) {
  openForShots();
  backdrop(0.85f, 0.93f, 1.0f);
  auto b = bar();
  rt->advance(200);
  shot("progress-bar-0");
  b->setPC(7.0 / 15);
  rt->advance(200);
  shot("progress-bar-7-of-15");
  b->setPC(1);
  rt->advance(1100);
  shot("progress-bar-full");
}

}  // namespace
