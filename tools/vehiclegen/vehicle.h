#pragma once
// One vehicle from drawing to pictures: measure the drawing, check it, and render its Solution,
// Shadow and piece pictures at base and "-hd" size. A drawing that breaks a rule is reported and
// its stand-in is built instead, so the resource tree stays complete and valid.
#include <memory>
#include <string>
#include <vector>

#include "catalog.h"
#include "checks.h"
#include "drawing.h"

namespace vehiclegen {

// Where a vehicle's pictures and layout module go in the resource tree.
fs::path vehicleDir(const fs::path& out, const std::string& id);

struct Examined {
  std::unique_ptr<Drawing> drawing;
  std::vector<PieceRect> measured;
  Layout home;  // rectangles (a fixed layout's start points too)
  Problems problems;
};

// Loads, measures and checks one drawing's text.
Examined examine(const VehicleSpec& spec, const std::string& text);

struct VehicleBuild {
  bool fromDrawing = false;  // false: the stand-in was used
  Problems drawingProblems;  // why the artist's drawing was not used
  Layout home;
  std::vector<fs::path> outputs;
};

// The drawing's text when content/vehicles/<id>.svg exists, else the stand-in's.
std::string drawingText(const VehicleSpec& spec, bool& fromDrawing);

// Builds the pictures of one vehicle into `out`; throws BuildError when even the stand-in fails.
VehicleBuild buildVehicle(const VehicleSpec& spec, const fs::path& out);

}  // namespace vehiclegen
