// The picture puzzle end to end, as a child plays it, on the real app and its real content: from
// the home screen into the menu, a puzzle solved by dragging every piece (a wrong drop first),
// the celebration, the next puzzle through the transition route, back to the menu on the page of
// the puzzle played, the hard difficulty picked and a hard puzzle solved; and the daily spin wheel
// on an injected clock. Screenshots of each stage go under the build folder's test output.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/Puzzle/PuzzleBoard.h"
#include "Classes/Puzzle/puzzle_list.h"
#include "Classes/Util/Director.h"
#include "Scenes/Puzzle/main-menu.h"
#include "Scenes/Puzzle/scene-puzzle-pieces.h"
#include "Scenes/Puzzle/scene-settings.h"
#include "Scenes/SpinWheel/daily_spin.h"
#include "Scenes/landing.h"
#include "app/fixtures/puzzle_fixture.h"
#include "app/fixtures/theme_lists.h"
#include "comp_diff_settings.h"
#include "common/comp_backbutton.h"
#include "common/comp_sound-control.h"

namespace {

namespace fs = std::filesystem;
using Menu = Scenes::Puzzle::main_menu::MainMenuScene;
using Play = Scenes::Puzzle::scene_puzzle_pieces::PuzzlePiecesScene;
using Settings = Scenes::Puzzle::scene_settings::SettingsScene;
using Wheel = Scenes::SpinWheel::daily_spin::DailySpinScene;
using Scenes::Puzzle::main_menu::kName;
constexpr const char* kPlay = Scenes::Puzzle::scene_puzzle_pieces::kName;

class PuzzleWalk : public puzzletest::PuzzleTest {
 protected:
  Menu& menu() { return current<Menu>(); }
  Play& play() { return current<Play>(); }
  Classes::Puzzle::PuzzleBoard& board() { return *play().board(); }

  void openMenuFromHome() {
    ASSERT_EQ(scene(), Scenes::landing::kName);
    tap(current<Scenes::landing::LandingScene>().cards()[0]);
    settle();
    ASSERT_EQ(scene(), kName);
  }

  void openWheelFromMenu() {
    ASSERT_TRUE(menu().spinButton());
    tap(menu().spinButton());
    settle();
    ASSERT_EQ(scene(), Scenes::SpinWheel::daily_spin::kName);
  }

  // A tile takes taps on its thumbnail (its square only sizes it).
  void tapTile(size_t i) { tap(menu().tiles()[i]->children().back()); }

  // Lets the opening run and the pieces fly to their start points.
  void waitForPieces() { rt->advance(2000); }

  // Drags every piece that is still waiting onto its home, in layout order; `shotAtHalf` names a
  // screenshot taken once half of them are placed.
  void solve(const std::string& shotAtHalf = "") {
    const auto pieces = board().pieces();
    const size_t half = pieces.size() / 2;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (pieces[i]->placed) continue;
      const auto from = board().grabPoint(pieces[i]->name()), to = board().dropPoint(pieces[i]->name());
      ASSERT_TRUE(from && to) << "piece " << pieces[i]->name() << " cannot be reached";
      drag(from->x, from->y, to->x, to->y);
      EXPECT_TRUE(pieces[i]->placed) << "piece " << pieces[i]->name();
      if (i + 1 == half && !shotAtHalf.empty()) shot(shotAtHalf);
    }
  }

  // The sound files played since the probe was last cleared, by file stem.
  std::vector<std::string> heard(int channel) {
    std::vector<std::string> out;
    for (const auto& e : probe().playsOn(channel)) out.push_back(fs::path(e.path).stem().string());
    return out;
  }
};

