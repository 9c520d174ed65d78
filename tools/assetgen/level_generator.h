#pragma once
// Lays out a racing game's level files and its parallax file from the game's rules: a seeded
// walk of the ground outline with its flat start and run-out, jumps with coin arcs over them,
// flat shelves for the obstacles and sinkholes, coin rows and decorations along the surface.
// The same rules and seed always give the same files.
#include <nlohmann/json.hpp>

#include "level_rules.h"

namespace assetgen {

// Level `index` (0-based) of the game, in the level file format. Throws BuildError when the
// level's recipe entry cannot be laid out (an unknown obstacle, too few points for its features).
nlohmann::json generateLevel(const GameRules& rules, size_t index);

// The parallax file, each row wide enough for a level whose outline ends at `longestX`.
nlohmann::json generateParallax(const GameRules& rules, double longestX);

// How much wider than the level each parallax layer must be: it scrolls at its own rate.
double parallaxWidthFor(const std::string& layer, double longestX);

}  // namespace assetgen
