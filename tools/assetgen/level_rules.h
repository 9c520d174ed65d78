#pragma once
// One racing game's level rules, read from its *.levels.json recipe (levels.h documents the
// format). The generator (level_generator.h) lays levels out by them and the checks
// (level_checks.h) hold every written file to them.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fs_util.h"

namespace assetgen {

struct LevelPicture {
  std::string src;  // its path in the resource tree
  double w = 0, h = 0;
  std::string name() const { return fs::path(src).filename().string(); }
};

struct ObstacleKind {
  LevelPicture picture;
  std::string passable;  // why every car gets past it although it is taller than passHeight
  bool spring = false;   // stands on a piston: on the surface
  bool sleeping = false; // waits for its chunk, then falls: just above the surface
};

struct ParallaxRow {
  std::vector<LevelPicture> pictures;  // used in turn along the row
  double y = 0;                        // top edge
  double gapMin = 0, gapMax = 0;       // room between neighbours
};

struct LevelSpec {
  int points = 0;                      // outline points, the bottom-left corner included
  double hills = 0;                    // height of the rolling hills
  int jumps = 0, sinkholes = 0, bigCoins = 0;
  std::vector<std::string> obstacles;  // by name, in order along the track
  // A hand-laid surface used instead of the generated one ([x, y] points after the corner).
  std::optional<std::vector<std::pair<double, double>>> surface;
};

struct GameRules {
  std::string base;                // the game's asset root, "Assets/Cars/Games/<mode>/"
  uint64_t seed = 1;
  double maxSlope = 0.5;           // steepest |dy/dx| between two surface points
  double passHeight = 0;           // the tallest plain obstacle every car of the game gets over
  bool treesOnly = false;          // speed: every obstacle is a tree
  bool hillsBand = true;           // the stage paints its own hills band; "hills" is not drawn
  std::string obstacleTable;       // the mode's obstacle shape table in the tree
  std::map<std::string, ObstacleKind> obstacles;
  LevelPicture coin, bigCoin, startFlag, endFlag, sinkhole;
  std::vector<LevelPicture> decorations;
  std::map<std::string, ParallaxRow> parallax;  // "clouds", "hills", "pattern"
  std::vector<LevelSpec> levels;
};

// Throws BuildError naming what is missing or malformed.
GameRules parseGameRules(const nlohmann::json& recipe);

// Fixed rules of every racing level.
namespace level_limits {
constexpr double kStepMin = 10, kStepMax = 40;     // x between neighbouring surface points
constexpr double kBottomBelow = 700;               // the corner lies this far below the lowest point
constexpr double kStartGapMin = 80, kStartGapMax = 120;  // start flag's y above the surface
constexpr double kRunOut = 700;                    // flat track after the end flag
constexpr double kCoinGapMin = 20, kCoinGapMax = 40;     // a coin's bottom above the surface
constexpr double kArcGapMax = 260;                 // coins of an arc over a jump, above the surface
constexpr double kArcAboveLip = 70;                //   and above the ground they fly from
constexpr int kStreamingPoints = 1500;             // one level of each game is longer: it streams
constexpr double kCoinW = 12, kCoinH = 15, kBigCoinW = 46, kBigCoinH = 58;
}  // namespace level_limits

}  // namespace assetgen
