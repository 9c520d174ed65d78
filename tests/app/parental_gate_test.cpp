// The parental gate: its questions over many seeds, the wrong-answer lock, and every way out,
// alone and two at once, always leaving the owner's back-key handler on top.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "app/fixtures/puzzle_fixture.h"
#include "common/comp_backbutton.h"
#include "common/comp_parental-gate.h"

using common::comp_parental_gate::ParentalGate;
using common::comp_parental_gate::ParentalGatePtr;

namespace {

// The fixture starts the app at 1280x720 and keeps three counters that the tests compare:
// completions, cancels and runs of the owner's back-key handler. open() does not set them back to
// zero, so a test that opens several gates has to do that itself before each one.
class ParentalGateTest : public puzzletest::PuzzleTest {
 protected:
  void SetUp() override {
    PuzzleTest::SetUp();
    startApp("en", 1280, 720);
    settle();
  }

  // The owner's handler, then the gate over the home screen, its events counted.
  ParentalGatePtr open() {
    // The stack is emptied first so that the owner's handler is the only entry below the gate's.
    // The tests rely on this when they expect 2 entries while the gate is up and 1 after it has
    // left.
    G().backbutton->reset();
    G().backbutton->push([this] { ++ownerBacks; });
    auto gate = ParentalGate::construct(scenes().currentScene()->view());
    // The comma expression counts the event and then gives false as the listener's result.
    gate->addEventListener("onComplete", [this](const engine::Record&) { return ++completes, false; });
    gate->addEventListener("onCancel", [this](const engine::Record&) { return ++cancels, false; });
    return gate;
  }
  // Gives the index of the button that shows the value, or 4 when none does. tapAnswer uses the
  // index unchecked, so callers pass a value that is among the gate's answers.
  size_t buttonWith(const ParentalGate& gate, int value) {
    for (size_t i = 0; i < 4; ++i)
      if (gate.buttons()[i].value == value) return i;
    return 4;
  }
  void tapAnswer(const ParentalGate& gate, size_t i) { tap(gate.buttons()[i].group); }
  void tapRight(const ParentalGate& gate) {
    tapAnswer(gate, buttonWith(gate, gate.question().a * gate.question().b));
  }
  // The four answers differ, so at most one of the first two is right. With 6 x 6 and answers[0]
  // equal to 36 it taps answers[1]; otherwise answers[0] is already a wrong one.
  void tapWrong(const ParentalGate& gate) {
    tapAnswer(gate, buttonWith(gate, gate.question().answers[0] == gate.question().a * gate.question().b
                                         ? gate.question().answers[1]
                                         : gate.question().answers[0]));
  }
  // A seed whose first question is a x b.
  uint64_t seedFor(int a, int b) {
    // Each try reseeds the runtime's source and draws once, which leaves the source already
    // advanced. The caller must seed it again with the result before opening a gate. 0 is not
    // among the tried seeds, so it can stand for "none found".
    for (uint64_t s = 1; s < 20000; ++s) {
      rt->random().seed(s);
      const auto q = common::comp_parental_gate::drawQuestion();
      if (q.a == a && q.b == b) return s;
    }
    return 0;
  }

