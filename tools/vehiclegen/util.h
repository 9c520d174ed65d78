#pragma once
// File helpers (whole reads, atomic writes), a stable content hash and a lock that keeps two
// builds sharing one resource tree from running at the same time.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vehiclegen {

namespace fs = std::filesystem;

// A problem that stops the run; the message names the file or vehicle it is about.
struct BuildError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string readFile(const fs::path& path);  // throws BuildError
// Writes beside the target and renames over it, so a reader never sees half a file.
void writeFileAtomic(const fs::path& path, std::string_view bytes);
// Writes only when the contents differ (keeps timestamps of unchanged outputs); true if written.
bool writeFileIfChanged(const fs::path& path, std::string_view bytes);
// A unique name beside `path` for writers that need a file name.
fs::path tempBeside(const fs::path& path);
void commitTemp(const fs::path& tmp, const fs::path& path);

// 64-bit FNV-1a: the same on every run and machine.
class Hasher {
 public:
  Hasher& add(std::string_view bytes);
  Hasher& add(int64_t v);
  uint64_t value() const { return h_; }
  std::string hex() const;

 private:
  uint64_t h_ = 1469598103934665603ull;
};

// A cheap integer mix, for deterministic per-candidate noise.
uint64_t mix64(uint64_t x);

// An exclusive lock on a file, held while the object lives (blocks until it is free).
class FileLock {
 public:
  explicit FileLock(const fs::path& file);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace vehiclegen