TEST_F(PuzzleWalk, AChildSolvesAnEasyAndAHardPuzzleAndMovesOn) {
  startApp();
  openMenuFromHome();
  rt->advance(300);
  shot("walk-menu");

  // A swipe to page 2 and a tap on its first tile, the 11th puzzle.
  drag(600, 250, 300, 250);
  rt->advance(600);
  ASSERT_EQ(menu().slider()->currentPage(), 2);
  tapTile(10);
  settle();
  ASSERT_EQ(scene(), kPlay);
  EXPECT_EQ(play().currentId(), apptest::kPuzzles[10]);
  EXPECT_EQ(play().currentIndex(), 11);
  waitForPieces();
  shot("walk-easy-start");

  // A wrong drop: the piece goes back to its start point with "wrong".
  auto first = board().pieces().front();
  const float startX = first->x(), startY = first->y();
  auto from = board().grabPoint(first->name());
  ASSERT_TRUE(from);
  probe().clear();
  drag(from->x, from->y, from->x + 40, from->y - 30);
  EXPECT_EQ(played("wrong"), 1);
  rt->advance(800);
  EXPECT_FLOAT_EQ(first->x(), startX);
  EXPECT_FLOAT_EQ(first->y(), startY);

  // A near drop: let go 30 design units short of home, and the piece is placed exactly.
  from = board().grabPoint(first->name());
  auto to = board().dropPoint(first->name());
  ASSERT_TRUE(from && to);
  const float shortBy = 30 / board().dragFactor();
  drag(from->x, from->y, to->x - shortBy, to->y - shortBy);
  EXPECT_TRUE(first->placed);
  EXPECT_FLOAT_EQ(first->x(), first->end_x);
  EXPECT_FLOAT_EQ(first->y(), first->end_y);
  EXPECT_EQ(played("wood-click"), 1);

  // The rest, then the celebration's timeline.
  probe().clear();
  solve("walk-easy-half");
  ASSERT_TRUE(play().completed());
  EXPECT_EQ(board().remaining(), 0);
  rt->advance(450);
  const auto sequence = heard(common::comp_sound_control::kSequenceChannel);
  ASSERT_FALSE(sequence.empty()) << "the cheer at 400 ms";
  rt->advance(2500);  // the cheer's length, then the applause
  const auto praise = heard(common::comp_sound_control::kSequenceChannel);
  ASSERT_EQ(praise.size(), 2u);
  EXPECT_EQ(praise[1], "aplauz-2sec") << "applause after the cheer";
  EXPECT_FALSE(scenes().stageLayer()->children().empty()) << "balloons from 1400 ms";
  shot("walk-celebration");
  rt->advance(3700);  // past 6500 ms: the spoken name and the caption
  EXPECT_TRUE(board().caption());
  const auto named = heard(common::comp_sound_control::kSequenceChannel);
  EXPECT_NE(std::find(named.begin(), named.end(), apptest::kPuzzles[10]), named.end()) << "the vehicle's name";
  EXPECT_FALSE(play().nextButton()) << "input is blocked until 8000 ms";
  rt->advance(1700);
  ASSERT_TRUE(play().nextButton());
  EXPECT_FALSE(G().backbutton->isLocked());
  shot("walk-finished");

  // Next: the plain transition (no interstitial here) builds the play scene anew for puzzle 12.
  tap(play().nextButton());
  for (int i = 0; i < 4 && !(scene() == kPlay && play().currentIndex() == 12); ++i) settle();
  ASSERT_EQ(scene(), kPlay);
  EXPECT_EQ(play().currentIndex(), 12);
  EXPECT_EQ(play().currentId(), apptest::kPuzzles[11]);

  // Its back button returns to the menu on the page of puzzle 12.
  waitForPieces();
  tap(play().backButton());
  settle();
  ASSERT_EQ(scene(), kName);
  EXPECT_EQ(menu().slider()->currentPage(), 2);

  // The grown-up picks "hard"; the menu opens on page 1 again.
  tap(menu().settingsButton());
  settle();
  ASSERT_EQ(scene(), Scenes::Puzzle::scene_settings::kName);
  tap(current<Settings>().panel()->hardBox()->touchArea());
  EXPECT_EQ(G().dificulty, "hard");
  EXPECT_EQ(pref("dificulty"), engine::Record("hard"));
  rt->advance(300);
  shot("walk-difficulty");
  tap(current<Settings>().closeButton());
  settle();
  ASSERT_EQ(scene(), kName);
  EXPECT_EQ(menu().slider()->currentPage(), 1);

  // A hard puzzle: one colour for every piece, solved the same way.
  tapTile(0);
  settle();
  ASSERT_EQ(scene(), kPlay);
  ASSERT_TRUE(board().boardColor()) << "the hard board";
  waitForPieces();
  shot("walk-hard-start");
  solve();
  EXPECT_TRUE(play().completed());
  rt->advance(8100);
  backKey();
  settle();
  ASSERT_EQ(scene(), kName);
  EXPECT_EQ(menu().slider()->currentPage(), 1);
}

TEST_F(PuzzleWalk, TheSpinWheelWinsOnePuzzleEveryTwelveHours) {
  startApp();
  openMenuFromHome();
  openWheelFromMenu();
  rt->advance(300);
  shot("walk-spin-wheel");
  const int64_t turnedAt = clock;
  tap(current<Wheel>().hub());
  rt->advance(500 + 6000 + 100);
  const std::string won = current<Wheel>().wonId();
  ASSERT_FALSE(won.empty());
  rt->advance(1500);
  shot("walk-spin-prize");
  rt->advance(1000);
  settle();
  ASSERT_EQ(scene(), kPlay);
  EXPECT_EQ(play().currentId(), won);
  EXPECT_EQ(play().currentIndex(), 61);

  // The prize stays the child's: a restart lists it after the theme's puzzles.
  startApp();
  EXPECT_EQ(Classes::Puzzle::puzzle_list().back(), won);
  EXPECT_EQ(Classes::Puzzle::puzzle_list().size(), 61u);

  // Within twelve hours the wheel is dimmed and the hub does nothing; one second later it turns.
  for (const auto& [after, turns] : std::vector<std::pair<int64_t, bool>>{{43200, false}, {43201, true}}) {
    SCOPED_TRACE(after);
    clock = turnedAt + after;
    startApp();
    openMenuFromHome();
    openWheelFromMenu();
    EXPECT_EQ(current<Wheel>().state() == Wheel::State::Ready, turns);
    tap(current<Wheel>().hub());
    rt->advance(600);
    EXPECT_EQ(current<Wheel>().state() == Wheel::State::Turning, turns);
  }
}

}  // namespace
