// The completed and pause dialogs on the real GameDialogs sheet, in a plain scene: their layout
// values, the dim layer, the show timelines (stars, buttons and their sounds), every press
// reported (twice too) with "button", and touches beneath the dim layer reaching nothing.
// Screenshots of both dialogs settled.
#include <gtest/gtest.h>

#include "Classes/Games/CompletedDialog.h"
#include "Classes/Games/GameDialogs.h"
#include "Classes/Games/PauseDialog.h"
#include "app/fixtures/games_fixture.h"
#include "engine/render/effects.h"

namespace {

using Classes::Games::CompletedDialog;
using Classes::Games::PauseDialog;
namespace D = Classes::Games::GameDialogs;

// Each test gets a host with a touch-counting rectangle at the bottom. present() puts a dialog
// over it and collects what its buttons report, so a test can compare sections with underneath.
class GameDialogsTest : public gamestest::GamesTest {
 protected:
  void SetUp() override {
    GamesTest::SetUp();
    openForThisTest();
    // Something beneath the dialog that would count a touch.
    beneath = host()->insert(engine::Rect::create(rt->content().visibleWidth(), rt->content().visibleHeight()));
    // With the anchor at the top left corner the rectangle covers the whole visible screen from
    // (0, 0).
    beneath->setAnchor(0, 0);
    beneath->setFillColor(0.3f, 0.6f, 0.3f);
    // The comma expression counts the touch and then returns true. Every phase that gets through
    // is counted, so a single leak makes underneath non-zero.
    beneath->addTouchListener([this](const engine::TouchEvent&) { return ++underneath, true; });
  }
  template <class T>
  std::shared_ptr<T> present(std::shared_ptr<T> dialog) {
    // Inserted after beneath, the dialog lies above it. The listener is added before show(), so no
    // report can be missed.
    host()->insert(dialog);
    dialog->addEventListener(D::kButtonSelected, [this](const engine::Record& e) {
      sections.push_back(e.value("section", ""));
      return false;
    });
    dialog->show();
    return dialog;
  }
  static std::string frameOf(const engine::SheetImagePtr& pic) {
    // Looks the frame number up backwards in the sheet's name index. If two names shared a number,
    // the first in index order would be returned.
    for (const auto& [name, n] : pic->sheet()->frameIndex())
      if (n == pic->frame()) return name;
    return "?";
  }
  float W() { return rt->content().visibleWidth(); }
  float H() { return rt->content().visibleHeight(); }

  engine::RectPtr beneath;
  int underneath = 0;
  std::vector<std::string> sections;
};

// The dim layer: the whole screen, the brown radial gradient, multiply, swallowing touches.
TEST_F(GameDialogsTest, BothDialogsDimTheScreenWithABrownVignette) {
  // Both are turned into GroupPtr so that one list can hold them. They are only constructed, not
  // shown, which is why their alpha is still 0 at the end of the loop.
  for (const engine::GroupPtr& dialog : {engine::GroupPtr(CompletedDialog::construct(3, true)),
                                        engine::GroupPtr(PauseDialog::construct(false))}) {
    // The dim layer must be the first child, below the panel. Placed higher, it would darken the
    // panel and take the touches meant for the buttons.
    auto dim = std::dynamic_pointer_cast<engine::Rect>(dialog->child(0));
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->width(), W());
    EXPECT_EQ(dim->height(), H());
    EXPECT_EQ(dim->contentBounds().xMin, 0);
    EXPECT_EQ(dim->contentBounds().yMin, 0);
    EXPECT_EQ(dim->blendMode(), engine::BlendMode::Multiply);
    ASSERT_TRUE(dim->fillEffect());
    const auto& fx = *dim->fillEffect();
    EXPECT_EQ(fx.kind, engine::EffectKind::RadialGradient);
    EXPECT_EQ(fx.color1, (engine::Color{75 / 255.0f, 54 / 255.0f, 32 / 255.0f, 0.75f}));
    EXPECT_EQ(fx.color2, (engine::Color{75 / 255.0f, 54 / 255.0f, 32 / 255.0f, 1}));
    EXPECT_EQ(fx.innerRadius, 0.5f);
    EXPECT_EQ(fx.outerRadius, 0.75f);
    EXPECT_EQ(fx.centerX, 0.5f);
    EXPECT_EQ(fx.aspectRatio, 1);
    EXPECT_EQ(dialog->alpha(), 0) << "built invisible";
  }
}

