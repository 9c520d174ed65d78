/*
 * Saves the build record as JSON and loads it back. Manifest::load and Manifest::save must agree
 * on every key. Loading prefers forgetting to failing: a file that cannot be read, is not JSON or
 * has another format number gives an empty record, which costs only a rebuild.
 */
#include "manifest.h"

#include <nlohmann/json.hpp>

namespace vehiclegen {
namespace {

// Raise this when the meaning or shape of a key changes, so that load discards older records.
constexpr int kFormat = 1;

nlohmann::json toJson(const Outputs& o) {
  auto a = nlohmann::json::array();
  for (const auto& [p, size] : o.files) a.push_back({p, size});
  return a;
}

// Each file is a [path, size] pair, as toJson writes it. A malformed pair throws a json exception,
// which load catches.
Outputs outputsFrom(const nlohmann::json& a) {
  Outputs o;
  if (a.is_array())
    for (const auto& e : a) o.files.push_back({e.at(0).get<std::string>(), e.at(1).get<uintmax_t>()});
  return o;
}

}  // namespace

// Call this after the files are written: the sizes come from disk, and a missing file throws.
void Outputs::set(const fs::path& root, const std::vector<fs::path>& paths) {
  files.clear();
  for (const auto& p : paths) files.push_back({fs::relative(p, root).generic_string(), fs::file_size(p)});
}

// Compares sizes, not contents. The error code makes a missing file a plain false, and an empty
// list counts as present.
bool Outputs::present(const fs::path& root) const {
  std::error_code ec;
  for (const auto& [p, size] : files)
    if (fs::file_size(root / p, ec) != size || ec) return false;
  return true;
}

Manifest Manifest::load(const fs::path& file) {
  Manifest m;
  std::string text;
  try {
    text = readFile(file);
  } catch (const BuildError&) {
    return m;
  }
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || j.value("format", 0) != kFormat) return m;
  try {
    for (const auto& [id, v] : j.at("vehicles").items()) {
      VehicleRecord r;
      r.hash = v.at("hash").get<std::string>();
      r.fromDrawing = v.at("fromDrawing").get<bool>();
      r.problems = v.at("problems").get<std::vector<std::string>>();
      std::string why;
      auto home = parseLayout(v.at("home").get<std::string>(), why);
      // The home layout is stored as module text inside a string. If it does not parse, only this
      // vehicle loses its record.
      if (!home) continue;
      r.home = std::move(*home);
      r.outputs = outputsFrom(v.at("outputs"));
      m.vehicles[id] = std::move(r);
    }
    m.placementHash = j.value("placementHash", "");
    m.placed = j.value("placed", std::map<std::string, std::string>{});
    m.sheetHash = j.value("sheetHash", "");
    m.sheetOutputs = outputsFrom(j.value("sheetOutputs", nlohmann::json::array()));
    m.contactHashes = j.value("contactHashes", std::map<std::string, std::string>{});
  } catch (const nlohmann::json::exception&) {
    // Returns a fresh object because m may already hold some of the vehicles.
    return Manifest{};
  }
  return m;
}

void Manifest::save(const fs::path& file) const {
  nlohmann::json j;
  j["format"] = kFormat;
  // Without this, a build with no vehicles would save no "vehicles" key; load requires it and
  // would drop the sheet hashes too.
  j["vehicles"] = nlohmann::json::object();
  for (const auto& [id, r] : vehicles)
    j["vehicles"][id] = {{"hash", r.hash},
                         {"fromDrawing", r.fromDrawing},
                         {"problems", r.problems},
                         {"home", layoutJson(r.home)},
                         {"outputs", toJson(r.outputs)}};
  j["placementHash"] = placementHash;
  j["placed"] = placed;
  j["sheetHash"] = sheetHash;
  j["sheetOutputs"] = toJson(sheetOutputs);
  j["contactHashes"] = contactHashes;
  writeFileAtomic(file, j.dump(1) + "\n");
}

}  // namespace vehiclegen
