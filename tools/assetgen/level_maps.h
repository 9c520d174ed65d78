#pragma once
// Contact sheets of the racing levels: one PNG per game ("contact-levels-<Mode>.png") with a map
// of each of its level files, read back from the tree: the ground, coins and big coins, flags,
// obstacles, sinkholes and decorations, each level stretched to the sheet's width with its
// heights exaggerated, so a misplaced coin or an obstacle off its shelf shows at a glance.
#include <vector>

#include "fs_util.h"

namespace assetgen {

// levelDirs: "<tree>/<base>Levels" folders.
void writeLevelMaps(const std::vector<fs::path>& levelDirs, const fs::path& dir);

}  // namespace assetgen
