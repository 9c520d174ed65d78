// The layout editor on the real "rocket_v2" layout: the lines its print square writes, dragging
// without a snap or a return, and the design group left unraised.
#include "Classes/Puzzle/Puzzle_e.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/fixtures/puzzle_fixture.h"
#include "engine/display/stage.h"

namespace {

using Classes::Puzzle::LayoutEditor;

class PuzzleEditor : public puzzletest::PuzzleTest {
 protected:
  std::shared_ptr<LayoutEditor> open(const std::string& askedId) {
    startApp();
    auto editor = Classes::Puzzle::Puzzle_e::construct(askedId);
    if (editor) stage().insert(editor);
    rt->advance(Classes::Puzzle::Board::kOpeningMs + Classes::Puzzle::Board::kFlightMs + 100);
    return editor;
  }
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
};

TEST_F(PuzzleEditor, PrintsEachPieceAsALayoutLineWhereItStandsAndWhereItBelongs) {
  auto editor = open("canoe");
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->id(), "rocket_v2") << "the argument is not used";
  EXPECT_FLOAT_EQ(editor->designGroup()->y(), 0) << "not raised";

  // The pieces rest at their start points: sx, sy = the layout's sx, sy; x, y = its x, y; w, h
  // are the picture's size plus the drop shadow's offset (5, 6).
  const std::vector<std::string> want = {
      R"(conf[#conf+1]={ name="1", sx="4", sy="1273", x="656", y="1160", w="741", h="122" })",
      R"(conf[#conf+1]={ name="2", sx="1430", sy="319", x="687", y="514", w="339", h="689" })",
      R"(conf[#conf+1]={ name="3", sx="470", sy="121", x="866", y="712", w="141", h="546" })",
      R"(conf[#conf+1]={ name="4", sx="332", sy="103", x="1226", y="712", w="141", h="546" })",
      R"(conf[#conf+1]={ name="5", sx="388", sy="661", x="1006", y="588", w="221", h="622" })",
      R"(conf[#conf+1]={ name="6", sx="1420", sy="1021", x="1016", y="301", w="201", h="325" })",
  };
  EXPECT_EQ(lines(editor->layoutLines()), want);

  // The square writes them to stderr at the end of a touch; twice without a drag, twice the same.
  const auto& sq = editor->printSquare();
  ASSERT_TRUE(sq);
  const auto b = sq->contentBounds();
  EXPECT_FLOAT_EQ(b.xMax, rt->content().visibleWidth());
  EXPECT_FLOAT_EQ(b.yMax, rt->content().visibleHeight());
  EXPECT_FLOAT_EQ(b.width(), 50);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 2; ++i) {
    input().tap(b.xMax - 10, b.yMax - 10);
    rt->step();
  }
  std::string printed = testing::internal::GetCapturedStderr();
  std::string twice;
  for (int i = 0; i < 2; ++i)
    for (const auto& l : want) twice += l + "\n";
  EXPECT_NE(printed.find(twice), std::string::npos) << printed;
}

TEST_F(PuzzleEditor, PiecesStayWhereTheyAreDroppedEvenOnTheirHome) {
  auto editor = open("rocket_v2");
  ASSERT_TRUE(editor);
  const auto piece = editor->piece("1");
  const int clicks = played("wood-click"), wrongs = played("wrong");
  // Onto its home: no snap; then somewhere else: no return.
  const auto grab = editor->grabPoint("1");
  const auto drop = editor->dropPoint("1");
  ASSERT_TRUE(grab && drop);
  drag(grab->x, grab->y, drop->x, drop->y);
  EXPECT_NEAR(piece->x(), piece->end_x, 1);
  EXPECT_NEAR(piece->y(), piece->end_y, 1);
  EXPECT_FALSE(piece->placed);
  EXPECT_EQ(editor->remaining(), 6);
  const auto again = editor->grabPoint("1");
  ASSERT_TRUE(again);
  drag(again->x, again->y, again->x - 20, again->y - 10);
  rt->advance(1000);
  const float f = editor->dragFactor();
  EXPECT_NEAR(piece->x(), piece->end_x - 20 * f, 2);
  EXPECT_EQ(played("wood-click"), clicks);
  EXPECT_EQ(played("wrong"), wrongs);
  EXPECT_FALSE(editor->finished());
  const auto first = lines(editor->layoutLines()).front();
  const std::string sx = std::to_string(static_cast<int>(std::floor(piece->x() + 0.5f)));
  EXPECT_NE(first.find("sx=\"" + sx + "\""), std::string::npos) << first;
  EXPECT_NE(first.find(R"(x="656", y="1160")"), std::string::npos) << first;
  shot("earlier-editor-after-drags");
}

}  // namespace
