#pragma once
// Stand-in drawings: until an artist's drawing of an id exists, a simple block vehicle with the
// id's number of pieces takes its place, drawn to meet every rule, so the resource tree is always
// complete. The same id always gets the same stand-in.
#include <string>

#include "catalog.h"

namespace vehiclegen {

std::string standInSvg(const VehicleSpec& spec);

}  // namespace vehiclegen
