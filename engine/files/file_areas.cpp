/*
 * Turns area-relative paths into real locations on disk and reads, writes, copies, removes and
 * lists there. A path passes through normalise, resolve joins the result to the area's root, and
 * locate follows symlinks and compares the outcome with the root. The file operations work on what
 * locate returns, except remove, which checks the parent folder instead. Calls that change
 * something ask writable first. Both write and copy end in atomicWriteFile, which is a free
 * function and needs no FileAreas. The roots are the object's only state; the constructor fills
 * them and setRoot can replace them later.
 */
#include "engine/files/file_areas.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// $VAR when it is set to an absolute path (relative values are to be ignored), else ~/fallback.
fs::path userFolder(const char* var, const char* fallback) {
  if (const char* v = std::getenv(var); v && v[0] == '/') return v;
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset. The password database is asked next, and the current folder is
  // the last resort.
  if (!home || !home[0]) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  return fs::path(home ? home : ".") / fallback;
}

// weakly_canonical resolves the part of the path that exists and appends the rest lexically, so a
// file about to be created can be checked as well as an existing one. Errors come back as nullopt,
// not as exceptions.
std::optional<fs::path> canonicalOf(const fs::path& p) {
  std::error_code ec;
  fs::path abs = fs::absolute(p, ec);
  if (ec) return std::nullopt;
  fs::path real = fs::weakly_canonical(abs, ec);
  if (ec) return std::nullopt;
  return real;
}

}  // namespace

const char* areaName(Area area) {
  switch (area) {
    case Area::Resources: return "resources";
    case Area::Documents: return "documents";
    case Area::Temporary: return "temporary";
  }
  return "?";
}

// Compares whole components, not characters: /a/bc is not within /a/b, because "bc" differs from
// "b". A path equal to root counts as within, since the loop ends once root's components are used
// up.
bool pathWithin(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r) {
    if (r->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *r) return false;
    ++p;
  }
  return true;
}

bool writeAll(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0) {
      // A signal that arrived before any byte was taken is no failure; the same bytes are offered
      // again.
      if (errno == EINTR) continue;
      return false;
    }
    // write may take fewer bytes than asked: with 10 left and 4 taken, the next round offers the
    // last 6.
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void syncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // Best effort: a folder that cannot be opened is skipped and the caller is not told.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool atomicWriteFile(const fs::path& target, const std::function<bool(int fd)>& fill, std::string* error) {
  const fs::path dir = target.parent_path();
  // The temporary file sits in the target's own folder because rename cannot cross filesystems.
  // For notes.txt the template is .notes.txt.tmp-XXXXXX, whose last six characters mkostemp
  // overwrites in place, so name holds the real path afterwards. Leftovers recognises the leading
  // dot and the .tmp- marker, so a change to this pattern must be made there too.
  std::string name = (dir / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    // errno is copied at once, since the string and log calls below may change it.
    const int err = errno;
    if (error) *error = std::strerror(err);
    logWarn("cannot make a temporary file beside ", target.string(), ": ", std::strerror(err));
    return false;
  }
  ::fchmod(fd, 0644);  // mkstemp makes 0600; saved files are ordinary user files
  bool ok = fill(fd);
  // The content is flushed before the rename. In the other order, a power loss could leave the
  // target's name on a file whose data never reached the disk.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(name.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    const int err = errno;
    ::unlink(name.c_str());
    if (error) *error = std::strerror(err);
    logWarn("writing ", target.string(), " failed: ", std::strerror(err));
    return false;
  }
  // A bare file name has an empty parent path, which open would reject, so the current folder
  // stands in for it.
  syncDirectory(dir.empty() ? fs::path(".") : dir);
  return true;
}

bool atomicWriteFile(const fs::path& target, std::string_view data, std::string* error) {
  return atomicWriteFile(target, [data](int fd) { return writeAll(fd, data.data(), data.size()); }, error);
}

FileAreas::FileAreas(Runtime& rt) {
  setRoot(Area::Resources, rt.options().resourceDir);
  setRoot(Area::Documents, userFolder("XDG_DATA_HOME", ".local/share") / "toygarage");
  setRoot(Area::Temporary, userFolder("XDG_CACHE_HOME", ".cache") / "toygarage");
}

void FileAreas::setRoot(Area area, fs::path root) {
  std::error_code ec;
  // Made absolute here so that a later change of working directory does not move the area.
  // Symlinks in the root are left as they are; locate resolves them on each call.
  fs::path abs = fs::absolute(root, ec);
  roots_[static_cast<int>(area)] = (ec ? root : abs).lexically_normal();
}

// Rebuilds the path from its segments: "/a//./b/" becomes "a/b". Any ".." is refused, even in
// "a/../b", which would have stayed inside the area.
std::optional<std::string> FileAreas::normalise(std::string_view path) {
  if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos)
    return std::nullopt;
  std::string out;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    // The last segment runs to the end of the path; i then becomes size + 1, which ends the loop.
    if (j == std::string_view::npos) j = path.size();
    const std::string_view seg = path.substr(i, j - i);
    if (seg == "..") return std::nullopt;
    if (!seg.empty() && seg != ".") {
      if (!out.empty()) out += '/';
      out += seg;
    }
    i = j + 1;
  }
  return out;
}

std::optional<fs::path> FileAreas::resolve(Area area, std::string_view path) const {
  auto rel = normalise(path);
  if (!rel) {
    // The log shows the path up to its first NUL byte, or all of it when there is none.
    logWarn("refused path '", std::string(path.substr(0, path.find('\0'))), "' in the ", areaName(area), " area");
    return std::nullopt;
  }
  // Joining an empty path would add a trailing separator to the root, so the root is returned as
  // it is.
  if (rel->empty()) return root(area);
  return root(area) / *rel;
}

