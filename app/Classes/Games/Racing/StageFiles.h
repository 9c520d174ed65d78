#pragma once
// Classes.Games.Racing.Stage's files: a level file and a parallax file read and checked whole
// before anything is built. A file the stage cannot use is refused with the reason: missing, not
// valid JSON, a field of the wrong type (an element that has a width needs all seven fields), or a
// "polygon" of fewer than two points or with a piece that is not a number. A missing "config"
// (height 0) or "level" (no layers) is allowed, as are null entries and elements with no width
// (skipped).
#include <optional>
#include <string>
#include <vector>

#include "Classes/Games/Racing/LevelUtils.h"
#include "engine/core/record.h"

namespace Classes::Games::Racing {

struct LevelElement {
  std::string name, src;
  double width = 0, height = 0, x = 0, y = 0, rotation = 0;
};

struct LevelLayer {
  std::string name;
  std::vector<LevelElement> elements;  // the drawn ones, in file order
};

struct LevelFile {
  double height = 0;                 // config.height
  std::vector<LevelLayer> layers;    // level
  LevelUtils::Points outline;        // polygon, as read (not smoothed)
  engine::Record rest;               // the decoded file less its layer list
};

// Both read from the resources; nothing (and the reason in why) when the file cannot be used.
std::optional<LevelFile> readLevelFile(const std::string& path, std::string& why);
std::optional<std::vector<LevelLayer>> readParallaxFile(const std::string& path, std::string& why);

// The outline's points from the comma-separated numbers (a last odd piece is ignored); nothing
// when a piece is not a number or fewer than two points result.
std::optional<LevelUtils::Points> readOutline(const std::string& polygon, std::string& why);

}  // namespace Classes::Games::Racing
