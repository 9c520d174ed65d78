#pragma once
// One jigsaw piece: a canvas of piece size (its top-left corner as reference point) holding the
// part of the picture under its cell, cut to its outline, with its relief on top; plus the fields
// the board, the tray and the drag keep on it.
#include <memory>

#include "engine/display/canvas.h"
#include "engine/display/image.h"

namespace Classes::Jigsaw {

class Piece : public engine::Canvas {
 public:
  Piece(float width, float height) : engine::Canvas(width, height) {}

  float end_x = 0, end_y = 0;  // home: top-left corner in the pieces layer
  engine::ImagePtr proxy;      // its outline shading at its home
  engine::ImagePtr hint;       // its home, tinted, blinking while the piece is held
  engine::ImagePtr shadow;     // its shadow in the tray
  int index = 0;               // position in the tray list, from 1
  float oldx = 0, oldy = 0;    // its slot in the tray's content
  float markX = 0, markY = 0;  // where it stood when the drag began (pieces-layer units)
  int hasBegan = 0;            // 1 while a drag that began on it goes on
  engine::ListenerId touch = 0;
};

using PiecePtr = std::shared_ptr<Piece>;

}  // namespace Classes::Jigsaw
