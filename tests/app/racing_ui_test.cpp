// The car and level selection panels on their real pictures: the carousel's start car (a name
// not in its list starts at "Car2"), its wrapping buttons, dots and swipes (exactly 20 across
// does nothing), the level grid's buttons and events, and the pair's size, place and choice.
// A screenshot of the pair.
#include <gtest/gtest.h>

#include <cmath>

#include "Classes/Games/Racing/UI/CarSelect.h"
#include "Classes/Games/Racing/UI/LevelSelect.h"
#include "Classes/Games/Racing/UI/RacingUI.h"
#include "app/fixtures/games_fixture.h"

namespace {

using Classes::Games::Racing::UI::CarSelect;
using Classes::Games::Racing::UI::LevelSelect;
using Classes::Games::Racing::UI::RacingUI;

// Each test puts its own panel into host() and reads positions back through contentBounds(), so
// expected numbers include every offset of the panel's parents.
class RacingUITest : public gamestest::GamesTest {
 protected:
  void SetUp() override {
    GamesTest::SetUp();
    openForThisTest();
  }
  // A carousel at (100, 80) of the host.
  std::shared_ptr<CarSelect> carousel(const std::string& name) {
    auto c = host()->insert(CarSelect::construct(name));
    // An offset that is not zero and differs in x and y makes a layout fail if it ignores the
    // carousel's place or mixes up the axes.
    c->setPosition(100, 80);
    return c;
  }
  // Which dots are lit, as "1000".
  static std::string lit(const std::shared_ptr<CarSelect>& c) {
    std::string s;
    // A dot counts as lit only when its full picture shows and its empty one is hidden; both
    // showing, or neither, reads as 0. The third car thus gives "0010".
    for (const auto& d : c->dots) s += d.full->isVisible() && !d.empty->isVisible() ? '1' : '0';
    return s;
  }
  // One finger goes down, passes the halfway point and lifts, all before the single step. The
  // coordinates are not relative to the panel, so callers add its (100, 80) themselves.
  void swipe(float x0, float y0, float x1, float y1) {
    input().touchBegin(0, x0, y0);
    input().touchMove(0, (x0 + x1) / 2, (y0 + y1) / 2);
    input().touchEnd(0, x1, y1);
    rt->step();
  }
};

TEST_F(RacingUITest, CarouselStartsAtTheNamedCarOrAtTheFirstWhenTheNameIsNotInItsList) {
  struct Case {
    const char* name;
    const char* shown;
    const char* dots;
  } cases[] = {{"Car2", "Car2", "1000"}, {"Car8", "Car8", "0010"}, {"Car10", "Car10", "0001"},
               {"Car1", "Car2", "1000"}, {"car6", "Car2", "1000"}, {"", "Car2", "1000"}};
  // The names that fall back differ in kind: "Car1" is not in the list, "car6" differs from a
  // listed name only in its capital, and the last is empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto select = carousel(c.name);
    EXPECT_EQ(select->getSelectedCar(), c.shown);
    EXPECT_EQ(lit(select), c.dots);
    ASSERT_TRUE(select->car);
    EXPECT_EQ(select->car->path(), std::string("Assets/Tovrel/Games/Racing/UI/") + c.shown + ".png");
    // Taken out before the next pass, so the host holds one carousel at a time.
    select->removeSelf();
  }
}

