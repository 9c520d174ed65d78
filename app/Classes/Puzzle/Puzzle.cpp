// Classes.Puzzle.Puzzle: the easy board, the shared board as it stands.
#include "Classes/Puzzle/PuzzleBoard.h"
#include "Classes/Puzzle/board.h"

namespace Classes::Puzzle::Puzzle {

PuzzleBoardPtr construct(const std::string& id) {
  auto board = std::make_shared<Board>();
  if (!board->build(id)) return nullptr;
  return board;
}

}  // namespace Classes::Puzzle::Puzzle
