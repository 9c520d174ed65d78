#pragma once
// The measures of a jigsaw board for one grid size on one screen, and the random edge grid that
// decides which pieces interlock how.
//
// The board is the 520 × 390 inner area (400 × 300 scaled by 1.3) in a 7.5-unit frame, 535 × 405
// in all. t is the scaled tab margin (node × 1.3); a cell is the inner area divided by the grid;
// a piece canvas is a cell widened and heightened by t (t/2 more on every side), so its tabs have
// room. The board stands at (loffsetx + 10, yoffset), where
//     yoffset  = (visible height − 405 − 40) / 2
//     loffsetx = (visible width − 535 − 168) / 2
// leaving the tray's 148 units at the right; the pieces layer stands at
// (loffsetx + 10 + 7.5 − t/2, 30 + 7.5 − t/2) and a piece's home in it is
// (cw × (c − 1), ch × (r − 1) + yoffset − 30), so a piece at home lies with its cell exactly over
// the cell of the inner area.
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "globals.h"

namespace Classes::Jigsaw {

constexpr float kInnerW = 520, kInnerH = 390, kFrame = 7.5f;
constexpr float kBoardW = kInnerW + 2 * kFrame, kBoardH = kInnerH + 2 * kFrame;
constexpr float kNodeScale = 1.3f;
constexpr float kTrayW = 148;

struct BoardLayout {
  int columns = 3, rows = 3;
  float t = 39;                    // scaled tab margin
  float cellW = 0, cellH = 0;      // one cell of the inner area
  float pieceW = 0, pieceH = 0;    // a piece canvas
  float lscalex = 0.35f;           // scale of the pieces in the tray
  float loffsetx = 0, yoffset = 0;
  float boardX = 0, boardY = 0;    // the board's top-left corner
  float layerX = 0, layerY = 0;    // the pieces layer's origin

  // The home of the piece of row r, column c (both from 1): its top-left corner in the layer.
  float homeX(int c) const { return cellW * static_cast<float>(c - 1); }
  float homeY(int r) const { return cellH * static_cast<float>(r - 1) + yoffset - 30; }
};

BoardLayout boardLayout(const JigsawSize& size, float visibleW, float visibleH);

// The edges of one cell: 0 a straight outer edge, 1 or −1 the two interlocking shapes.
struct PieceEdges {
  int top = 0, right = 0, bottom = 0, left = 0;
  bool operator==(const PieceEdges&) const = default;
};

// One record per cell, row by row from the top, each row from the left. For each cell four coin
// tosses (top, left, bottom, right, in that order) are drawn from random, then a shared edge
// takes the opposite of its neighbour's and the outer edges become 0.
std::vector<PieceEdges> edgeGrid(int columns, int rows, engine::Random& random);

// "puzzle_<top>_<right>_<bottom>_<left>.png" in "Assets/jigsaw/pieces/<C>x<R>/" (the mask) or
// "Assets/jigsaw/effect/<C>x<R>/" (the shading).
std::string maskPicture(int columns, int rows, const PieceEdges& e);
std::string shadingPicture(int columns, int rows, const PieceEdges& e);

}  // namespace Classes::Jigsaw
