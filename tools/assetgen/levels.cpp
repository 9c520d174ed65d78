/*
 * Registers one job per recipe that generates, checks and writes a game's level and parallax
 * files. The recipe is parsed while the job is being added, so a malformed one throws before any
 * job runs. The hash and run steps hold their own copies of the rules, since they are called after
 * addLevelJobs has returned.
 */
#include "levels.h"

#include <algorithm>

#include "level_checks.h"
#include "level_generator.h"
#include "output_guard.h"

namespace assetgen {
namespace {

// Part of the job's hash: changing it makes the levels rebuild even when recipe and tree are
// unchanged.
constexpr const char* kVersion = "levels-1";

std::vector<std::string> srcsOf(const GameRules& g) {
  std::vector<std::string> s = {g.coin.src, g.bigCoin.src, g.startFlag.src, g.endFlag.src, g.sinkhole.src};
  for (const auto& d : g.decorations) s.push_back(d.src);
  for (const auto& [name, row] : g.parallax)
    for (const auto& p : row.pictures) s.push_back(p.src);
  for (const auto& [name, o] : g.obstacles) s.push_back(o.picture.src);
  return s;
}

}  // namespace

void addLevelJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs) {
  const GameRules rules = parseGameRules(r);
  Job job;
  job.id = "levels:" + rules.base + "Levels/";
  job.origin = recipe.string();
  job.phase = 1;
  job.weight = 2;
  // The parsed recipe is dumped with its keys sorted, so new spacing or key order in the file does
  // not change the hash.
  const std::string text = r.dump();
  // The files also depend on what the tree holds: the obstacle table and the pictures named.
  job.hash = [text, rules](const Context& ctx) {
    Hasher h;
    h.add(kVersion).add(text).addFile(ctx.out / rules.obstacleTable);
    // A picture counts by path and file size, with 0 for a missing one: growing from 4000 to 4100
    // bytes, or appearing in the tree, changes the hash.
    for (const auto& src : srcsOf(rules)) {
      std::error_code ec;
      h.add(src).add(static_cast<int64_t>(fs::exists(ctx.out / src, ec) ? fs::file_size(ctx.out / src, ec) : 0));
    }
    return h.hex();
  };
  job.run = [rules](const Context& ctx) {
    std::vector<nlohmann::json> levels;
    double longest = 0;
    for (size_t i = 0; i < rules.levels.size(); ++i) {
      levels.push_back(generateLevel(rules, i));
      longest = std::max(longest, levelOutline(levels.back())->back().first);
    }
    // Comes after the loop because the width of the rows depends on the longest level.
    const nlohmann::json parallax = generateParallax(rules, longest);

    const ObstacleNames names = obstacleNamesFor(rules, ctx.out);
    const SrcExists exists = [&](const std::string& src) {
      std::error_code ec;
      return fs::is_regular_file(ctx.out / src, ec);
    };
    // Problems from the whole set are gathered and thrown as one message, before any file is
    // written.
    std::vector<std::string> problems = checkLevelSet(levels, rules);
    for (size_t i = 0; i < levels.size(); ++i)
      for (auto& p : checkLevelFile(levels[i], rules, i, names, exists)) problems.push_back(std::move(p));
    for (auto& p : checkParallaxFile(parallax, rules, longest, exists)) problems.push_back(std::move(p));
    if (!problems.empty()) {
      std::string all;
      for (const auto& p : problems) all += (all.empty() ? "" : "; ") + p;
      throw BuildError(all);
    }

    const fs::path dir = ctx.out / rules.base / "Levels";
    std::vector<fs::path> outputs;
    OutputGuard guard(outputs);
    for (size_t i = 0; i < levels.size(); ++i) {
      // The path is listed before the write, so outputs already names the file if writing throws.
      // Index 0 becomes 1.json.
      outputs.push_back(dir / (std::to_string(i + 1) + ".json"));
      writeFileAtomic(outputs.back(), levels[i].dump());
    }
    outputs.push_back(dir / "paralax.json");
    writeFileAtomic(outputs.back(), parallax.dump());
    guard.keep();
    return outputs;
  };
  jobs.push_back(std::move(job));
}

}  // namespace assetgen
