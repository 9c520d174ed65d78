#pragma once
// Single pictures: a recipe (*.pictures.json) lists SVG drawings and where their files go.
//
//   { "scales": [1, 2],                          // default for every picture below
//     "background": "#ffffff",                   // optional default, see below
//     "pictures": [ {"svg": "shadow-panel.svg", "out": "Assets/Interface/shadow-panel.png",
//                    "size": [52, 52], "scales": [1, 2, 4]}, ... ] }
//
// Scale 2 writes "name-hd.png", scale 4 "name-ipadhd.png". The SVG's own size must equal "size".
// An "out" ending in ".jpg" or ".jpeg" is written as a JPEG (quality 90) flattened over the
// picture's "background" (or the recipe's; white when neither has one), and must decode back at
// its size; every other name is written as PNG with its alpha.
#include <nlohmann/json.hpp>

#include "job.h"

namespace assetgen {

void addPictureJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs);

// "a/b.png" at scale 2 -> "a/b-hd.png".
fs::path scaledPath(const fs::path& base, int scale);

}  // namespace assetgen
