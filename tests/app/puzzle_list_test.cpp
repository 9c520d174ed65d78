// The puzzle order (theme puzzles, then the spin vehicles won) and the layout reader.
#include <gtest/gtest.h>

#include "Classes/Puzzle/PuzzleLayout.h"
#include "Classes/Puzzle/puzzle_list.h"
#include "app/fixtures/app_fixture.h"
#include "globals.h"

namespace {

using Classes::Puzzle::loadLayout;
using Classes::Puzzle::puzzle_list;
using Strings = std::vector<std::string>;

// These tests run against the shell's small theme: three base puzzles and two spin vehicles, which
// the expected lists and counts below depend on. Preferences are saved after startApp(), while
// layout files are written before it.
class PuzzleList : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    writeShell();  // puzzles tricycle, airplane, car; spin airplane_v2, car_v2
  }
};

TEST_F(PuzzleList, WonSpinVehiclesFollowTheThemeListInTheOrderWon) {
  startApp();
  EXPECT_EQ(puzzle_list(), (Strings{"tricycle", "airplane", "car"})) << "nothing saved counts as none";
  // Saved in the opposite order to the theme's spin list, so the result shows that the order of
  // winning decides and not the theme's order.
  savePref("spin_puzzles", engine::Record::array({"car_v2", "airplane_v2"}));
  EXPECT_EQ(puzzle_list(), (Strings{"tricycle", "airplane", "car", "car_v2", "airplane_v2"}));
}

TEST_F(PuzzleList, SavedIdsTheThemeDoesNotNameAreSkipped) {
  startApp();
  // A damaged or hostile preference: unknown ids, a path, a base id, a repeat and a number.
  savePref("spin_puzzles",
           engine::Record::array({"car_v2", "../../etc", "tricycle", "car_v2", 7, "unknown_v2", "airplane_v2"}));
  // Of the seven entries two remain: the path and unknown_v2 are not in the theme, tricycle is a
  // base puzzle and not a spin vehicle, the second car_v2 is a repeat and 7 is no string.
  EXPECT_EQ(Classes::Puzzle::wonSpinPuzzles(), (Strings{"car_v2", "airplane_v2"}));
  EXPECT_FALSE(can_show_spin()) << "both theme spin vehicles are won";
  savePref("spin_puzzles", engine::Record::array({"x_v2", "y_v2", "car_v2", "car_v2"}));
  // Four entries are saved but only car_v2 counts, and once, so 2 - 1 = 1 is left. Subtracting the
  // raw list length would go below zero.
  EXPECT_EQ(spin_puzzles_left(), 1) << "unknown and repeated ids win nothing";
  savePref("spin_puzzles", "car_v2");
  EXPECT_TRUE(Classes::Puzzle::wonSpinPuzzles().empty()) << "not a list";
  // Being listed does not depend on being won: the saved preference yields no wins at this point,
  // yet car_v2 is still accepted.
  EXPECT_TRUE(Classes::Puzzle::isListedPuzzle("car_v2"));
  EXPECT_FALSE(Classes::Puzzle::isListedPuzzle("motorboat"));
}

TEST_F(PuzzleList, PositionsMapToPagesOfTen) {
  // Positions count from 1, so 10 closes page 1 and 11 opens page 2, just as 60 and 61 part pages
  // 6 and 7. Zero and -5 fall back to page 1.
  for (auto [position, page] : std::vector<std::pair<int, int>>{{1, 1}, {10, 1}, {11, 2}, {60, 6}, {61, 7}, {0, 1}, {-5, 1}})
    EXPECT_EQ(Classes::Puzzle::pageOfPosition(position), page) << position;
}

TEST_F(PuzzleList, LayoutValuesAreReadAsNumbersAndBadModulesAreRefused) {
  writeRes("Assets/Cars/Puzzles/kite/kite.json", R"([
    {"name": "Solution", "x": "464", "y": "374", "w": "1120", "h": "788"},
    {"name": "Shadow", "x": "464", "y": "374", "w": "1120", "h": "788"},
    {"name": "2", "sx": "-12", "sy": "95", "x": "837", "y": "374", "w": "513", "h": "438"},
    {"name": "1", "x": "464", "y": "694", "w": "401", "h": "298"}])");
  // Each entry carries one defect: no Shadow entry, a fractional x, a piece name with a path in
  // it, sx without sy, or an object in place of the list. The key serves as both folder and file
  // name.
  const std::map<std::string, std::string> bad = {
      {"nosilhouette", R"([{"name": "Solution", "x": "1", "y": "1", "w": "2", "h": "2"}])"},
      {"fraction", R"([{"name": "Solution", "x": "1.5", "y": "1", "w": "2", "h": "2"},
                       {"name": "Shadow", "x": "1", "y": "1", "w": "2", "h": "2"}])"},
      {"pathname", R"([{"name": "Solution", "x": "1", "y": "1", "w": "2", "h": "2"},
                       {"name": "Shadow", "x": "1", "y": "1", "w": "2", "h": "2"},
                       {"name": "../1", "x": "1", "y": "1", "w": "2", "h": "2"}])"},
      {"halfstart", R"([{"name": "Solution", "x": "1", "y": "1", "w": "2", "h": "2"},
                        {"name": "Shadow", "x": "1", "y": "1", "w": "2", "h": "2"},
                        {"name": "1", "sx": "5", "x": "1", "y": "1", "w": "2", "h": "2"}])"},
      {"notalist", R"({"name": "Solution"})"},
  };
  for (const auto& [id, json] : bad) writeRes("Assets/Cars/Puzzles/" + id + "/" + id + ".json", json);
  startApp();

  const auto* kite = loadLayout("kite");
  ASSERT_NE(kite, nullptr);
  // Solution and Shadow stay in the list and count towards the four, so the pieces begin at index
  // 2.
  ASSERT_EQ(kite->size(), 4u);
  EXPECT_EQ((*kite)[2].name, "2") << "pieces keep their list order";
  EXPECT_EQ((*kite)[2].sx, -12.f);
  EXPECT_EQ((*kite)[2].w, 513.f);
  EXPECT_FALSE((*kite)[3].sx.has_value()) << "a piece without a start point starts at home";
  // Compares pointers, not contents: a repeated load must return the very same object.
  EXPECT_EQ(loadLayout("kite"), kite) << "loaded once";
  EXPECT_EQ(Classes::Puzzle::solutionSize("kite"), std::make_pair(1120.f, 788.f));

  for (const auto& [id, json] : bad) EXPECT_EQ(loadLayout(id), nullptr) << id;
  EXPECT_EQ(loadLayout("missing"), nullptr);
  EXPECT_EQ(loadLayout("../kite"), nullptr);
}

}  // namespace
