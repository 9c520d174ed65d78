#pragma once
// Small file helpers shared by every job: whole-file reads, atomic writes (a crash or a failed
// check never leaves a half-written output that looks finished) and content hashes.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace assetgen {

namespace fs = std::filesystem;

// Every problem a job reports: the message names the recipe or output it is about.
struct BuildError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string readFile(const fs::path& path);  // throws BuildError when it cannot be read
// Writes beside the target and renames over it; creates missing parent folders.
void writeFileAtomic(const fs::path& path, std::string_view bytes);
// A unique temporary name beside `path` for writers that need a file name (libsndfile, cairo).
fs::path tempBeside(const fs::path& path);
// Renames tmp over path (same folder, so atomic); removes tmp when that fails.
void commitTemp(const fs::path& tmp, const fs::path& path);

// 64-bit FNV-1a: stable across runs and machines, fast enough for every input of the tree.
class Hasher {
 public:
  Hasher& add(std::string_view bytes);
  Hasher& addFile(const fs::path& path);  // its file name and contents; a missing file hashes as such
  Hasher& add(uint64_t v);
  uint64_t value() const { return h_; }
  std::string hex() const;

 private:
  uint64_t h_ = 1469598103934665603ull;
};

}  // namespace assetgen