  int completes = 0, cancels = 0, ownerBacks = 0;
};

TEST_F(ParentalGateTest, QuestionsOverManySeedsKeepTheirFactorsAndFourDifferentAnswers) {
  std::set<size_t> rightPlaces;
  std::set<std::pair<int, int>> questions;
  for (uint64_t seed = 1; seed <= 2000; ++seed) {
    rt->random().seed(seed);
    const auto q = common::comp_parental_gate::drawQuestion();
    ASSERT_GE(q.a, 4);
    ASSERT_LE(q.a, q.b);
    ASSERT_LE(q.b, 9);
    questions.insert({q.a, q.b});
    // Values are compared here, not factor pairs: 4 x 9 and 6 x 6 are both 36, so two different
    // pairs could still put the same number on two buttons.
    std::set<int> distinct(q.answers.begin(), q.answers.end());
    ASSERT_EQ(distinct.size(), 4u) << "seed " << seed;
    int right = 0;
    for (size_t i = 0; i < 4; ++i) {
      const int v = q.answers[i];
      if (v == q.a * q.b) {
        ++right;
        rightPlaces.insert(i);
      }
      // Every answer is a product of two factors from 4 to 9.
      bool product = false;
      for (int x = 4; x <= 9; ++x)
        for (int y = x; y <= 9; ++y) product = product || x * y == v;
      ASSERT_TRUE(product) << v;
    }
    ASSERT_EQ(right, 1) << "seed " << seed;
  }
  EXPECT_EQ(rightPlaces.size(), 4u) << "the right answer stands on every button over the run";
  // With a <= b there are 6 pairs for a = 4, then 5, 4, 3 and 2, and 1 for a = 9: 21 in all.
  EXPECT_EQ(questions.size(), 21u) << "every pair 4 <= a <= b <= 9 is asked";
  EXPECT_TRUE(questions.count({9, 9}));
}

TEST_F(ParentalGateTest, TheGateDrawsFromTheRuntimesSourceWithoutReseedingIt) {
  rt->random().seed(77);
  const auto expected = common::comp_parental_gate::drawQuestion();
  // Seeding again rewinds the source to where the expected question was drawn. The gate matches it
  // only if nothing reseeds the source or draws from it before the gate's own question.
  rt->random().seed(77);
  auto gate = open();
  EXPECT_EQ(gate->question().a, expected.a);
  EXPECT_EQ(gate->question().b, expected.b);
  EXPECT_EQ(gate->question().answers, expected.answers);
  EXPECT_EQ(gate->questionText()->text(), std::to_string(expected.a) + " x " + std::to_string(expected.b) + " =");
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(gate->buttons()[i].number->text(), std::to_string(expected.answers[i]));
}

TEST_F(ParentalGateTest, AWrongTapLocksEveryAnswerFor600MsThenANewQuestionHasEveryMarkHidden) {
  auto gate = open();
  // Taken before the tap, so the later waits aim at fixed moments whatever time the steps between
  // have used: 560 ms is still inside the 600 ms lock, 620 ms is just past it.
  const double start = rt->now();
  const auto first = gate->question();
  tapWrong(*gate);
  // The button is found by its visible mark, since tapWrong does not tell which one it tapped; 4
  // means that no mark shows.
  const size_t wrong = [&] {
    for (size_t i = 0; i < 4; ++i)
      if (gate->buttons()[i].errorMark->isVisible()) return i;
    return size_t{4};
  }();
  ASSERT_LT(wrong, 4u) << "the tapped button's error mark shows";
  EXPECT_TRUE(gate->answerLocked());
  rt->advance(100);
  const float fading = gate->buttons()[wrong].errorMark->alpha();
  EXPECT_GT(fading, 0.2f);
  EXPECT_LT(fading, 0.8f) << "the mark fades in over 200 ms";
  shot("parental-gate-error-mark");

  // The right answer, while locked, does nothing.
  tapRight(*gate);
  rt->advance(start + 560 - rt->now());
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(gate->answerLocked());
  EXPECT_EQ(scene(), "Scenes.landing") << "taps on the panel stay on the gate";

  rt->advance(start + 620 - rt->now());
  EXPECT_FALSE(gate->answerLocked());
  for (const auto& b : gate->buttons()) EXPECT_FALSE(b.errorMark->isVisible());
  EXPECT_NE(gate->question().answers, first.answers);
  // tapRight reads the gate's question at the time of the call, so this answers the new question
  // and not the first one.
  tapRight(*gate);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(cancels, 0);
}

TEST_F(ParentalGateTest, ThirtySixIsRightForFourTimesNineAndForSixTimesSix) {
  for (const auto& [a, b] : {std::pair{4, 9}, std::pair{6, 6}}) {
    const uint64_t seed = seedFor(a, b);
    ASSERT_NE(seed, 0u);
    rt->random().seed(seed);
    completes = 0;
    auto gate = open();
    ASSERT_EQ(gate->question().a * gate->question().b, 36);
    tapAnswer(*gate, buttonWith(*gate, 36));
    EXPECT_EQ(completes, 1) << a << " x " << b;
    // clear() takes the gate's contents away but leaves its group in the scene, so removeSelf()
    // has to follow before the next gate opens.
    gate->clear();
    gate->removeSelf();
  }
}

TEST_F(ParentalGateTest, EveryWayOutAloneOrTwoAtOnceSendsOneEventAndLeavesTheOwnersHandlerOnTop) {
  using Way = std::function<void(ParentalGate&)>;
  const Way right = [this](ParentalGate& g) { tapRight(g); };
  const Way close = [this](ParentalGate& g) { tap(g.closeButton()); };
  // A lift on the darkened layer, clear of the panel.
  const Way layer = [this](ParentalGate&) {
    input().tap(820, 300);
    rt->step();
  };
  const Way back = [this](ParentalGate&) { backKey(); };
  struct Case {
    const char* name;
    std::vector<Way> ways;
    int completes, cancels;
    int ownerBacks = 0;  // a back press after the gate has left reaches the owner's handler
  };
  const Case cases[] = {
      {"right answer", {right}, 1, 0},
      {"close button", {close}, 0, 1},
      {"darkened layer", {layer}, 0, 1},
      {"back key", {back}, 0, 1},
      {"close, then back within 50 ms", {close, back}, 0, 1},
      {"layer, then the right answer", {layer, right}, 0, 1},
      {"back, then close", {back, close}, 0, 1},
      {"right answer, then back", {right, back}, 1, 0, 1},
      {"close, then the layer", {close, layer}, 0, 1},
      {"layer, then close", {layer, close}, 0, 1},
  };
  for (const auto& c : cases) {
    completes = cancels = ownerBacks = 0;
    auto gate = open();
    ASSERT_EQ(G().backbutton->size(), 2u);
    // No time is advanced between the ways here. In "layer, then the right answer" the answer is
    // tapped before the layer's delayed cancel is due, and still the case expects 0 completions
    // and 1 cancel.
    for (const auto& way : c.ways) way(*gate);
    rt->advance(700);  // past every delayed cancel and the back key's 500 ms swallow
    EXPECT_EQ(completes, c.completes) << c.name;
    EXPECT_EQ(cancels, c.cancels) << c.name;
    EXPECT_TRUE(gate->hasLeft()) << c.name;
    EXPECT_EQ(ownerBacks, c.ownerBacks) << c.name;
    gate->clear();
    gate->removeSelf();
    // In "right answer, then back" the gate's handler goes first and the press then runs the
    // owner's, which leaves the stack too: 2 entries, then 1, then 0. In the other cases the
    // owner's entry must still be there for one more press.
    if (c.ownerBacks == 0) {
      EXPECT_EQ(G().backbutton->size(), 1u) << c.name << ": the gate's handler left the stack once";
      backKey();
      EXPECT_EQ(ownerBacks, 1) << c.name << ": the owner's handler runs on the next back press";
    } else {
      EXPECT_EQ(G().backbutton->size(), 0u) << c.name;
    }
    EXPECT_EQ(completes + cancels, 1) << c.name;
    // Outlasts the 500 ms in which further back presses are swallowed, so the press above cannot
    // cost the next case its own.
    rt->advance(600);
  }
}

TEST_F(ParentalGateTest, OnTheDarkenedLayerOnlyTheLiftIsTheGatesAFingerGoingDownAndATapPassBeneath) {
  // Inserted before the gate opens, so it lies under the darkened layer. It is fully transparent,
  // and setHitTestable lets it receive touches all the same.
  auto beneath = scenes().currentScene()->view()->insert(engine::Rect::create(40, 40));
  beneath->setPosition(820, 300);  // clear of the panel
  beneath->setAlpha(0);
  beneath->setHitTestable(true);
  std::vector<std::string> heard;
  beneath->addTouchListener([&heard](const engine::TouchEvent& e) { return heard.push_back(e.phase), true; });
  beneath->addTapListener([&heard](const engine::TapEvent&) { return heard.push_back("tap"), true; });
  auto gate = open();
  const double lift = rt->now();
  input().tap(820, 300);
  // No "ended" is in the list: the layer keeps the lift for itself, while the finger going down
  // and the tap reach the object below.
  EXPECT_EQ(heard, (std::vector<std::string>{"began", "tap"}));
  EXPECT_EQ(cancels, 0);
  rt->advance(lift + 90 - rt->now());
  EXPECT_EQ(cancels, 0) << "the layer cancels 100 ms after the lift";
  rt->advance(lift + 120 - rt->now());
  EXPECT_EQ(cancels, 1);
}

TEST_F(ParentalGateTest, ClearRemovesEverythingButTheGateGroup) {
  auto gate = open();
  // The pointers are collected before clear(), so the parts can still be asked whether they were
  // removed.
  auto parts = std::vector<engine::DisplayObjectPtr>{gate->layer(), gate->lock(), gate->closeButton(),
                                                     gate->questionText(), gate->panel()};
  gate->clear();
  for (const auto& p : parts) EXPECT_TRUE(p->isRemoved());
  EXPECT_FALSE(gate->isRemoved());
  EXPECT_EQ(gate->numChildren(), 0u);
}

}  // namespace
