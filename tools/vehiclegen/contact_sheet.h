#pragma once
// Pictures for a person to look over: every vehicle's Solution picture with its id on one page,
// and the thumbnail sheet with its frames outlined.
#include <set>
#include <string>
#include <vector>

#include "util.h"

namespace vehiclegen {

// Writes `file` (all Solution pictures, stand-ins marked) and, beside it, "<stem>-mainmenu.png"
// (the thumbnail sheet at twice its size over a checkerboard). Reads the built tree `out`.
void writeContactSheets(const fs::path& out, const std::vector<std::string>& ids, const std::set<std::string>& standIns,
                        const fs::path& file);

}  // namespace vehiclegen
