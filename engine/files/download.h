#pragma once
// HTTP(S) GET into a file, on a worker thread (speech packs), completion on the main loop.
//
// The body goes to a temporary file beside the destination and is renamed into place only when
// the transfer is complete: an HTTP status of 400 or more, a connect or transfer timeout, a body
// shorter or longer than its Content-Length, a body over the size cap, or any network error is a
// failure, and then the destination is left as it was.
//
// File URLs ("file:///folder/name.zip", percent-encoded) are fetched the same way, but only from
// inside the one folder given to allowFilesFrom (the app's own packs built with it): a path with
// a ".." segment, or one that leads outside the folder once symlinks are followed, is refused,
// as is every file URL while no folder is set. Only regular files are read, up to the size cap.
//
// Cancelling a handle aborts its transfer at the next progress check and the completion is never
// called. Destroying the service (the runtime ending) aborts every transfer and joins the workers.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/background.h"
#include "engine/files/file_areas.h"

namespace engine {

struct DownloadOptions {
  long connectTimeoutMs = 15000;
  // Fails when the whole transfer takes longer; 0 = no limit (the low-speed rule still applies).
  long totalTimeoutMs = 0;
  // Fails when fewer than lowSpeedBytesPerSecond arrive for lowSpeedSeconds in a row.
  long lowSpeedBytesPerSecond = 1;
  long lowSpeedSeconds = 30;
  uint64_t maxBytes = 200ull * 1024 * 1024;
  // false: connect directly even when a proxy is configured in the environment.
  bool useProxy = true;
};

struct DownloadResult {
  bool success = false;
  std::string path;             // the saved file, relative to its area ("" on failure)
  std::filesystem::path file;   // the same as an absolute path
  long status = 0;              // HTTP status (0 when no response came)
  std::string error;            // empty on success
};

class Downloads {
 public:
  explicit Downloads(Runtime& rt);
  ~Downloads();
  Downloads(const Downloads&) = delete;
  Downloads& operator=(const Downloads&) = delete;

  // The folder file URLs may be read from (made absolute; it need not exist yet).
  void allowFilesFrom(const std::filesystem::path& folder);

  // Fetches url (http, https, or a file URL inside the allowed folder) into destPath of destArea.
  TaskHandle get(const std::string& url, Area destArea, std::string_view destPath,
                 std::function<void(const DownloadResult&)> done, DownloadOptions options = {});

  // Transfers queued or running (including cancelled ones still winding down).
  size_t busy() const { return pool_.busy(); }

 private:
  // The local file a file URL names, or a reason to refuse it.
  std::optional<std::filesystem::path> localFile(const std::string& url, std::string& refused) const;

  Runtime& rt_;
  MainLoopQueue& queue_;
  std::filesystem::path fileRoot_;
  std::vector<std::weak_ptr<TaskState>> tasks_;
  HookId probe_ = 0;
  WorkerPool pool_{2};
};

// The transfer itself, synchronous (what the worker runs); abort is polled during the transfer.
DownloadResult fetchToFile(const std::string& url, const std::filesystem::path& target, const DownloadOptions& options,
                           const std::function<bool()>& abort);
// The same for a local file, already checked: its bytes into target, by the same temporary file.
DownloadResult copyToFile(const std::filesystem::path& source, const std::filesystem::path& target,
                          const DownloadOptions& options, const std::function<bool()>& abort);

// "file://" + the absolute path, percent-encoded ("/" kept); the inverse of what get() decodes.
std::string fileUrl(const std::filesystem::path& absolutePath);

}  // namespace engine
