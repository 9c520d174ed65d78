#include "recipes.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "copy.h"
#include "database.h"
#include "fonts.h"
#include "frame_sheet.h"
#include "jigsaw.h"
#include "levels.h"
#include "picture.h"
#include "shapes.h"
#include "sheet.h"
#include "sound.h"
#include "speech.h"

namespace assetgen {
namespace {

using Adder = void (*)(const fs::path&, const nlohmann::json&, JobList&);

Adder adderFor(const std::string& name) {
  auto ends = [&](const char* suffix) {
    const std::string s = suffix;
    return name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
  };
  if (ends(".sheet.json")) return addSheetJobs;
  if (ends(".framesheet.json")) return addFixedSheetJobs;
  if (ends(".pictures.json")) return addPictureJobs;
  if (ends(".sounds.json")) return addSoundJobs;
  if (ends(".speech.json")) return addSpeechJobs;
  if (ends(".fonts.json")) return addFontJobs;
  if (ends(".copy.json")) return addCopyJobs;
  if (ends(".database.json")) return addDatabaseJobs;
  if (ends(".jigsaw.json")) return addJigsawJobs;
  if (ends(".levels.json")) return addLevelJobs;
  if (ends(".shapes.json")) return addShapeJobs;
  return nullptr;
}

}  // namespace

JobList discoverJobs(const fs::path& content, std::vector<RecipeError>& errors) {
  std::vector<fs::path> recipes;
  for (const auto& e : fs::recursive_directory_iterator(content))
    if (e.is_regular_file() && adderFor(e.path().filename().string())) recipes.push_back(e.path());
  std::sort(recipes.begin(), recipes.end());
  JobList jobs;
  for (const auto& recipe : recipes) {
    JobList mine;
    try {
      const auto r = nlohmann::json::parse(readFile(recipe));
      adderFor(recipe.filename().string())(recipe, r, mine);
    } catch (const std::exception& e) {
      errors.push_back({recipe.string(), e.what()});
      continue;
    }
    for (auto& j : mine) jobs.push_back(std::move(j));
  }
  return jobs;
}

}  // namespace assetgen