TEST_F(GameDialogsTest, CompletedDialogLaysOutItsPanelStarsAndButtons) {
  auto d = CompletedDialog::construct(3, true);
  ASSERT_TRUE(d->panelBg && d->title);
  EXPECT_EQ(frameOf(d->panelBg), "completedBg");
  // width() leaves out the object's own scale, so the size on the panel is the product of the two.
  EXPECT_FLOAT_EQ(d->panelBg->width() * d->panelBg->xScale(), 368.75f);
  EXPECT_FLOAT_EQ(d->panelBg->height() * d->panelBg->yScale(), 333.75f);
  EXPECT_FLOAT_EQ(d->title->x(), 77.5f);
  EXPECT_FLOAT_EQ(d->title->y(), 30);
  EXPECT_FLOAT_EQ(d->title->xScale(), 1.25f);

  ASSERT_EQ(d->starList.size(), 3u);
  const float tilts[3] = {-15, 0, 15}, ys[3] = {10, 0, 10};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i + 1);
    const auto& s = d->starList[static_cast<size_t>(i)];
    EXPECT_FLOAT_EQ(s.group->xScale(), 1.25f);
    EXPECT_FLOAT_EQ(s.group->y(), ys[i]);
    // A star's width in the row is its pictures' own width (the empty star's 85-unit box).
    EXPECT_FLOAT_EQ(s.group->x(), static_cast<float>(i) * (85 + 25));
    for (const auto& pic : {s.empty, s.full, s.glow}) {
      EXPECT_FLOAT_EQ(pic->rotation(), tilts[i]);
      EXPECT_FLOAT_EQ(pic->x(), 40.5f);  // the full star's centre: its left edge at 0
    }
    EXPECT_EQ(s.full->alpha(), 0);
    EXPECT_EQ(s.glow->alpha(), 0);
    EXPECT_EQ(s.glow->blendMode(), engine::BlendMode::Add);
  }
  // Centred, then moved 10 to the right. The right end is therefore (368.75 + width) / 2 + 10, and
  // the row fits only while its width is at most 348.75.
  EXPECT_FLOAT_EQ(d->starRow->x(), (368.75f - d->starRow->width()) / 2 + 10);
  EXPECT_FLOAT_EQ(d->starRow->y(), 140);
  EXPECT_GE(d->starRow->x(), 0);
  EXPECT_LE(d->starRow->x() + d->starRow->width(), 368.75f) << "the row of three fits the panel";

  ASSERT_EQ(d->buttons.size(), 2u);
  EXPECT_EQ(frameOf(d->buttons[0]), "btn-tomenu");
  EXPECT_EQ(frameOf(d->buttons[1]), "btn-next");
  EXPECT_FLOAT_EQ(d->buttons[1]->x(), 98.75f);
  EXPECT_FLOAT_EQ(d->buttonRow->x(), 98.125f);
  EXPECT_FLOAT_EQ(d->buttonRow->y(), 250);
  EXPECT_FLOAT_EQ(d->panel->x(), (W() - d->panel->width()) / 2);
  EXPECT_FLOAT_EQ(d->panel->y(), (H() - d->panel->height()) / 2);

  // Without a next game only the picture of the second button changes. The section it reports is
  // "Replay" even when it shows btn-next, as the press test below expects.
  EXPECT_EQ(frameOf(CompletedDialog::construct(0, false)->buttons[1]), "btn-replay");
}

struct StarCase {
  // stars is what the caller passes and lit how many should light. The list below includes 5 and
  // -2 to show that the count is held between 0 and 3.
  int stars;
  bool hasNext;
  int lit;
};