std::optional<fs::path> FileAreas::locate(Area area, std::string_view path) const {
  auto full = resolve(area, path);
  if (!full) return std::nullopt;
  // The root is canonicalised as well, because it may itself be reached through a symlink; a real
  // path compared with an unresolved root would then be refused.
  auto realRoot = canonicalOf(root(area));
  auto real = canonicalOf(*full);
  if (!realRoot || !real) return std::nullopt;
  if (!pathWithin(*real, *realRoot)) {
    logWarn("refused '", std::string(path), "': it leads outside the ", areaName(area), " area");
    return std::nullopt;
  }
  return real;
}

// The area alone decides; path is used just for the log line.
bool FileAreas::writable(Area area, std::string_view path) const {
  if (area != Area::Resources) return true;
  logWarn("refused to change '", std::string(path), "': the resources area is read-only");
  return false;
}

bool FileAreas::exists(Area area, std::string_view path) const {
  auto real = locate(area, path);
  std::error_code ec;
  return real && fs::exists(*real, ec);
}

bool FileAreas::isDirectory(Area area, std::string_view path) const {
  auto real = locate(area, path);
  std::error_code ec;
  return real && fs::is_directory(*real, ec);
}

std::optional<std::vector<uint8_t>> FileAreas::readBytes(Area area, std::string_view path) const {
  auto real = locate(area, path);
  if (!real) return std::nullopt;
  const int fd = ::open(real->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // The check is made on the open descriptor, so it concerns the very file that is read below.
  // Folders and devices are turned away.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::vector<uint8_t> out;
  // The size is just a hint for the allocation. The loop reads until end of file, so a file whose
  // size has changed since is still read to its end.
  out.reserve(static_cast<size_t>(st.st_size));
  uint8_t buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return out;
}

std::optional<std::string> FileAreas::readText(Area area, std::string_view path) const {
  auto bytes = readBytes(area, path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool FileAreas::write(Area area, std::string_view path, std::string_view data) {
  if (!writable(area, path)) return false;
  auto real = locate(area, path);
  if (!real) return false;
  // Paths such as "" and "/" locate to the area's root, which is a folder and cannot be replaced
  // by a file.
  if (real->filename().empty() || *real == canonicalOf(root(area))) return false;
  std::error_code ec;
  fs::create_directories(real->parent_path(), ec);
  // create_directories also returns false when the folder already exists, so ec, not the result,
  // tells whether it failed.
  if (ec) {
    logWarn("cannot make folder ", real->parent_path().string(), ": ", ec.message());
    return false;
  }
  return atomicWriteFile(*real, data);
}

bool FileAreas::write(Area area, std::string_view path, const std::vector<uint8_t>& data) {
  return write(area, path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

// Streams the source in 64 KiB pieces, so memory use does not grow with the file. Source and
// destination may be the same file: the open descriptor keeps reading the old content while the
// temporary file is filled.
bool FileAreas::copy(Area fromArea, std::string_view from, Area toArea, std::string_view to) {
  if (!writable(toArea, to)) return false;
  auto src = locate(fromArea, from);
  auto dst = locate(toArea, to);
  if (!src || !dst) return false;
  const int in = ::open(src->c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  bool ok = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode);
  std::error_code ec;
  if (ok) fs::create_directories(dst->parent_path(), ec);
  ok = ok && !ec && atomicWriteFile(*dst, [in](int out) {
         char buf[65536];
         for (;;) {
           const ssize_t n = ::read(in, buf, sizeof buf);
           if (n < 0 && errno == EINTR) continue;
           if (n < 0) return false;
           if (n == 0) return true;
           if (!writeAll(out, buf, static_cast<size_t>(n))) return false;
         }
       });
  ::close(in);
  return ok;
}

bool FileAreas::remove(Area area, std::string_view path) {
  if (!writable(area, path)) return false;
  auto rel = normalise(path);
  if (!rel) return false;
  if (rel->empty()) {
    logWarn("refused to remove the root of the ", areaName(area), " area");
    return false;
  }
  // The folder holding the entry must be inside the area; the entry itself is removed as it is,
  // so a symlink goes and what it points to stays.
  auto full = resolve(area, path);
  // normalise has already accepted this path, so resolve does too and full holds a value.
  auto parent = canonicalOf(full->parent_path());
  auto realRoot = canonicalOf(root(area));
  if (!parent || !realRoot || !pathWithin(*parent, *realRoot)) return false;
  std::error_code ec;
  // The entry is named through the resolved parent, so the removal happens in the folder that was
  // just checked. A missing entry sets no error and counts as success.
  fs::remove_all(*parent / full->filename(), ec);
  if (ec) logWarn("cannot remove ", full->string(), ": ", ec.message());
  return !ec;
}

// An empty path makes the area's root itself, which Leftovers::sweep relies on.
bool FileAreas::makeDirectory(Area area, std::string_view path) {
  if (!writable(area, path)) return false;
  auto real = locate(area, path);
  if (!real) return false;
  std::error_code ec;
  fs::create_directories(*real, ec);
  return !ec && fs::is_directory(*real, ec);
}

std::optional<std::vector<std::string>> FileAreas::list(Area area, std::string_view path) const {
  auto real = locate(area, path);
  std::error_code ec;
  if (!real || !fs::is_directory(*real, ec)) return std::nullopt;
  std::vector<std::string> names;
  // increment(ec) reports errors where ++ would throw. An error midway discards the names gathered
  // so far, so a caller gets no partial list.
  for (fs::directory_iterator it(*real, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  if (ec) return std::nullopt;
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine
