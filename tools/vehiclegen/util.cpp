/*
 * Skips writes that would change nothing, scrambles 64-bit values, and holds an exclusive file
 * lock for the lifetime of a FileLock.
 */
#include "util.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace vehiclegen {

bool writeFileIfChanged(const fs::path& path, std::string_view bytes) {
  std::error_code ec;
  // Comparing sizes first spares reading a file that must differ; one that cannot be read is
  // written anew.
  if (fs::exists(path, ec) && fs::file_size(path, ec) == bytes.size()) {
    try {
      if (readFile(path) == bytes) return false;
    } catch (const BuildError&) {
    }
  }
  writeFileAtomic(path, bytes);
  return true;
}

// Each step can be undone, so distinct inputs stay distinct; zero maps to zero.
uint64_t mix64(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  x ^= x >> 31;
  return x;
}

FileLock::FileLock(const fs::path& file) {
  fs::create_directories(file.parent_path());
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) throw BuildError(file.string() + ": cannot open the build lock");
  while (::flock(fd_, LOCK_EX) != 0) {
    // A signal can interrupt the wait, so EINTR means try again.
    if (errno != EINTR) throw BuildError(file.string() + ": cannot take the build lock");
  }
}

FileLock::~FileLock() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
}

}  // namespace vehiclegen
