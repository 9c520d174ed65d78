#pragma once
// The jigsaw's generated pictures: a recipe (*.jigsaw.json) with up to two sections.
//
//   { "pieces": { "masks": "Assets/jigsaw/pieces", "reliefs": "Assets/jigsaw/effect",
//                 "inner": [520, 390], "scales": [1, 2],
//                 "sizes": [ {"columns": 3, "rows": 3, "margin": 39}, ... ] },
//     "scenes": { ... see jigsaw_scenes.h ... } }
//
// pieces: for every size, in "<masks>/<C>x<R>/" and "<reliefs>/<C>x<R>/", the 64 pictures
// "puzzle_T_R_B_L.png" a grid can ask for (jigsaw_pieces.h), at every scale ("-hd" for 2). A
// piece canvas is the inner area divided by the grid, widened by the margin t. Each size and scale
// is one job; it checks what it drew: the canvas size, a margin ring left clear, and a relief that
// stays within its mask and clear of the piece's middle.
#include <nlohmann/json.hpp>

#include "job.h"

namespace assetgen {

void addJigsawJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs);

}  // namespace assetgen
