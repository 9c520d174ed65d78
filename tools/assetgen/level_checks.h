#pragma once
// The checks every racing level file and parallax file must pass; each problem is one line
// naming the level and what is wrong. They read the files as written, so what the app loads is
// what was checked.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level_rules.h"

namespace assetgen {

struct Size2 {
  double w = 0, h = 0;
};

// The obstacle names a level may use, with the size each picture must have. From the mode's
// obstacle shape table when it is in the tree (the extents of each shape's outline), otherwise
// from the recipe.
struct ObstacleNames {
  std::map<std::string, Size2> sizes;
  bool fromTable = false;
};

// The shapes of a ShapeTable file ({"data": {name: [{"shape": [x, y, ...]}, ...]}}) by name,
// with their extents; nothing when the file is not there. Throws BuildError when it is there but
// malformed.
std::optional<std::map<std::string, Size2>> readShapeExtents(const fs::path& table);
ObstacleNames obstacleNamesFor(const GameRules& rules, const fs::path& tree);

using SrcExists = std::function<bool(const std::string& src)>;

// Level `index` (0-based) of the game.
std::vector<std::string> checkLevelFile(const nlohmann::json& level, const GameRules& rules, size_t index,
                                        const ObstacleNames& names, const SrcExists& exists);
// What holds across a game's levels: their number and growth, the one that streams, an easy
// level 1, sinkholes somewhere.
std::vector<std::string> checkLevelSet(const std::vector<nlohmann::json>& levels, const GameRules& rules);
std::vector<std::string> checkParallaxFile(const nlohmann::json& file, const GameRules& rules, double longestX,
                                           const SrcExists& exists);

// The outline of a level file: its "polygon" read as x, y pairs. Nothing when it is malformed.
std::optional<std::vector<std::pair<double, double>>> levelOutline(const nlohmann::json& level);

}  // namespace assetgen
