#pragma once
// Classes.Puzzle.Puzzle_e: the layout editor, an authoring copy of the easy board for placing the
// start points of a puzzle's pieces by hand. It always opens the layout of "rocket_v2", whatever
// id it is given. Its pieces go wherever they are dropped (no snap, no return, no sound), and
// the design group is not raised.
//
// The print square (white, 50 × 50, its bottom-right corner at the visible area's) writes one
// layout line per piece, in layout order, to the console (stderr) at the end of a touch:
//   conf[#conf+1]={ name="1", sx="412", sy="1273", x="656", y="1160", w="741", h="122" }
// sx, sy: where the piece stands now, to the nearest whole design unit; x, y: where it belongs
// (the layout's x, y), so the line reads back as a layout entry whose start point is sx, sy;
// w, h: its present extent with the drop shadow.
//
// say_my_name uses the full id ("rocket_v2") and always the shipped speech folder. The editor
// has no clean and never sends onPuzzleComplete.
#include <memory>
#include <string>

#include "Classes/Puzzle/board.h"
#include "engine/display/shapes.h"

namespace Classes::Puzzle {

class LayoutEditor : public Board {
 public:
  static constexpr const char* kLayoutId = "rocket_v2";
  static constexpr float kSquare = 50;

  // The lines the print square writes.
  std::string layoutLines() const;
  const std::shared_ptr<engine::Rect>& printSquare() const { return square_; }

 protected:
  void afterBuild() override;
  bool freeDrag() const override { return true; }
  float raise() const override { return 0; }
  std::string spokenId() const override { return id(); }
  std::string spokenRecording(const std::string& spoken) const override;

 private:
  std::shared_ptr<engine::Rect> square_;
};

}  // namespace Classes::Puzzle

namespace Classes::Puzzle::Puzzle_e {
// The editor's board (the id is not used); nullptr when the layout is missing.
std::shared_ptr<LayoutEditor> construct(const std::string& id = LayoutEditor::kLayoutId);
}
