#pragma once
// The thumbnail sheet `mainmenu`: one frame per vehicle, its Solution picture scaled to a small
// tile, packed into a 1105 × 992 picture (and a double-size "-hd" twin), with the descriptor the
// engine's image-sheet reader takes.
#include <string>
#include <vector>

#include "layout.h"

namespace vehiclegen {

constexpr int kSheetWidth = 1105, kSheetHeight = 992;

struct Thumb {
  std::string id;
  int number = 0;  // 1-based frame number
  Rect frame;      // in the base sheet
  Rect content;    // where the picture is drawn inside the base sheet (the frame, or centred in it)
  bool trimFields = false;
};

// Frame numbers: the byte order of the ids, except that a few spin pictures come before their
// base picture.
std::vector<std::string> frameOrder(std::vector<std::string> ids);

// Sizes and places every thumbnail; `pictures` holds each id's Solution rectangle. Throws
// BuildError when they do not fit.
std::vector<Thumb> planSheet(const std::vector<std::pair<std::string, Rect>>& pictures);

// The descriptor of the base sheet (scale 1) or of its "-hd" twin (scale 2).
std::string descriptorJson(const std::vector<Thumb>& thumbs, int scale);

}  // namespace vehiclegen
