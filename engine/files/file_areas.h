#pragma once
// The three file areas the app sees, each a folder on disk:
//   Resources  the read-only resource tree (default: RuntimeOptions::resourceDir)
//   Documents  the preference store and the analytics log
//              (default: $XDG_DATA_HOME/toygarage, else ~/.local/share/toygarage)
//   Temporary  a persistent per-user cache: speech packs and rendered pictures stay across runs
//              (default: $XDG_CACHE_HOME/toygarage, else ~/.cache/toygarage)
//
// Every path the app passes is relative to an area and is confined to it: leading "/" and empty
// segments ("//") are dropped, "." segments dropped, ".." refused, backslashes and NUL bytes
// refused. So "/etc/passwd" names <area>/etc/passwd, never the host's file. A symlink inside an
// area that leads outside it is refused when the path is opened. The Resources area refuses
// every write.
//
// Main thread only; worker jobs receive absolute paths resolved here beforehand.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;

enum class Area { Resources = 0, Documents = 1, Temporary = 2 };

const char* areaName(Area area);

class FileAreas {
 public:
  explicit FileAreas(Runtime& rt);

  // Roots need not exist yet: writes create them.
  void setRoot(Area area, std::filesystem::path root);
  const std::filesystem::path& root(Area area) const { return roots_[static_cast<int>(area)]; }

  // The area-relative form of path ("" is the area's root), or nullopt when it is refused.
  static std::optional<std::string> normalise(std::string_view path);
  // Lexical resolution: root / normalise(path). No filesystem access.
  std::optional<std::filesystem::path> resolve(Area area, std::string_view path) const;
  // resolve() plus the symlink check: the real location (symlinks followed) must lie inside the
  // area. This is the path to open.
  std::optional<std::filesystem::path> locate(Area area, std::string_view path) const;

  bool exists(Area area, std::string_view path) const;
  bool isDirectory(Area area, std::string_view path) const;
  std::optional<std::vector<uint8_t>> readBytes(Area area, std::string_view path) const;
  std::optional<std::string> readText(Area area, std::string_view path) const;

  // Atomic: the data goes to a temporary file in the same folder, is flushed to disk and renamed
  // over the target, so a reader sees the old file or the new one, never a part. Parent folders
  // are made as needed.
  bool write(Area area, std::string_view path, std::string_view data);
  bool write(Area area, std::string_view path, const std::vector<uint8_t>& data);
  // Copies a file (atomically at the destination).
  bool copy(Area fromArea, std::string_view from, Area toArea, std::string_view to);
  // Removes a file or a whole folder tree; true when nothing is left at path (absent included).
  // An area's root itself is never removed; a symlink is removed, not what it points to.
  bool remove(Area area, std::string_view path);
  // Makes a folder and its parents.
  bool makeDirectory(Area area, std::string_view path);
  // Names of the entries of a folder, sorted; nullopt when it is not a folder.
  std::optional<std::vector<std::string>> list(Area area, std::string_view path) const;

 private:
  bool writable(Area area, std::string_view path) const;

  std::filesystem::path roots_[3];
};

// Writes a file atomically at an absolute path (temporary file beside it, fsync, rename, fsync
// of the folder). fill writes the content to the open descriptor and returns false on failure
// (leaving errno set). On failure nothing is left behind and error, when given, gets the reason.
// Usable from worker threads.
bool atomicWriteFile(const std::filesystem::path& target, const std::function<bool(int fd)>& fill,
                     std::string* error = nullptr);
bool atomicWriteFile(const std::filesystem::path& target, std::string_view data, std::string* error = nullptr);
// Writes all of data to fd, retrying short writes; false on error.
bool writeAll(int fd, const void* data, size_t size);
// Flushes a folder's entry list to disk (after a rename inside it).
void syncDirectory(const std::filesystem::path& dir);
// True when path lies inside root (both taken as they are; callers canonicalise).
bool pathWithin(const std::filesystem::path& path, const std::filesystem::path& root);

}  // namespace engine
