#pragma once
// The jigsaw's pictures, one job per picture of the theme's jigsaw list:
//
//   "scenes": { "theme": "../theme/config.json", "vehicles": "../vehicles",
//               "pictures": "Assets/Cars/Jigsaw/Puzzles", "thumbs": "Assets/Cars/Jigsaw/Thumbs",
//               "thumb": [166.4, 124.8], "thumb_scales": [1, 2],
//               "entries": { "taxi": {"width": 560, "scenery": "city"},
//                            "cementmixer": {"width": 820, "scenery": "site",
//                                            "front": {"kind": "cones", "size": [150, 372]}}, ... } }
//
// For each entry of the theme's `jigsaw` list (its name, and the corners x, y and topx, topy),
// the recipe entry of that name gives the vehicle's drawn width and the scenery around it:
// - "<pictures>/<name>.png": the vehicle drawing content/vehicles/<name>.svg (every piece drawn
//   together), cropped to what it draws and scaled to `width`;
// - "<pictures>/<name>_bg.jpeg": a 1024 × 768 JPEG of the scenery (jigsaw_scenery.h) whose ground
//   lies where the vehicle drawn at (x, y) stands: `sink` pixels (default 4) above its bottom;
// - "<pictures>/<name>_top.png" for an entry with topx: the front scenery at its size;
// - "<thumbs>/<name>.png" (and "-hd"): the layers composed as the app composes them, at `thumb`.
// A theme entry without a recipe entry, a recipe entry the theme does not list, a vehicle or
// front piece that does not lie wholly on the background from its corner, and a front piece
// that does not overlap the vehicle fail the job.
#include <nlohmann/json.hpp>

#include "job.h"

namespace assetgen {

void addSceneJobs(const fs::path& recipe, const nlohmann::json& scenes, JobList& jobs);

}  // namespace assetgen
