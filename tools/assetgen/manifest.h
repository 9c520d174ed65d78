#pragma once
// The record of the last build: for every job, the hash of its inputs and the outputs it wrote
// (paths relative to the resource tree, with their sizes). Kept as JSON in the tree's folder.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fs_util.h"

namespace assetgen {

struct ManifestEntry {
  std::string hash;
  std::vector<std::pair<std::string, uintmax_t>> outputs;  // relative path, size in bytes
};

class Manifest {
 public:
  explicit Manifest(fs::path root) : root_(std::move(root)) {}
  // A missing or unreadable manifest is an empty one (everything rebuilds).
  void load(const fs::path& file);
  void save(const fs::path& file) const;

  // Whether the job's last build had this hash and every output is still there, same size.
  bool upToDate(const std::string& id, const std::string& hash) const;
  void record(const std::string& id, const std::string& hash, const std::vector<fs::path>& outputs);
  void forget(const std::string& id) { entries_.erase(id); }
  const std::map<std::string, ManifestEntry>& entries() const { return entries_; }
  fs::path absolute(const std::string& relative) const { return (root_ / relative).lexically_normal(); }
  std::string relative(const fs::path& path) const;

 private:
  fs::path root_;
  std::map<std::string, ManifestEntry> entries_;
};

}  // namespace assetgen
