/*
 * Computes where a board, its cells and its pieces lie for a given screen, draws the random
 * pattern of interlocking edges, and turns one cell's edges into picture paths. The functions keep
 * no state between calls; edgeGrid advances the random source it is given.
 */
#include "Classes/Jigsaw/board_layout.h"

namespace Classes::Jigsaw {

BoardLayout boardLayout(const JigsawSize& size, float visibleW, float visibleH) {
  BoardLayout l;
  // Counts of zero or less become 3, which also keeps the divisions below from dividing by zero.
  l.columns = size.x > 0 ? size.x : 3;
  l.rows = size.y > 0 ? size.y : 3;
  l.t = static_cast<float>(size.node) * kNodeScale;
  l.cellW = kInnerW / static_cast<float>(l.columns);
  l.cellH = kInnerH / static_cast<float>(l.rows);
  l.pieceW = l.cellW + l.t;
  l.pieceH = l.cellH + l.t;
  l.lscalex = static_cast<float>(size.lscalex);
  l.yoffset = (visibleH - kBoardH - 40) * 0.5f;
  // Worked example: 3 columns, node 30 and a visible width of 960 give t = 39, cellW = 173.3,
  // pieceW = 212.3, loffsetx = 128.5, boardX = 138.5 and layerX = 126.5.
  l.loffsetx = (visibleW - kBoardW - 168) * 0.5f;
  l.boardX = l.loffsetx + 10;
  l.boardY = l.yoffset;
  l.layerX = l.loffsetx + 10 + kFrame - l.t / 2;
  l.layerY = 30 + kFrame - l.t / 2;
  return l;
}

std::vector<PieceEdges> edgeGrid(int columns, int rows, engine::Random& random) {
  std::vector<PieceEdges> grid;
  if (columns < 1 || rows < 1) return grid;
  grid.reserve(static_cast<size_t>(columns * rows));
  auto toss = [&random] { return random.range(0, 1) == 1 ? 1 : -1; };
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= columns; ++c) {
      PieceEdges e;
      // Four tosses are drawn even for edges that are overwritten below, so a grid uses 4 ×
      // columns × rows draws whatever their results.
      e.top = toss();
      e.left = toss();
      e.bottom = toss();
      e.right = toss();
      // The left neighbour is the last record pushed, the upper one lies columns records back.
      // With 4 columns, row 2 column 3 is reached when grid holds 6 records, and 6 − 4 = 2 is the
      // index of row 1 column 3.
      if (c > 1) e.left = -grid[grid.size() - 1].right;
      if (r > 1) e.top = -grid[grid.size() - static_cast<size_t>(columns)].bottom;
      if (c == 1) e.left = 0;
      if (r == 1) e.top = 0;
      if (c == columns) e.right = 0;
      if (r == rows) e.bottom = 0;
      grid.push_back(e);
    }
  }
  return grid;
}

namespace {

std::string edgeFile(const char* kind, int columns, int rows, const PieceEdges& e) {
  return std::string("Assets/jigsaw/") + kind + "/" + std::to_string(columns) + "x" + std::to_string(rows) +
         "/puzzle_" + std::to_string(e.top) + "_" + std::to_string(e.right) + "_" + std::to_string(e.bottom) + "_" +
         std::to_string(e.left) + ".png";
}

}  // namespace

std::string maskPicture(int columns, int rows, const PieceEdges& e) { return edgeFile("pieces", columns, rows, e); }
std::string shadingPicture(int columns, int rows, const PieceEdges& e) { return edgeFile("effect", columns, rows, e); }

}  // namespace Classes::Jigsaw
