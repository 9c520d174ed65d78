#pragma once
// Fonts shipped with the tree: a recipe (*.fonts.json) copies free font files into "fonts/" with
// their licences beside them, and writes "fonts/aliases.json", a map from every font name the
// app asks for to a shipped file name.
//
//   { "folder": "fonts",
//     "fonts": [ {"out": "Roboto-Bold.ttf", "from": ["/usr/share/...", ..],       // first found
//                 "licence": {"out": "Roboto-Bold.LICENSE.txt", "from": [..]}} ],  // or a list
//     "aliases": {"Roboto-Bold": "Roboto-Bold.ttf", "arial": "Roboto-Bold.ttf", ..} }
#include <nlohmann/json.hpp>

#include "job.h"

namespace assetgen {

void addFontJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs);

}  // namespace assetgen