// Star i lights at 1000 + 200 i ms with one "star" each; the buttons rise at 2200 and 2400 ms
// with "button-appearing"; "ending" plays at the call.
TEST_F(GameDialogsTest, CompletedDialogLightsItsStarsAndRaisesItsButtonsOnTime) {
  for (const StarCase c : {StarCase{3, true, 3}, StarCase{0, false, 0}, StarCase{1, true, 1}, StarCase{5, false, 3},
                           StarCase{-2, true, 0}}) {
    SCOPED_TRACE("stars " + std::to_string(c.stars));
    // Sounds of the previous case must go, since the counts below are for one dialog. The clock is
    // not reset, so all times are taken relative to t0.
    probe().clear();
    const double t0 = rt->now();
    auto d = present(CompletedDialog::construct(c.stars, c.hasNext));
    ASSERT_EQ(playTimes("ending").size(), 1u);
    EXPECT_EQ(playTimes("ending")[0], t0);
    ASSERT_TRUE(d->confetti);
    EXPECT_EQ(d->indexOf(d->confetti.get()), d->indexOf(d->panel.get()) + 1) << "above the panel, in the dialog";
    // Read before any time passes, while the buttons still wait kRise below their place. Taking
    // kRise off gives the y they must reach, which is checked once they have risen.
    const float restY = d->buttons[0]->y() - D::kRise;
    EXPECT_EQ(d->buttons[0]->alpha(), 0);

    advanceTo(t0, 1010);
    EXPECT_FLOAT_EQ(d->alpha(), 1);
    advanceTo(t0, 3000);
    const auto stars = playTimes("star");
    ASSERT_EQ(static_cast<int>(stars.size()), c.lit);
    // i counts from 0 here, so the stars are due at 1200, 1400 and 1600 ms. The tolerance of 17 ms
    // is one frame.
    for (int i = 0; i < c.lit; ++i) EXPECT_NEAR(stars[static_cast<size_t>(i)] - t0, 1000 + 200 * (i + 1), 17) << i;
    for (int i = 0; i < 3; ++i) {
      const auto& s = d->starList[static_cast<size_t>(i)];
      EXPECT_FLOAT_EQ(s.full->alpha(), i < c.lit ? 1.0f : 0.0f) << "star " << i + 1;
      if (i < c.lit) {
        EXPECT_FLOAT_EQ(s.full->xScale(), 1);
        EXPECT_FLOAT_EQ(s.full->rotation(), s.tilt);
        // The glow ends turned 30 degrees beyond its star and at 1.4 times the size, but faded out
        // again. For the first star, tilted -15, that is a rotation of 15.
        EXPECT_FLOAT_EQ(s.glow->rotation(), s.tilt + 30);
        EXPECT_FLOAT_EQ(s.glow->xScale(), 1.4f);
        EXPECT_FLOAT_EQ(s.glow->alpha(), 0);
      }
    }
    const auto rises = playTimes("slide");  // "button-appearing"
    ASSERT_EQ(rises.size(), 2u);
    EXPECT_NEAR(rises[0] - t0, 2200, 17);
    EXPECT_NEAR(rises[1] - t0, 2400, 17);
    for (const auto& b : d->buttons) {
      EXPECT_FLOAT_EQ(b->y(), restY);
      EXPECT_FLOAT_EQ(b->alpha(), 1);
    }
    // The dialog does not remove itself, so without this the next case would open on top of it.
    d->removeSelf();
  }
}

// Every touch that ends on a button is reported, a repeated one too, then "button" plays; touches
// elsewhere reach nothing beneath the dialog.
TEST_F(GameDialogsTest, CompletedDialogReportsEveryPressAndSwallowsTheRest) {
  auto d = present(CompletedDialog::construct(3, true));
  // By 3000 ms both buttons, which start at 2200 and 2400, have risen and stand still, so the taps
  // find them at their final place.
  rt->advance(3000);
  const int clicks = played("button");
  tap(d->buttons[0]);
  tap(d->buttons[0]);
  tap(d->buttons[1]);
  tap(d->buttons[1]);
  EXPECT_EQ(sections, (std::vector<std::string>{"Home", "Home", "Replay", "Replay"}));
  EXPECT_EQ(played("button") - clicks, 4);
  input().tap(10, 10);
  input().tap(W() - 10, H() - 10);
  // The two taps before this land on the dim layer near opposite corners, and this one on the
  // panel between its buttons. None may reach beneath or add a section.
  tap(d->panelBg);
  rt->step();
  EXPECT_EQ(underneath, 0);
  EXPECT_EQ(sections.size(), 4u);
  EXPECT_FALSE(d->isRemoved()) << "the owner removes it";
}