TEST_F(RacingUITest, CarouselLaysOutThePanelTheHalfSizeCarAndTheControlsRow) {
  auto c = carousel("Car6");
  ASSERT_TRUE(c->panel && c->car && c->prevButton && c->nextButton);
  const auto panel = c->panel->contentBounds();
  EXPECT_EQ(panel.xMin, 100);
  EXPECT_EQ(panel.yMin, 80);
  EXPECT_FLOAT_EQ(panel.width(), 211.5f);
  EXPECT_FLOAT_EQ(panel.height(), 261.5f);
  // Car6 is listed 257 × 166: drawn 128.5 × 83, its bottom centre on the panel's centre.
  const auto car = c->car->contentBounds();
  EXPECT_FLOAT_EQ(car.width(), 128.5f);
  EXPECT_FLOAT_EQ(car.height(), 83);
  // The centre is 100 + 105.75 = 205.75, and the picture's lower edge is at 80 + 130.75 = 210.75;
  // y grows downwards, so that edge is yMax.
  EXPECT_FLOAT_EQ((car.xMin + car.xMax) / 2, 100 + 211.5f / 2);
  EXPECT_FLOAT_EQ(car.yMax, 80 + 261.5f / 2);
  // The row: prev, four 14-unit dots 5 apart from 10 right of it and 5 lower, next 10 after them;
  // 134 wide, centred across the panel, its top 80 below the panel's middle.
  const float rowX = 100 + (211.5f - 134) / 2, rowY = 80 + 261.5f / 2 + 80;
  // The width of 134 is 21.5 + 10 + (4 × 14 + 3 × 5) + 10 + 21.5, which puts the row's top-left
  // corner at (138.75, 290.75).
  EXPECT_FLOAT_EQ(c->prevButton->contentBounds().xMin, rowX);
  EXPECT_FLOAT_EQ(c->prevButton->contentBounds().yMin, rowY);
  for (int i = 0; i < 4; ++i) {
    const auto dot = c->dots[i].full->contentBounds();
    // 31.5 is the 21.5 of the prev button plus the gap of 10, and 19 is a dot's 14 plus 5, so the
    // dots start at 170.25, 189.25, 208.25 and 227.25.
    EXPECT_FLOAT_EQ(dot.xMin, rowX + 31.5f + 19 * i) << i;
    EXPECT_FLOAT_EQ(dot.yMin, rowY + 5) << i;
    EXPECT_FLOAT_EQ(dot.width(), 14);
  }
  const auto next = c->nextButton->contentBounds();
  // 31.5 + 71 for the dots + 10 = 112.5; with its own 21.5 the button ends exactly at the row's
  // 134.
  EXPECT_FLOAT_EQ(next.xMin, rowX + 112.5f);
  EXPECT_FLOAT_EQ(next.width(), 21.5f);
  EXPECT_FLOAT_EQ(next.height(), 26.5f);
}

TEST_F(RacingUITest, ButtonsAndDotsShowTheirCarWrappingBothWaysWithTheButtonSound) {
  auto c = carousel("Car2");
  // The steps run on one carousel, so each starts from the car the step before left. The order is
  // Car2, Car6, Car8, Car10: prev on the first wraps to Car10 and next on the last wraps to Car2.
  // Pressing dot 1 while Car2 already shows changes nothing but still sounds.
  struct Step {
    const char* press;  // "prev", "next" or a dot's number
    const char* shown;
  } steps[] = {{"prev", "Car10"}, {"next", "Car2"}, {"next", "Car6"}, {"3", "Car8"},
               {"next", "Car10"}, {"next", "Car2"}, {"1", "Car2"},    {"prev", "Car10"}};
  int presses = 0;
  for (const auto& s : steps) {
    const std::string press = s.press;
    // Dots are named from 1 but stored from 0, so "3" taps dots[2], which is Car8.
    if (press == "prev") tap(c->prevButton);
    else if (press == "next") tap(c->nextButton);
    else tap(c->dots[std::stoi(press) - 1].group);
    EXPECT_EQ(c->getSelectedCar(), s.shown) << "after " << press;
    EXPECT_EQ(played("button"), ++presses);
  }
  EXPECT_EQ(played("swipe"), 0);
  // Checked after eight presses: a car picture left behind by any change would raise the count.
  EXPECT_EQ(c->numChildren(), 3u) << "one car picture at a time, between the panel and the row";
}

