// The memory game's rules on the virtual clock with a seeded random source: the deck, the hidden
// pair, the taps the board takes and swallows, the remove mode's fade and swap, the sizing, the
// celebration's times and leaving in the middle of a wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Classes/Util/Overlay.h"
#include "app/fixtures/memory_fixture.h"
#include "common/comp_backbutton.h"

namespace {

using memorytest::MemoryTest;
namespace M = Classes::Memory;
namespace Overlay = Classes::Util::Overlay;
using Scenes::Memory::memory::levelOf;

// An overlay in the global list swallows taps, so this tells whether the game takes input at the
// moment.
bool blocked() { return !Overlay::global_overlays().empty(); }

TEST_F(MemoryTest, EveryDeckHoldsBaseIdsEachExactlyTwice) {
  start();
  std::set<std::string> base;
  for (const auto& id : G().themeConf["puzzles"]) base.insert(id.get<std::string>());
  ASSERT_EQ(base.size(), 60u);
  std::set<std::vector<std::string>> decks;
  // 40 seeds and three sizes make 120 deals. Decks are compared with their order, and asking for
  // more than 100 different ones leaves room for a few repeats.
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    rt->random().seed(seed);
    for (const int boxes : {6, 8, 12}) {
      const auto deck = M::deal(boxes);
      ASSERT_EQ(deck.size(), static_cast<size_t>(boxes));
      for (const auto& id : deck) {
        EXPECT_TRUE(base.count(id)) << id << " is not a base id";
        EXPECT_EQ(std::count(deck.begin(), deck.end(), id), 2) << id;
      }
      decks.insert(deck);
    }
  }
  EXPECT_GT(decks.size(), 100u) << "the seeds give different decks";
}

TEST_F(MemoryTest, LevelsTwoAndFourHideOnePairAndEndWithoutIt) {
  for (const auto& [level, shown, pairs] : {std::tuple{2, 6, 3}, std::tuple{4, 10, 5}}) {
    SCOPED_TRACE("level " + std::to_string(level));
    start();
    // The seed goes between start, which makes the runtime holding the random source, and open,
    // which deals the board. Anywhere else the deal would not be repeatable.
    rt->random().seed(static_cast<uint64_t>(level));
    open({{"level", level}});
    std::vector<M::BoxPtr> hidden;
    for (const auto& box : board().boxes())
      if (!box->isVisible()) hidden.push_back(box);
    ASSERT_EQ(hidden.size(), 2u);
    EXPECT_EQ(hidden[0]->data, hidden[1]->data) << "the hidden two are twins";
    EXPECT_EQ(static_cast<int>(board().boxes().size() - hidden.size()), shown);
    tapBox(hidden[0]);
    EXPECT_FALSE(board().firstOpen()) << "a hidden box takes no touch";
    EXPECT_EQ(playToEnd(), pairs);
    EXPECT_TRUE(game().finished());
    // matched() counts boxes, not pairs: 6 at level 2 and 10 at level 4. The game must finish
    // although two boxes stay closed.
    EXPECT_EQ(board().matched(), 2 * pairs);
    for (const auto& box : hidden) EXPECT_FLOAT_EQ(box->lid()->alpha(), 1) << "never opened";
  }
}

TEST_F(MemoryTest, TheOpenFirstBoxTappedAgainStaysTheOnlyOpenBox) {
  start();
  open({{"level", 1}});
  const auto [a, b] = mismatch();
  tapBox(a);
  rt->advance(100);
  tapBox(a);
  EXPECT_EQ(board().firstOpen(), a);
  EXPECT_FALSE(board().secondOpen());
  EXPECT_FALSE(blocked()) << "nothing is judged";
  rt->advance(800);
  // An open lid rests at x = 100 and a closed one at 0.
  EXPECT_FLOAT_EQ(a->lid()->x(), 100) << "it stays open";
  // The next box becomes the second one, so the repeated tap on the first did not use up that
  // place.
  tapBox(b);
  EXPECT_EQ(board().secondOpen(), b);
}

TEST_F(MemoryTest, AMismatchClosesBothAfterASecondAndSwallowsTapsMeanwhile) {
  start();
  rt->random().seed(3);
  open({{"level", 3}});
  const auto [a, b] = mismatch();
  tapBox(a);
  tapBox(b);
  EXPECT_EQ(a->parent()->children().back(), b) << "the box opened last is at the front";
  M::BoxPtr other;
  for (const auto& box : board().boxes())
    if (box != a && box != b) other = box;
  // The taps' frames, 400 ms and 560 ms stay just under the second of judging, and the 100 ms
  // after them cross it. The blocker and the open boxes have to go together at that point.
  rt->advance(400);
  tapBox(other);
  EXPECT_FLOAT_EQ(other->lid()->x(), 0) << "the tap during judging is swallowed";
  rt->advance(560);
  EXPECT_TRUE(blocked());
  EXPECT_FLOAT_EQ(a->lid()->x(), 100);
  EXPECT_FLOAT_EQ(b->lid()->x(), 100);
  rt->advance(100);
  EXPECT_FALSE(blocked());
  EXPECT_FALSE(board().firstOpen());
  // The lids need time to slide shut. Position, opacity and corners are all checked, since the
  // opening changes each of them and a leftover would spoil the next one.
  rt->advance(800);
  for (const auto& box : {a, b}) {
    EXPECT_FLOAT_EQ(box->lid()->x(), 0);
    EXPECT_FLOAT_EQ(box->lid()->alpha(), 1);
    EXPECT_FLOAT_EQ(box->lid()->cornerOffset(1).x, 0);
  }
  EXPECT_EQ(board().matched(), 0);
}

