#pragma once
// Racing levels: a recipe (*.levels.json) per racing game lays out its nine level files and its
// parallax file under "<base>Levels/" ("1.json" .. "9.json", "paralax.json"), seeded, so the
// same recipe always gives the same files. The jobs run after the pictures (phase 1), since
// every `src` a file names must be in the tree.
//
//   { "base": "Assets/Cars/Games/HillClimb/", "seed": 3,
//     "maxSlope": 0.6,          // steepest |dy/dx| of the surface the game's cars climb
//     "passHeight": 30,         // the tallest obstacle every car of the game gets over
//     "treesOnly": false,       // true: every obstacle's name starts with "tree"
//     "hillsBand": true,        // the stage paints a hills band: "hills" is not drawn
//     "obstacleTable": "Assets/Cars/Games/HillClimb/Physics/o-farm.json",
//     "obstacles": {"obs01": {"src": "...", "size": [406, 88], "passable": "a ramped bridge",
//                             "spring": false, "sleeping": false}, ...},
//     "pictures": {"coin": {"src", "size": [12, 15]}, "bigCoin": {.. [46, 58]}, "startFlag": {..},
//                  "endFlag": {..}, "sinkhole": {..}},
//     "decorations": [{"src", "size"}, ...],
//     "parallax": {"clouds": {"pictures": [{"src", "size"}], "y": 20, "gap": [40, 300]},
//                  "hills": {..}, "pattern": {..}},
//     "levels": [{"points": 160, "hills": 30, "jumps": 0, "obstacles": ["obs01"], "sinkholes": 0,
//                 "bigCoins": 1, "surface": [[x, y], ...] (optional: a hand-laid surface)}, ...] }
//
// An obstacle taller than passHeight needs a "passable" reason (knocked away, sprung, ramped).
// A spring obstacle stands on the surface, a sleeping one 2 above it; the others stand on it.
//
// Checks (level_checks.h), each failing the build with the recipe named: the file formats; the
// outline (from x 0, x never going back, surface points 10 to 40 apart, the corner 700 or more
// below the surface, slopes within maxSlope, never exactly 1,111 or 11,111 points); a flat start
// 80 to 120 under the start flag; 700 of flat track after the end flag, whose y + 2 x height is
// on the surface; coins 12 x 15 and big coins 46 x 58, 20 to 40 above the surface or in an arc
// over a jump; obstacles upright on flat shelves at their picture size, passable, named in the
// mode's obstacle shape table when that is in the tree (otherwise in the recipe); every src in
// the tree (an obstacle's only once its shape table is there, since both come together); levels
// growing from 1 to 9, one of over 1,500 points, level 1 without obstacles or sinkholes and with
// gentle slopes, sinkholes in some level; each drawn parallax layer wider than 1,500 plus 0.05
// (clouds), 0.1 (hills) or 0.2 (pattern) times the longest level.
#include <nlohmann/json.hpp>

#include "job.h"

namespace assetgen {

void addLevelJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs);

}  // namespace assetgen
