/*
 * Turns each event into one line of JSON and appends it to the log, holding no file descriptor
 * between calls. Failures come back as false, and a failed open or write is also logged as a
 * warning.
 */
#include "engine/native/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/files/file_areas.h"

namespace engine {

Analytics::Analytics(Runtime& rt) : rt_(rt), files_(rt.service<FileAreas>()) {}

bool Analytics::logEvent(const std::string& name, const Record& params) {
  Record event = {{"time", rt_.osTimeSeconds()}, {"name", name}, {"params", params.is_null() ? Record::object() : params}};
  const std::string line = event.dump(-1, ' ', false, Record::error_handler_t::replace) + "\n";

  std::error_code ec;
  // The error is not checked here; a missing directory makes the open below fail.
  std::filesystem::create_directories(files_.root(Area::Documents), ec);
  const auto path = files_.locate(Area::Documents, kLogFile);
  if (!path) return false;
  const int fd = ::open(path->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    logWarn("analytics: cannot open ", path->string(), ": ", std::strerror(errno));
    return false;
  }
  bool ok = writeAll(fd, line.data(), line.size());
  // close can report a write error that was delayed until then.
  if (::close(fd) != 0) ok = false;
  if (!ok) logWarn("analytics: cannot write ", path->string());
  return ok;
}

}  // namespace engine
