#pragma once
// The jigsaw's piece masks and reliefs, drawn from one tab outline.
//
// A piece canvas is its grid cell widened by the tab margin t on each axis (t/2 on every side);
// the cell lies at (t/2, t/2) in it. Each side of a piece is 0 (straight, an outer edge), 1 (a
// tab bulging out of the cell) or -1 (a blank cut into it). The tab is the same curve for every
// edge of a size, a function of the place along the shared edge in board units only, so the
// tab of one piece and the blank of its neighbour are one and the same curve: the two masks
// meet with no gap and no overlap. The tab bulges at most 0.86 × t/2, so it stays inside the
// canvas margin with room for its antialiased edge.
//
// Mask: white, opaque inside the outline. Relief: a soft light band inside the outline's
// upper-left sides, a soft shade inside its lower-right sides and a thin dark line along it;
// transparent outside the outline and inside, away from it. The app draws it over the piece
// and, at half alpha with additive blending, as the outline of a piece's home on the board.
#include <array>
#include <string>

#include "image.h"

namespace assetgen {

struct PieceGrid {
  int columns = 0, rows = 0;
  double margin = 0;              // t, in board units
  double innerW = 0, innerH = 0;  // the board's inner area that the grid divides

  double cellW() const { return innerW / columns; }
  double cellH() const { return innerH / rows; }
  double canvasW() const { return cellW() + margin; }
  double canvasH() const { return cellH() + margin; }
  // How far a tab bulges out of its cell (and a blank into it).
  double tabDepth() const { return 0.86 * margin / 2; }
};

// top, right, bottom, left; each -1, 0 or 1.
using PieceEdges = std::array<int, 4>;

// The file name the app builds from the edges: "puzzle_T_R_B_L.png".
std::string pieceFileName(const PieceEdges& e);
// Every combination a grid of at least 3 × 3 can produce: 16 corners, 32 sides, 16 inner pieces.
std::vector<PieceEdges> allPieceEdges();

// Pixel size of a canvas at a scale: the canvas size × scale, rounded.
int canvasPixels(double units, int scale);

Image renderPieceMask(const PieceGrid& grid, const PieceEdges& edges, int scale);
Image renderPieceRelief(const PieceGrid& grid, const Image& mask, int scale);

}  // namespace assetgen
