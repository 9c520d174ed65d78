#pragma once
// Single pictures: a recipe (*.pictures.json) lists SVG drawings and where their PNGs go.
//
//   { "scales": [1, 2],                          // default for every picture below
//     "pictures": [ {"svg": "shadow-panel.svg", "out": "Assets/Interface/shadow-panel.png",
//                    "size": [52, 52], "scales": [1, 2, 4]}, ... ] }
//
// Scale 2 writes "name-hd.png", scale 4 "name-ipadhd.png". The SVG's own size must equal "size".
#include <nlohmann/json.hpp>

#include "job.h"

namespace assetgen {

void addPictureJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs);

// "a/b.png" at scale 2 -> "a/b-hd.png".
fs::path scaledPath(const fs::path& base, int scale);

}  // namespace assetgen
