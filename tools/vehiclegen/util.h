#pragma once
// The content tools' shared file helpers, hash and thread pool (tools/common), seen from this
// tool's namespace, and what only this tool needs: writes that skip unchanged files, an integer
// mix and a lock that keeps two builds sharing one resource tree from running at the same time.
#include <cstdint>
#include <string_view>

#include "common/files.h"

namespace vehiclegen {

using namespace contenttools;

// Writes only when the contents differ (keeps timestamps of unchanged outputs); true if written.
bool writeFileIfChanged(const fs::path& path, std::string_view bytes);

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
