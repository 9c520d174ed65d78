#include "manifest.h"

#include <nlohmann/json.hpp>

namespace assetgen {

using nlohmann::json;

void Manifest::load(const fs::path& file) {
  entries_.clear();
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
  try {
    const json j = json::parse(readFile(file));
    if (j.value("version", 0) != 1) return;
    for (const auto& [id, e] : j.at("jobs").items()) {
      ManifestEntry entry;
      entry.hash = e.at("hash").get<std::string>();
      for (const auto& o : e.at("outputs")) entry.outputs.emplace_back(o.at(0).get<std::string>(), o.at(1).get<uintmax_t>());
      entries_[id] = std::move(entry);
    }
  } catch (const std::exception&) {
    entries_.clear();  // a damaged manifest only costs a full rebuild
  }
}

void Manifest::save(const fs::path& file) const {
  json jobs = json::object();
  for (const auto& [id, e] : entries_) {
    json outs = json::array();
    for (const auto& [path, size] : e.outputs) outs.push_back({path, size});
    jobs[id] = {{"hash", e.hash}, {"outputs", outs}};
  }
  writeFileAtomic(file, json{{"version", 1}, {"jobs", jobs}}.dump(1));
}

bool Manifest::upToDate(const std::string& id, const std::string& hash) const {
  const auto it = entries_.find(id);
  if (it == entries_.end() || it->second.hash != hash || it->second.outputs.empty()) return false;
  for (const auto& [path, size] : it->second.outputs) {
    std::error_code ec;
    const auto actual = fs::file_size(absolute(path), ec);
    if (ec || actual != size) return false;
  }
  return true;
}

std::string Manifest::relative(const fs::path& path) const {
  return path.lexically_normal().lexically_relative(root_).generic_string();
}

void Manifest::record(const std::string& id, const std::string& hash, const std::vector<fs::path>& outputs) {
  ManifestEntry e;
  e.hash = hash;
  for (const auto& p : outputs) e.outputs.emplace_back(relative(p), fs::file_size(p));
  entries_[id] = std::move(e);
}

}  // namespace assetgen