TEST_F(MemoryTest, LevelFiveFadesEachPairAndSwapsTwoPairsWhileFourRemain) {
  start();
  rt->random().seed(11);
  open({{"level", 5}});
  ASSERT_TRUE(board().removeMode());
  for (int match = 1; match <= 5; ++match) {
    SCOPED_TRACE("match " + std::to_string(match));
    // The slots are noted before the match because the swap rewrites cIndex, and both the moved
    // boxes and their partners are found by comparing with these values.
    std::map<M::Box*, int> before;
    for (const auto& box : board().boxes()) before[box.get()] = box->cIndex;
    const auto [a, b] = matchOne();
    // The steps sample the fade: untouched at 980 ms, part way at 1250 ms and gone at 1520 ms. The
    // board stays blocked at 1580 ms and is free at 1620 ms.
    rt->advance(980);
    EXPECT_FLOAT_EQ(a->alpha(), 1);
    rt->advance(270);
    EXPECT_GT(a->alpha(), 0.2f);
    EXPECT_LT(a->alpha(), 0.8f);
    rt->advance(270);
    EXPECT_FLOAT_EQ(b->alpha(), 0);
    rt->advance(60);  // 1580 ms
    EXPECT_TRUE(blocked());
    rt->advance(40);
    EXPECT_FALSE(blocked());
    rt->advance(950);
    std::vector<M::Box*> moved;
    for (const auto& box : board().boxes())
      if (box->cIndex != before[box.get()]) moved.push_back(box.get());
    // Matches 1 to 5 leave 10, 8, 6, 4 and 2 boxes. Two swaps need four boxes, so the fifth match
    // moves nothing.
    const int left = 12 - 2 * match;
    if (left < 4) {
      EXPECT_TRUE(moved.empty()) << "two boxes left: nothing swaps";
      continue;
    }
    ASSERT_EQ(moved.size(), 4u);
    for (auto* box : moved) {
      // cIndex counts from 1 and the vectors from 0, so a box with cIndex 1 is in slots()[0]. The
      // slot, the index and the position on screen must agree, or a later tap or swap would take
      // the wrong box.
      EXPECT_EQ(board().slots()[static_cast<size_t>(box->cIndex - 1)].get(), box);
      const auto& at = board().positions()[static_cast<size_t>(box->cIndex - 1)];
      EXPECT_FLOAT_EQ(box->x(), at.x);
      EXPECT_FLOAT_EQ(box->y(), at.y);
      // Two by two: the box now in its slot stood where this one stands now.
      int partners = 0;
      // A partner came from the slot where this box is now and went to the slot it left, such as 3
      // to 7 and 7 to 3. Four boxes moving round in a ring would give 0 here.
      for (auto* other : moved) partners += before[other] == box->cIndex && other->cIndex == before[box];
      EXPECT_EQ(partners, 1);
    }
  }
  matchOne();
  EXPECT_TRUE(game().finished());
}

TEST_F(MemoryTest, TheBoardFillsSevenTenthsOfTheHeightUnlessThatIsTooWide) {
  // The height decides here: 0.7 * 720 / 407 is about 1.24, which makes the board about 661 wide,
  // well inside 1280.
  EXPECT_FLOAT_EQ(Scenes::Memory::memory::boardScale(534, 407, 1280, 720), 0.7f * 720 / 407);
  EXPECT_FLOAT_EQ(Scenes::Memory::memory::boardScale(534, 407, 700, 700), 1) << "534 x 1.2 is wider than 630";
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{720, 720}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    start(w, h);
    open({{"level", 4}});
    const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
    const float s = board().xScale();
    EXPECT_FLOAT_EQ(s, Scenes::Memory::memory::boardScale(534, 407, W, H));
    if (w == h) EXPECT_FLOAT_EQ(s, 1);
    else EXPECT_NEAR(407 * s, 0.7f * H, 0.01f);
    EXPECT_NEAR(board().x(), (W - 534 * s) / 2, 0.01f);
    EXPECT_NEAR(board().y(), (H - 407 * s) / 2, 0.01f);
  }
}

TEST_F(MemoryTest, TheLevelParameter) {
  // Levels outside 1 to 5 go to the nearest end, so 9 gives 5 and -4 gives 1. A number with a
  // fraction or a string gives 1, while 5.0 counts as the whole number 5.
  const std::vector<std::pair<engine::Record, int>> cases{
      {engine::Record::object(), 1}, {{{"level", 3}}, 3},   {{{"level", 9}}, 5},     {{{"level", 0}}, 1},
      {{{"level", -4}}, 1},          {{{"level", 2.5}}, 1}, {{{"level", "2"}}, 1},   {{{"level", 5.0}}, 5},
  };
  for (const auto& [params, level] : cases) EXPECT_EQ(levelOf(params), level) << params.dump();
}

