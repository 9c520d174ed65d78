#pragma once
// Finds the recipes under content/ by their suffix and turns each into jobs:
//   *.sheet.json     packed sheets (sheet.h)        *.pictures.json  single pictures (picture.h)
//   *.sounds.json    synthesised sounds (sound.h)   *.speech.json    spoken words (speech.h)
//   *.fonts.json     shipped fonts (fonts.h)        *.copy.json      data files (copy.h)
//   *.framesheet.json  sheets with fixed frame rectangles (frame_sheet.h)
//   *.jigsaw.json    jigsaw pieces and scenes (jigsaw.h)
//   *.levels.json    racing level and parallax files (levels.h)
//   *.shapes.json    collision shape tables from outlines in the drawings (shapes.h)
// Every other file is a source that recipes refer to.
#include "job.h"

namespace assetgen {

struct RecipeError {
  std::string recipe, message;
};

// Recipes in path order; a recipe that cannot be read or is malformed adds an error, not jobs.
JobList discoverJobs(const fs::path& content, std::vector<RecipeError>& errors);

}  // namespace assetgen
