#pragma once
// Renders the thumbnail sheet `mainmenu` (base and "-hd") and writes it with its descriptors.
#include <string>
#include <vector>

#include "catalog.h"
#include "layout.h"
#include "util.h"

namespace vehiclegen {

struct MenuPicture {
  const VehicleSpec* spec = nullptr;
  bool fromDrawing = false;  // else the stand-in
  Rect solution;
};

// Returns the files written; throws BuildError.
std::vector<fs::path> buildMenuSheet(const std::vector<MenuPicture>& pictures, const fs::path& out, unsigned threads);

}  // namespace vehiclegen
