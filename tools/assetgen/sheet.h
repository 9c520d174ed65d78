#pragma once
// Packed picture sheets: a recipe (*.sheet.json) names each frame's SVG and its untrimmed size;
// the job renders the frames, trims their transparent borders, packs them and writes one picture
// and one descriptor per resolution ("ui.png" + "ui.json", "ui-hd.png" + "ui-hd.json", ...).
//
//   { "sheet": "Assets/Interface/ui",          // output path without extension
//     "scales": [1, 2],                        // 1 = base, 2 = "-hd", 4 = "-ipadhd"
//     "padding": 2, "maxWidth": 512,           // base pixels
//     "sourceFields": "always",                // or "trimmed" (default): when to write sourceX..
//     "frameOrder": "bytes",                   // optional check: names must be in byte order
//     "frames": [ {"name": "button-back", "svg": "ui/button-back.svg", "size": [42, 42],
//                  "trim": [2, 2, 81, 75]}, ... ],   // optional expected trim rectangle
//     "sequenceData": [ ... ] }                // optional, copied into the base descriptor
//
// Frames keep the recipe's order; numbers are 1-based. Each SVG's own size must equal the declared
// size: a drawing made at the wrong size fails the build instead of being silently rescaled.
#include <nlohmann/json.hpp>

#include "image.h"
#include "job.h"

namespace assetgen {

struct PackedFrame {
  std::string name;
  int sourceWidth = 0, sourceHeight = 0;  // untrimmed, base pixels
  Rect trim;                              // inside the untrimmed box
  int x = 0, y = 0;                       // top-left in the sheet
};

struct PackResult {
  int width = 0, height = 0;
  std::vector<std::pair<int, int>> positions;  // per input rectangle
};

// Shelf packing of w × h rectangles with `padding` between them, trying every sheet width up to
// maxWidth and keeping the smallest area. Deterministic for equal inputs.
PackResult packRects(const std::vector<std::pair<int, int>>& sizes, int padding, int maxWidth);

// The descriptor of a packed sheet at a scale (1, 2 or 4); sequenceData only at scale 1.
nlohmann::json sheetDescriptor(const std::vector<PackedFrame>& frames, int width, int height, int scale,
                               bool alwaysSourceFields, const nlohmann::json& sequenceData);

std::string scaleSuffix(int scale);  // 1 -> "", 2 -> "-hd", 4 -> "-ipadhd"

// A recipe's "scales" (default [1, 2]), checked: only 1, 2 and 4, and always 1.
std::vector<int> readScales(const nlohmann::json& r);

// The job of one sheet recipe, packed or fixed: id "sheet:<sheet>", rebuilt when the recipe, a
// drawing or the module's version changes.
Job sheetJob(const fs::path& recipe, const nlohmann::json& r, const std::string& sheet, const char* version,
             const std::vector<fs::path>& svgs, size_t scales, std::function<std::vector<fs::path>(const Context&)> run);

void addSheetJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs);

}  // namespace assetgen