TEST_F(GameDialogsTest, PauseDialogLaysOutTwoOrThreeButtons) {
  for (const bool noReplay : {false, true}) {
    SCOPED_TRACE(noReplay ? "without replay" : "with replay");
    auto d = PauseDialog::construct(noReplay);
    ASSERT_TRUE(d->panelBg && d->home && d->replay && d->resume);
    EXPECT_EQ(frameOf(d->panelBg), "pausedbg");
    EXPECT_FLOAT_EQ(d->panelBg->height() * d->panelBg->yScale(), 190);
    EXPECT_FLOAT_EQ(d->title->x(), 114.375f);
    EXPECT_FLOAT_EQ(d->title->y(), 30);
    EXPECT_FLOAT_EQ(d->home->x(), 0);
    EXPECT_FLOAT_EQ(d->replay->x(), 93.75f);
    // Without replay the resume button moves from the third place, 2 × 93.75 = 187.5, to the
    // second, where the hidden button lies.
    EXPECT_FLOAT_EQ(d->resume->x(), noReplay ? 93.75f : 187.5f);
    EXPECT_EQ(d->replay->isVisible(), !noReplay);
    // One button fewer shortens the row by 93.75, so a centred row starts half of that, 46.875,
    // further right: 53.75 + 46.875 = 100.625.
    EXPECT_FLOAT_EQ(d->buttonRow->x(), noReplay ? 100.625f : 53.75f);
    EXPECT_FLOAT_EQ(d->buttonRow->y(), 103);
    EXPECT_FLOAT_EQ(d->panel->x(), (W() - d->panel->width()) / 2);
    // Unlike the completed dialog, this one sits below the middle: of 100 free units, 60 would be
    // above the panel and 40 below it.
    EXPECT_FLOAT_EQ(d->panel->y(), (H() - d->panel->height()) * 0.6f);
  }
}

// After the 400 ms fade the buttons rise at 0, 150 (replay, when shown) and 300 ms; presses are
// reported each time; the hidden replay button takes no touches.
TEST_F(GameDialogsTest, PauseDialogRaisesItsButtonsAndReportsEveryPress) {
  // rises lists when each visible button starts to move, in ms after show(), and sections what the
  // four taps below must report, in order.
  struct Case {
    bool noReplay;
    std::vector<double> rises;
    std::vector<std::string> sections;
  };
  for (const auto& c : {Case{false, {400, 550, 700}, {"Home", "Replay", "Replay", "Resume"}},
                        Case{true, {400, 700}, {"Home", "Resume", "Resume", "Resume"}}}) {
    SCOPED_TRACE(c.noReplay ? "without replay" : "with replay");
    probe().clear();
    sections.clear();
    const double t0 = rt->now();
    auto d = present(PauseDialog::construct(c.noReplay));
    // Just short of the 400 ms fade: the dialog is not yet opaque and the first button has not
    // begun to appear.
    advanceTo(t0, 390);
    EXPECT_LT(d->alpha(), 1);
    EXPECT_EQ(d->home->alpha(), 0);
    // The last button starts at 700 ms, so by 1200 all have arrived and can be tapped.
    advanceTo(t0, 1200);
    const auto rises = playTimes("slide");
    ASSERT_EQ(rises.size(), c.rises.size());
    for (size_t i = 0; i < rises.size(); ++i) EXPECT_NEAR(rises[i] - t0, c.rises[i], 17) << i;
    EXPECT_FLOAT_EQ(d->resume->alpha(), 1);
    EXPECT_FLOAT_EQ(d->resume->y(), 0);

    const int clicks = played("button");
    tap(d->home);
    tap(d->replay);  // hidden without replay: the resume button in its place takes it
    tap(d->replay);
    tap(d->resume);
    EXPECT_EQ(sections, c.sections);
    // Four taps give four clicks in both cases, because a tap on the hidden button's place still
    // presses the resume button.
    EXPECT_EQ(played("button") - clicks, 4);
    input().tap(5, 5);
    rt->step();
    EXPECT_EQ(underneath, 0);
    d->removeSelf();
  }
}

TEST_F(GameDialogsTest, ScreenshotsOfBothDialogsSettled) {
  auto completed = present(CompletedDialog::construct(3, true));
  rt->advance(3200);
  shot("completed-dialog-three-stars");
  // Each dialog is removed before the next is shown, otherwise it would still be in the following
  // picture. The waits outlast the last button's rise, so nothing is caught halfway.
  completed->removeSelf();
  auto pause = present(PauseDialog::construct(false));
  rt->advance(1200);
  shot("pause-dialog-with-replay");
  pause->removeSelf();
  present(PauseDialog::construct(true));
  rt->advance(1200);
  shot("pause-dialog-without-replay");
}

}  // namespace
