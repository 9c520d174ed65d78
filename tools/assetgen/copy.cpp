/*
 * Expands a recipe's copy entries into one job per file, taken from a single path or from a folder
 * searched recursively. Folders are listed when the jobs are added, but contents are read only
 * when a job is hashed or run.
 */
#include "copy.h"

#include <algorithm>

namespace assetgen {
namespace {

// Part of every copy job's hash, so changing it makes all of them stale.
constexpr const char* kVersion = "copy-1";

void addOne(const fs::path& recipe, const fs::path& from, const std::string& to, JobList& jobs) {
  Job job;
  job.id = "copy:" + to;
  job.origin = recipe.string();
  job.weight = 0.1;
  // Captured by value because the lambdas run after addOne() has returned.
  job.hash = [from](const Context&) { return Hasher().add(kVersion).addFile(from).hex(); };
  job.run = [from, to](const Context& ctx) {
    const fs::path dst = ctx.out / to;
    writeFileAtomic(dst, readFile(from));
    return std::vector<fs::path>{dst};
  };
  jobs.push_back(std::move(job));
}

}  // namespace

void addCopyJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs) {
  const fs::path here = recipe.parent_path();
  for (const auto& c : r.at("copy")) {
    if (c.contains("from")) {
      addOne(recipe, here / c.at("from").get<std::string>(), c.at("to").get<std::string>(), jobs);
      continue;
    }
    const fs::path dir = here / c.at("fromDir").get<std::string>();
    const std::string toDir = c.at("toDir").get<std::string>();
    const auto exts = c.value("extensions", std::vector<std::string>{});
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw BuildError("copy: no folder " + dir.string());
    std::vector<fs::path> files;
    // An empty list accepts every file. Otherwise the match includes the dot and is
    // case-sensitive, so ".png" does not accept "A.PNG".
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file() && (exts.empty() || std::count(exts.begin(), exts.end(), e.path().extension().string())))
        files.push_back(e.path());
    // Sorting gives the jobs the same order on every run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) addOne(recipe, f, toDir + "/" + f.lexically_relative(dir).generic_string(), jobs);
  }
}

}  // namespace assetgen
