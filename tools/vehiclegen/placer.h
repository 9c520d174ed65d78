#pragma once
// Start points: where each waiting piece sits after the picture breaks apart. One seeded placer
// works over all layouts at once, because some rules count over all of them (how many start
// corners fall inside their picture, the extremes of the start coordinates). Within a layout it
// puts the pieces around the picture, off the silhouette and off each other, where a child can
// reach them. Layouts that bring their own start points keep them.
#include <cstdint>
#include <vector>

#include "checks.h"

namespace vehiclegen {

constexpr uint64_t kPlacerSeed = 0x70795a21e5ull;

// Fills sx, sy of every piece that has none; throws BuildError when a rule cannot be met.
void placeStarts(std::vector<NamedLayout>& layouts, uint64_t seed = kPlacerSeed);

}  // namespace vehiclegen
