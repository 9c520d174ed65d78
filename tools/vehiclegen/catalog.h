#pragma once
// What content/vehicles/ declares: the ids with their piece counts (pieces.json) and the fixed
// layouts (layouts/<id>.json), together with the per-vehicle rules.
#include <optional>
#include <string>
#include <vector>

#include "layout.h"
#include "util.h"

namespace vehiclegen {

struct VehicleSpec {
  std::string id;
  int pieces = 0;
  std::optional<Layout> fixedLayout;  // used verbatim (rectangles and start points)
  std::optional<Rect> fixedPicture;   // the whole picture's rectangle when it is fixed
  Rect shadowDelta;                   // Shadow = Solution + this
  std::vector<int> order;             // the piece numbers in stacking order

  fs::path drawing;  // content/vehicles/<id>.svg (may not exist yet)
  std::string fixedText;  // the fixed layout file's text (part of the input hash)
};

struct Catalog {
  fs::path dir;
  std::vector<VehicleSpec> vehicles;  // in byte order of the ids

  const VehicleSpec* find(const std::string& id) const;
};

// Reads pieces.json and layouts/; throws BuildError naming the file and the problem.
Catalog loadCatalog(const fs::path& vehiclesDir);

}  // namespace vehiclegen
