/*
 * Removes abandoned temporary files and folders when this process can lock the lock file
 * exclusively. sweep opens that file, tries for the exclusive lock, walks both writable areas if
 * it got it, and then changes to a shared lock. The descriptor stays open until the destructor,
 * because closing it would give up the hold that keeps other copies from sweeping.
 */
#include "engine/files/leftovers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr size_t kSuffix = 6;  // the XXXXXX of mkstemp and mkdtemp

bool hasMarkedSuffix(const std::string& name, const std::string& marker) {
  // The 2 stands for the leading dot and at least one character of the original name.
  // ".a.tmp-Q1w2E3" has exactly the minimum of 13 characters, and its marker is found at 13 - 6 -
  // 5 = 2.
  if (name.size() < 2 + marker.size() + kSuffix || name[0] != '.') return false;
  return name.compare(name.size() - kSuffix - marker.size(), marker.size(), marker) == 0;
}

// Removes every leftover under root; a folder that is one is removed whole and not entered.
void sweepTree(const fs::path& root) {
  std::error_code ec;
  if (root.empty() || !fs::is_directory(fs::symlink_status(root, ec))) return;
  // Paths are collected first and removed after the walk, so the tree does not change under the
  // iterator.
  std::vector<fs::path> found;
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool folder = it->is_directory(ec) && !it->is_symlink(ec);
    if (Leftovers::isLeftoverName(name, folder)) {
      found.push_back(it->path());
      if (folder) it.disable_recursion_pending();
    }
  }
  for (const auto& path : found) {
    fs::remove_all(path, ec);
    if (ec) logWarn("cannot remove the leftover ", path.string(), ": ", ec.message());
    else logInfo("removed the leftover ", path.filename().string());
  }
}

}  // namespace

bool Leftovers::isLeftoverName(const std::string& name, bool folder) {
  // ".unzip-" is 7 characters long, so a folder must have exactly 13 to match.
  if (folder) return name.size() == 7 + kSuffix && name.rfind(".unzip-", 0) == 0;
  return hasMarkedSuffix(name, ".part-") || hasMarkedSuffix(name, ".tmp-");
}

Leftovers::Leftovers(Runtime& rt) : rt_(rt) {}

Leftovers::~Leftovers() {
  if (fd_ >= 0) ::close(fd_);  // lets go of the lock
}

bool Leftovers::sweep() {
  if (swept_) return false;
  // Set before the work, so a failed attempt is not repeated either.
  swept_ = true;
  auto& areas = rt_.service<FileAreas>();
  if (!areas.makeDirectory(Area::Temporary, "")) return false;
  const auto lock = areas.locate(Area::Temporary, kLockFile);
  if (!lock) return false;
  fd_ = ::open(lock->c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd_ < 0) {
    logWarn("cannot open the lock file ", lock->string(), ": no leftovers are swept");
    return false;
  }
  // Without LOCK_NB this would wait until the other copies let go of their shared holds.
  const bool alone = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  if (alone) {
    sweepTree(areas.root(Area::Temporary));
    sweepTree(areas.root(Area::Documents));
  }
  // From now on a shared hold, like every other running copy's.
  while (::flock(fd_, LOCK_SH) != 0 && errno == EINTR) {
  }
  return alone;
}

}  // namespace engine
