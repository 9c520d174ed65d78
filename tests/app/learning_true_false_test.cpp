// The true/false game: a child plays its twenty statements from the home screen (wrong presses
// on the way), the praise 810 ms after the last answer, the celebration and the replay; the truth
// rule and its odds; the shake and pulse guards; taps during the waits.
#include "Scenes/Games/scene-game-true-false.h"

#include <gtest/gtest.h>

#include <set>

#include "Classes/Puzzle/PuzzleLayout.h"
#include "app/fixtures/learning_fixture.h"

namespace {

using Scenes::Games::true_false::kName;
using Scenes::Games::true_false::TrueFalseScene;
using learningtest::kSequence;
using learningtest::LearningTest;
namespace TF = Classes::Games::TrueFalse;

// The button helpers look at the statement in play on each call, so one test body can answer true
// and false statements alike. A button that must outlive the statement, or be compared later, has
// to be kept in a variable.
class TrueFalseGame : public LearningTest {
 protected:
  TrueFalseScene& game() { return current<TrueFalseScene>(); }
  engine::SheetImagePtr rightButton() { return game().statement()->isTrue() ? game().statement()->trueButton : game().statement()->falseButton; }
  engine::SheetImagePtr wrongButton() { return game().statement()->isTrue() ? game().statement()->falseButton : game().statement()->trueButton; }
};

TEST_F(TrueFalseGame, AChildAnswersTwentyStatementsAndReplays) {
  start();
  std::set<std::string> pictures;
  const std::string errors = errorsDuring([&] {
    openFromHome(6);
    ASSERT_EQ(scene(), kName);
    EXPECT_FALSE(blocked()) << "the first statement comes at once";
    EXPECT_NEAR(game().bar()->y(), 30, 1e-3);
    for (int n = 1; n <= 20; ++n) {
      SCOPED_TRACE("statement " + std::to_string(n));
      rt->advance(1300);  // both buttons have risen
      auto st = game().statement();
      ASSERT_TRUE(st && st->image) << "the picture is there";
      pictures.insert(st->picture);
      // Statements 1, 6, 11 and 16 get a wrong press first. The count has to stay at n - 1 through
      // it, or the checks after the right press would be one too high.
      if (n % 5 == 1) {
        const size_t before = mark();
        auto wrong = wrongButton();
        tap(wrong);
        tap(wrong);
        EXPECT_EQ(playedSince(before, "no"), 1) << "a press during the shake does nothing";
        EXPECT_EQ(game().count(), n - 1);
        rt->advance(1000);
        // The buttons mirror each other around the middle: the true button rests at -0.9375 * 102
        // = -95.625 and the false one at +95.625.
        EXPECT_NEAR(wrong->x(), (wrong == st->trueButton ? -1 : 1) * 0.9375f * 102, 0.01) << "back home";
      }
      const size_t before = mark();
      tap(rightButton());
      EXPECT_EQ(game().count(), n);
      EXPECT_EQ(playedSince(before, "button"), 1) << "correct-answer";
      EXPECT_EQ(playedSince(before, "star"), 1);
      tap(rightButton());
      EXPECT_EQ(game().count(), n) << "the blocker swallows a second press";
      // After the twentieth answer no time may pass here, because the praise below is timed from
      // that answer.
      if (n < 20) {
        rt->advance(815);
        EXPECT_NE(game().statement(), st) << "the next statement 815 ms after the answer";
      }
    }
    EXPECT_TRUE(game().bar()->full);
    const size_t beforeEnd = mark();
    // The two steps bracket the praise: 740 ms and two frames stay below 810 ms, and 100 ms more
    // goes past it.
    rt->advance(740);  // two frames of the taps already went by
    EXPECT_TRUE(onChannel(kSequence, beforeEnd).empty());
    rt->advance(100);
    EXPECT_EQ(onChannel(kSequence, beforeEnd).size(), 1u) << "the praise 810 ms after the last answer";
    rt->advance(1000);
    ASSERT_TRUE(game().celebration());
    rt->advance(7500);
    ASSERT_TRUE(game().replayButton());
    rt->advance(1000);
    tap(game().replayButton());
    // The replayed scene has the same name as the finished one, so only the count falling from 20
    // to 0 shows that a new game has begun.
    ASSERT_TRUE(runUntil([&] { return scene() == kName && game().count() == 0; }, 200));
  });
  EXPECT_EQ(errors, "");
  EXPECT_EQ(pictures.size(), 20u) << "no picture twice in a game";
}

TEST_F(TrueFalseGame, TruthRuleAndItsOdds) {
  start();
  open(kName);
  const std::vector<std::string> list = game().list();
  ASSERT_EQ(list.size(), 60u);
  int trues = 0, drawnOwn = 0;
  constexpr int kRuns = 3000;
  for (int i = 0; i < kRuns; ++i) {
    // The index counts from 1, so i = 0 passes 1 and gets list[0]. With 3000 runs over 60 names
    // each picture comes up 50 times.
    auto st = TF::TrueFalse::construct(list, static_cast<size_t>(i % 60) + 1);
    EXPECT_EQ(st->picture, list[static_cast<size_t>(i % 60)]);
    EXPECT_EQ(st->isTrue(), st->shown == st->picture);
    trues += st->isTrue();
    drawnOwn += st->isTrue() && st->shown == list[static_cast<size_t>(i % 60)];
  }
  // A share of 0.6 is true outright, and the other 0.4 still hits the picture's own name once in
  // 60 draws, together about 0.607. That is some 1820 of 3000 runs, and the tolerance allows 90
  // either way.
  EXPECT_NEAR(trues / static_cast<double>(kRuns), 0.6 + 0.4 / 60, 0.03);
  // The true button is right on a true statement, also when the drawn name landed on its picture.
  rt->advance(1300);
  auto st = game().statement();
  // Truth is the comparison of these two names, so setting them equal makes the statement true
  // whatever was drawn.
  st->shown = st->picture;
  tap(st->trueButton);
  EXPECT_EQ(game().count(), 1);
}

TEST_F(TrueFalseGame, PictureSizeFromItsLayoutAndThePulseGuard) {
  start();
  open(kName);
  auto st = game().statement();
  const auto size = Classes::Puzzle::solutionSize(st->picture);
  ASSERT_TRUE(size && st->image);
  // The image is a quarter of the layout's width before scaling. A layout 800 wide gives an image
  // of 200, and the picture scale brings that to 160, a fifth.
  EXPECT_FLOAT_EQ(st->image->width(), size->first * 0.25f);
  EXPECT_NEAR(st->image->width() * TF::kPictureScale, size->first * 0.2f, 0.01) << "a fifth of the design space";
  rt->advance(500);
  EXPECT_TRUE(st->pulsing) << "the picture pulses once it has arrived";
  const size_t before = mark();
  tap(st->image);
  rt->step();
  EXPECT_EQ(playedSince(before, st->shown), 0) << "a tap during the pulse does nothing";
  // Once the flag has dropped, the same tap has to start a new pulse, which shows that the guard
  // only holds while the pulse runs.
  rt->advance(1700);
  EXPECT_FALSE(st->pulsing);
  tap(st->image);
  rt->step();
  EXPECT_TRUE(st->pulsing);
}

}  // namespace
