#pragma once
// Zip extraction on a worker thread (speech packs), completion on the main loop.
//
// The archive is checked and unpacked into a staging folder in the destination's area (a hidden
// ".unzip-*" folder at the area's root); only when every entry came out whole are the files moved into the
// destination, replacing files of the same name and keeping the others. Any refused entry fails
// the whole archive: names with "..", absolute names, backslashes, symlinks or other special
// files, more entries or more uncompressed bytes than the caps. On failure the staging folder is
// removed and the destination is as it was.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/background.h"
#include "engine/files/file_areas.h"

namespace engine {

struct ExtractOptions {
  size_t maxEntries = 2000;
  uint64_t maxTotalBytes = 200ull * 1024 * 1024;
};

struct ExtractResult {
  bool success = false;
  std::string error;               // empty on success
  std::vector<std::string> files;  // paths of the extracted files, relative to the destination
};

class Archives {
 public:
  explicit Archives(Runtime& rt);
  ~Archives();  // cancels what is running and joins the worker
  Archives(const Archives&) = delete;
  Archives& operator=(const Archives&) = delete;

  // Unzips zipPath (in zipArea) into the folder destFolder (in destArea, made if missing).
  // done runs on the main thread, unless the handle was cancelled first.
  TaskHandle extract(Area zipArea, std::string_view zipPath, Area destArea, std::string_view destFolder,
                     std::function<void(const ExtractResult&)> done, ExtractOptions options = {});

  size_t busy() const { return pool_.busy(); }

 private:
  Runtime& rt_;
  MainLoopQueue& queue_;
  std::vector<std::weak_ptr<TaskState>> tasks_;
  HookId probe_ = 0;
  WorkerPool pool_{1};
};

// The extraction itself, synchronous (what the worker runs). Absolute paths; the staging folder
// is made inside stagingParent, which must be on the destination's filesystem (the area's root).
ExtractResult extractZip(const std::filesystem::path& zip, const std::filesystem::path& dest,
                         const std::filesystem::path& stagingParent, const ExtractOptions& options,
                         const std::atomic<bool>* cancelled = nullptr);

}  // namespace engine
