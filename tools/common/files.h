#pragma once
// File helpers of the content tools: whole-file reads, atomic writes (a crash or a failed check
// never leaves a half-written output that looks finished) and a stable content hash.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace contenttools {

namespace fs = std::filesystem;

// A problem that stops a job or the run; the message names the file it is about.
struct BuildError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string readFile(const fs::path& path);  // throws BuildError when it cannot be read
// Writes beside the target and renames over it; creates missing parent folders.
void writeFileAtomic(const fs::path& path, std::string_view bytes);
// A unique temporary name beside `path` (its folder created) for writers that need a file name
// (libsndfile, cairo); the extension stays last, since such writers pick formats from it.
fs::path tempBeside(const fs::path& path);
// Renames tmp over path (same folder, so atomic); removes tmp when that fails.
void commitTemp(const fs::path& tmp, const fs::path& path);

// 64-bit FNV-1a: the same on every run and machine. Each added piece is closed by a separator, so
// ("ab", "c") and ("a", "bc") differ; numbers are added as their decimal text. vehiclegen seeds
// its placement noise from it, so the values must never change.
class Hasher {
 public:
  Hasher& add(std::string_view bytes);
  Hasher& add(int64_t v) { return add(std::to_string(v)); }
  Hasher& add(uint64_t v) { return add(std::to_string(v)); }
  // The file's name (not its path: moving the checkout must not rebuild the tree) and contents;
  // a missing file hashes as such.
  Hasher& addFile(const fs::path& path);
  uint64_t value() const { return h_; }
  std::string hex() const;

 private:
  uint64_t h_ = 1469598103934665603ull;
};

}  // namespace contenttools
