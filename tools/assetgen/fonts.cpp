/*
 * Makes one job per recipe that copies fonts and their licences unchanged and writes the alias
 * table beside them. Licences and aliases are checked while the recipe is read; source files are
 * looked up only when the job is hashed or run. Both steps use the same search, so they pick the
 * same sources as long as the machine's files stay as they are.
 */
#include "fonts.h"

#include <set>

namespace assetgen {
namespace {

using nlohmann::json;
constexpr const char* kVersion = "fonts-1";

// Candidates are tried in recipe order. The error_code overload makes a missing or unreachable
// path count as not found instead of throwing.
fs::path firstExisting(const json& candidates, const std::string& what) {
  for (const auto& c : candidates) {
    std::error_code ec;
    const fs::path p = c.get<std::string>();
    if (fs::is_regular_file(p, ec)) return p;
  }
  throw BuildError("none of the sources of " + what + " exists on this machine: " + candidates.dump() +
                   " (install the font package named in the recipe)");
}

}  // namespace

void addFontJobs(const fs::path& recipe, const json& r, JobList& jobs) {
  const std::string folder = r.value("folder", std::string("fonts"));
  std::vector<std::pair<std::string, json>> copies;  // output name, candidate sources
  std::set<std::string> shipped;
  for (const auto& f : r.at("fonts")) {
    copies.emplace_back(f.at("out").get<std::string>(), f.at("from"));
    shipped.insert(f.at("out").get<std::string>());
    const json licences = f.value("licence", json());
    if (licences.is_null() || licences.empty())
      throw BuildError(f.at("out").get<std::string>() + ": a shipped font needs its licence");
    // A single licence object is wrapped in an array, because looping over the object itself would
    // visit its "out" and "from" values.
    for (const auto& l : licences.is_array() ? licences : json::array({licences}))
      copies.emplace_back(l.at("out").get<std::string>(), l.at("from"));
  }
  const json aliases = r.value("aliases", json::object());
  // Only font outputs are in the set, so an alias that points at a licence file is refused too.
  for (const auto& [name, target] : aliases.items())
    if (!shipped.count(target.get<std::string>()))
      throw BuildError("font alias \"" + name + "\" names " + target.dump() + ", which is not shipped");

  Job job;
  job.id = "fonts:" + folder;
  job.origin = recipe.string();
  // The whole recipe text is hashed, so changing just an alias also changes the job's hash.
  const std::string text = r.dump();
  job.hash = [copies, text](const Context&) {
    Hasher h;
    h.add(kVersion).add(text);
    for (const auto& [out, from] : copies) h.addFile(firstExisting(from, out));
    return h.hex();
  };
  job.run = [copies, aliases, folder](const Context& ctx) {
    std::vector<fs::path> outputs;
    for (const auto& [out, from] : copies) {
      const fs::path dst = ctx.out / folder / out;
      writeFileAtomic(dst, readFile(firstExisting(from, out)));
      outputs.push_back(dst);
    }
    const fs::path table = ctx.out / folder / "aliases.json";
    writeFileAtomic(table, aliases.dump(1) + "\n");
    outputs.push_back(table);
    return outputs;
  };
  jobs.push_back(std::move(job));
}

}  // namespace assetgen