TEST_F(MemoryTest, TheCelebrationsTimesFromTheLastMatch) {
  start();
  open({{"level", 1}});
  while (openPairs().size() > 1) {
    matchOne();
    rt->advance(1600);
  }
  // Clearing the probe just before the last match keeps the sounds of the earlier matches out of
  // the counts below.
  probe().clear();
  matchOne();
  ASSERT_TRUE(game().finished());
  auto& bb = *G().backbutton;
  EXPECT_TRUE(bb.isLocked());
  EXPECT_TRUE(blocked());
  const auto cheers = [this] {
    int n = 0;
    for (const auto& e : probe().plays()) n += e.path.find("/English/cheer/") != std::string::npos;
    return n;
  };
  rt->advance(1980);
  EXPECT_EQ(cheers(), 0);
  rt->advance(40);
  EXPECT_EQ(cheers(), 1) << "the praise at 2000 ms";
  rt->advance(940);  // 2960
  EXPECT_FALSE(game().balloons());
  rt->advance(60);
  ASSERT_TRUE(game().balloons());
  EXPECT_EQ(game().balloons()->parent(), scenes().stageLayer()) << "above the scene";
  // t is the time since the last match: 1980 + 40 + 940 + 60 = 3020. The steps are at most 500 ms
  // and the last is cut to 460, so the loop ends exactly at 8980, just before the release.
  for (double t = 3020; t < 8980;) {
    const double step = std::min(500.0, 8980 - t);
    rt->advance(step);
    t += step;
    EXPECT_TRUE(blocked()) << "blocked without a break, at " << t;
  }
  EXPECT_TRUE(bb.isLocked());
  EXPECT_FALSE(game().nextButton());
  rt->advance(60);
  EXPECT_FALSE(bb.isLocked());
  EXPECT_FALSE(blocked());
  ASSERT_TRUE(game().nextButton());
  EXPECT_EQ(played("bubble-pop"), 1);
}

TEST_F(MemoryTest, LeavingByTheBackKeyDuringARemoveWaitLeavesTheSwapUndone) {
  start();
  open({{"level", 5}});
  std::map<M::Box*, int> before;
  for (const auto& box : board().boxes()) before[box.get()] = box->cIndex;
  // This pointer keeps the board and its boxes alive after the scene has gone. Without it the loop
  // at the end and the raw pointers in the map would have nothing valid to read.
  auto keep = game().board();
  matchOne();
  // At 500 ms the pair has not begun to fade and the swap is still to come. The 2500 ms after
  // leaving go well past its time, so a wait that outlived the scene would show as a changed slot.
  rt->advance(500);
  backKey();
  settle();
  ASSERT_EQ(scene(), "Scenes.landing");
  rt->advance(2500);
  for (const auto& box : keep->boxes()) EXPECT_EQ(box->cIndex, before[box.get()]);
  EXPECT_FALSE(blocked());
}

}  // namespace

namespace {

// Screenshots for a reader: level 1 at its start, level 4 with a lid lifting beside the hidden
// pair's gap, and the celebration with its balloons and its next button.
TEST_F(MemoryTest, Screenshots) {
  start(1280, 720);
  rt->random().seed(7);
  open({{"level", 1}});
  rt->advance(200);
  shot("level1-start");

  start(1280, 720);
  rt->random().seed(7);
  open({{"level", 4}});
  M::BoxPtr beside;
  for (const auto& hidden : board().boxes()) {
    if (hidden->isVisible()) continue;
    for (const auto& box : board().boxes()) {
      // The numbers become zero-based for the grid of four columns: 5 is row 1, column 1, and its
      // neighbours include 6 and 9. The row has to be compared too, because 3 and 4 follow each
      // other but lie in different rows.
      const int a = hidden->cIndex - 1, b = box->cIndex - 1;
      const bool sameRow = a / 4 == b / 4 && std::abs(a % 4 - b % 4) == 1;
      const bool sameColumn = a % 4 == b % 4 && std::abs(a / 4 - b / 4) == 1;
      if (box->isVisible() && (sameRow || sameColumn)) beside = box;
    }
  }
  ASSERT_TRUE(beside);
  tapBox(beside);
  rt->advance(120);
  EXPECT_LT(beside->lid()->cornerOffset(1).x, -3) << "the corners are displaced while it lifts";
  EXPECT_GT(beside->lid()->alpha(), 0.5f) << "and it still shows";
  shot("level4-lid-opening");

  start(1280, 720);
  open({{"level", 1}});
  while (!game().finished()) {
    matchOne();
    // No time passes after the last match, so the 4200 ms below count from it. They fall between
    // the balloons at about 3000 ms and the next button at about 9000 ms.
    rt->advance(game().finished() ? 0 : 1600);
  }
  rt->advance(4200);
  shot("celebration-balloons");
  rt->advance(5900);
  ASSERT_TRUE(game().nextButton());
  shot("celebration-next");
}

}  // namespace
