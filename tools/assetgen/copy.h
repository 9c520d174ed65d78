#pragma once
// Data files copied into the tree as they are (word tables, levels, shape tables):
//
//   { "copy": [ {"from": "levels/level1.json", "to": "Assets/Cars/Games/level1.json"},
//               {"fromDir": "words", "toDir": "Assets/Cars/sounds/Speech",
//                "extensions": [".plist"]} ] }
//
// Paths are relative to the recipe's folder. Every copy is checked like any output (JSON parses,
// property lists are XML with a dictionary).
#include <nlohmann/json.hpp>

#include "job.h"

namespace assetgen {

void addCopyJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs);

}  // namespace assetgen
