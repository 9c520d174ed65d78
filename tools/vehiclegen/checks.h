#pragma once
// The rules every layout meets, one vehicle at a time and over all of them. Each problem is a
// sentence a developer or artist can act on; callers prefix the id.
#include <string>
#include <vector>

#include "catalog.h"
#include "drawing.h"
#include "layout.h"

namespace vehiclegen {

using Problems = std::vector<std::string>;

// The layout's rectangles (no start points yet, except a fixed layout's) from the measured
// pieces: the union is the picture, the silhouette follows it. A fixed layout's rows are used
// verbatim, and the drawing must fill them.
Layout homeLayout(const VehicleSpec& spec, const std::vector<PieceRect>& measured, Problems& problems);

// Sizes, overlaps and where the picture sits.
void checkRects(const VehicleSpec& spec, const Layout& layout, Problems& problems);

// Where the waiting pieces start.
void checkStarts(const std::string& id, const Layout& layout, Problems& problems);

// Whether a piece's start corner lies inside its picture's rectangle (edges included).
bool cornerInside(const Layout& layout, const Entry& piece);

struct NamedLayout {
  std::string id;
  Layout layout;
};

// Every vehicle's rules plus the counts and statistics over all layouts.
void checkAll(const Catalog& catalog, const std::vector<NamedLayout>& layouts, Problems& problems);

}  // namespace vehiclegen