TEST_F(RacingUITest, OnlyASwipeOfMoreThanTwentyAcrossThatBeganAndEndsOnThePanelTurnsTheCarousel) {
  // The panel is 211.5 wide, so x = -50 and x = 250 both lie outside it. Those two swipes travel
  // 150 and 100 across, far over the limit, so only where they begin or end can stop them. The
  // downward case shows that height does not count.
  struct Case {
    const char* name;
    float x0, y0, x1, y1;  // relative to the panel's top-left corner at (100, 80)
    const char* shown;
  } cases[] = {
      {"exactly 20 right", 100, 60, 120, 60, "Car2"},
      {"exactly 20 left", 100, 60, 80, 60, "Car2"},
      {"21 right: previous", 100, 60, 121, 60, "Car10"},
      {"21 left: next", 100, 60, 79, 60, "Car6"},
      {"100 down, 10 across", 100, 40, 110, 140, "Car2"},
      {"began off the panel", -50, 60, 100, 60, "Car2"},
      {"ends off the panel", 150, 60, 250, 60, "Car2"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = carousel("Car2");
    // The sound count carries on from case to case, so only the difference belongs to this swipe.
    const int swipes = played("swipe");
    swipe(100 + k.x0, 80 + k.y0, 100 + k.x1, 80 + k.y1);
    EXPECT_EQ(c->getSelectedCar(), k.shown);
    // Every case starts at Car2, so still showing it means no turn, and then there must be no
    // sound either.
    EXPECT_EQ(played("swipe") - swipes, std::string(k.shown) == "Car2" ? 0 : 1);
    c->removeSelf();
  }
}

TEST_F(RacingUITest, LevelGridCentresNineNumberedButtonsAndReportsTheOneTouched) {
  auto grid = host()->insert(LevelSelect::construct());
  ASSERT_TRUE(grid->panel);
  ASSERT_EQ(grid->buttons.size(), 9u);
  std::vector<int> chosen;
  grid->addEventListener(LevelSelect::kLevelSelected, [&](const engine::Record& e) {
    // Button numbers start at 1, so an event without its index would show up as 0 in the list.
    chosen.push_back(e.value("index", 0));
    return false;
  });
  // 3 × 63.45 + 20 by 3 × 63 + 20, centred on the 236.5 × 261.5 panel.
  const float left = (236.5f - 210.35f) / 2, top = (261.5f - 209) / 2;
  for (int i = 1; i <= 9; ++i) {
    const auto& b = grid->buttons[i - 1];
    const auto box = b.node->contentBounds();
    // The remainder gives the column and the whole division the row, with steps of 63.45 + 10 and
    // 63 + 10. Button 5 is in column 1, row 1, at (86.525, 99.25).
    EXPECT_NEAR(box.xMin, left + ((i - 1) % 3) * 73.45f, 1e-3) << i;
    EXPECT_NEAR(box.yMin, top + ((i - 1) / 3) * 73.0f, 1e-3) << i;
    EXPECT_FLOAT_EQ(box.width(), 63.45f);
    EXPECT_EQ(b.number->text()->text(), std::to_string(i));
    EXPECT_EQ(b.number->text()->fillColor(), (engine::Color{1, 1, 1, 1}));
    EXPECT_FALSE(b.number->shadow()) << "no shadow";
    const auto n = centre(b.number->text());
    EXPECT_NEAR(n.x, (box.xMin + box.xMax) / 2, 0.5f) << i;
    // The number sits 5 below the middle of its button.
    EXPECT_NEAR(n.y, (box.yMin + box.yMax) / 2 + 5, 0.5f) << i;
  }
  tap(grid->buttons[4].number);  // on the number: the button still takes it
  tap(grid->buttons[8].node);
  // x is 81.525, between button 1's right edge at 76.525 and button 2's left edge at 86.525.
  input().tap(left + 63.45f + 5, top + 30);  // in the gap between buttons 1 and 2: nothing
  rt->step();
  EXPECT_EQ(chosen, (std::vector<int>{5, 9}));
  EXPECT_EQ(played("button"), 2);
}

TEST_F(RacingUITest, PairIsSeventyPercentOfTheContentHeightCentredAndReportsLevelAndCar) {
  auto ui = host()->insert(RacingUI::construct("Car8"));
  const auto box = ui->contentBounds();
  EXPECT_NEAR(box.height(), 0.7f * rt->content().height(), 1e-3);
  // Equal scales keep the pair's proportions, so the height alone decides its size.
  EXPECT_FLOAT_EQ(ui->xScale(), ui->yScale());
  EXPECT_NEAR((box.xMin + box.xMax) / 2, rt->content().visibleWidth() / 2, 1e-3);
  EXPECT_NEAR((box.yMin + box.yMax) / 2, rt->content().visibleHeight() / 2, 1e-3);
  // The grid 20 (unscaled) right of the carousel's right edge.
  EXPECT_NEAR(ui->levelSelect->x(), 211.5f + 20, 1e-4);
  std::vector<engine::Record> finished;
  ui->addEventListener(RacingUI::kSelectionFinish, [&](const engine::Record& e) {
    finished.push_back(e);
    return false;
  });
  // Changing the car must not finish the selection; only the level button does, hence the single
  // event below.
  tap(ui->carSelect->nextButton);
  tap(ui->levelSelect->buttons[3].node);
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished[0].value("level", 0), 4);
  // The car is the one showing when the level is pressed, not the Car8 the pair was built with.
  EXPECT_EQ(finished[0].value("car", ""), "Car10");
}

TEST_F(RacingUITest, ScreenshotOfTheSelectionPanels) {
  // Inserted before the panels so that it lies behind them.
  backdrop(0.35f, 0.6f, 0.85f);
  host()->insert(RacingUI::construct("Car6"));
  rt->step();
  shot("racing-selection-panels");
}

}  // namespace
