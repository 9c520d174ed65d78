/*
 * Fetches one file, over HTTP with libcurl or by copying a local file, and gives it its final name
 * only when it is complete. Both routes write to a temporary file beside the target and end in
 * finishPart(), which renames or deletes it. Downloads::get() checks the URL and the destination
 * on the calling thread, then hands the transfer to the pool, and the result returns through the
 * main loop's inbox. A text in the result's error marks failure along the way; success is set only
 * after the rename.
 */
#include "engine/files/download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <mutex>

#include "engine/core/log.h"
#include "engine/native/url_opener.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

std::once_flag g_curlReady;

// call_once lets fetchToFile() be used directly as well as through Downloads, with the global
// setup done a single time.
void initCurl() {
  std::call_once(g_curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Shared between fetchToFile() and its two curl callbacks. A callback can only tell curl to stop,
// so the flags keep the actual reason for the error text.
struct Sink {
  int fd = -1;
  uint64_t bytes = 0;
  uint64_t max = 0;
  bool tooBig = false;
  bool writeFailed = false;
  bool aborted = false;
  const std::function<bool()>* abort = nullptr;
};

// Receives the body block by block. With max 100 and 90 bytes written, a block of 20 is refused
// whole, since 110 is over the limit.
size_t onData(char* data, size_t size, size_t count, void* user) {
  auto* s = static_cast<Sink*>(user);
  const size_t len = size * count;
  // Returning less than len makes curl stop with a write error.
  if (s->bytes + len > s->max) {
    s->tooBig = true;
    return 0;
  }
  if (!writeAll(s->fd, data, len)) {
    s->writeFailed = true;
    return 0;
  }
  s->bytes += len;
  return len;
}

// curl calls this even while no data arrives, so a stalled transfer can still be cancelled. A
// nonzero return ends the transfer.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* s = static_cast<Sink*>(user);
  if (s->abort && *s->abort && (*s->abort)()) {
    s->aborted = true;
    return 1;
  }
  return 0;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Opens a temporary file beside target; -1 (with r.error) on failure.
int openPart(const fs::path& target, std::string& part, DownloadResult& r) {
  // The file sits in the target's folder because rename() works only within one filesystem. For
  // "a.zip" the name is ".a.zip.part-" plus six characters chosen by mkostemp().
  part = (target.parent_path() / ("." + target.filename().string() + ".part-XXXXXX")).string();
  // mkostemp() gives access to the owner only, so the mode is widened below.
  const int fd = ::mkostemp(part.data(), O_CLOEXEC);
  if (fd < 0) {
    r.error = "cannot make a temporary file: " + std::string(std::strerror(errno));
    return -1;
  }
  ::fchmod(fd, 0644);
  return fd;
}

// Flushes and closes the temporary file; when nothing failed it is renamed onto target,
// otherwise removed, leaving target as it was.
DownloadResult finishPart(int fd, const std::string& part, const fs::path& target, DownloadResult r) {
  // A transfer that failed arrives with its error already set and goes straight to the cleanup.
  bool ok = r.error.empty();
  // The data goes to disk before the rename, so a crash cannot leave target naming an incomplete
  // file.
  if (ok && ::fsync(fd) != 0) {
    r.error = "cannot flush the file";
    ok = false;
  }
  // close() comes first in the test because it has to run after a failure too; its own error
  // counts only when nothing failed before.
  if (::close(fd) != 0 && ok) {
    r.error = "cannot close the file";
    ok = false;
  }
  if (ok && ::rename(part.c_str(), target.c_str()) != 0) {
    r.error = "cannot move the file into place: " + std::string(std::strerror(errno));
    ok = false;
  }
  if (!ok) {
    ::unlink(part.c_str());
    return r;
  }
  syncDirectory(target.parent_path());
  r.success = true;
  r.file = target;
  return r;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX decoding; nothing when an escape is malformed or decodes to a NUL byte.
std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // An escape needs two more characters: in "a%4" the '%' is at 1, and 1 + 2 reaches the size 3,
    // so it is refused. "%2F" gives 2 * 16 + 15 = 47, a '/'.
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
    // A NUL would cut the path short in C calls.
    if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

}  // namespace

std::string fileUrl(const fs::path& absolutePath) { return "file://" + percentEncode(absolutePath.string(), "/"); }

DownloadResult fetchToFile(const std::string& url, const fs::path& target, const DownloadOptions& options,
                           const std::function<bool()>& abort) {
  initCurl();
  DownloadResult r;
  std::string part;
  Sink sink;
  sink.fd = openPart(target, part, r);
  if (sink.fd < 0) return r;
  sink.max = options.maxBytes;
  sink.abort = &abort;

  CURL* c = curl_easy_init();
  char curlError[CURL_ERROR_SIZE] = "";
  // Keeps this value when curl_easy_init() gives no handle, so that case ends in the last error
  // branch below.
  CURLcode rc = CURLE_FAILED_INIT;
  if (c) {
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same protocols, so a web server cannot send the transfer on to a
    // file URL.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM from worker threads
    // A status of 400 or more fails the transfer, so an error page is not saved as the file.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "ToyGarage");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    if (options.totalTimeoutMs > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    // With both values nonzero, curl gives up when the speed stays below the limit for that many
    // seconds and reports a timeout. This ends a stalled transfer even when no total limit is set.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytesPerSecond);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
    // Refuses early when the server announces too large a size; onData() covers servers that
    // announce none.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    // "*" matches every host, so proxies set in the environment are bypassed too.
    if (!options.useProxy) curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    // Progress calls are off by default; without this onProgress() would not run and cancelling
    // could not stop the transfer.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curlError);
    rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
  }
  curl_off_t announced = -1;
  // Read before the handle is cleaned up. It is -1 when the server gave no length.
  if (c) curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);

  const std::string detail = curlError[0] ? std::string(curlError) : std::string(curl_easy_strerror(rc));
  // A transfer curl calls good must still have a 2xx status and, if a length was announced, match
  // it: 600 of 1000 bytes is an error.
  if (rc == CURLE_OK) {
    if (r.status < 200 || r.status >= 300) r.error = "HTTP status " + std::to_string(r.status);
    else if (announced >= 0 && static_cast<uint64_t>(announced) != sink.bytes)
      r.error = "transfer broken: got " + std::to_string(sink.bytes) + " of " + std::to_string(announced) + " bytes";
  } else if (sink.aborted || rc == CURLE_ABORTED_BY_CALLBACK) {
    r.error = "cancelled";
  } else if (sink.tooBig || rc == CURLE_FILESIZE_EXCEEDED) {
    r.error = "larger than " + std::to_string(options.maxBytes) + " bytes";
  } else if (sink.writeFailed) {
    // onData() stops curl in the same way for a size over the limit and for a failed write, so the
    // flags, not rc, tell the two apart.
    r.error = "cannot write the file";
  } else if (rc == CURLE_HTTP_RETURNED_ERROR) {
    r.error = "HTTP status " + std::to_string(r.status);
  } else if (rc == CURLE_OPERATION_TIMEDOUT) {
    r.error = "timed out: " + detail;
  } else if (rc == CURLE_PARTIAL_FILE) {
    r.error = "transfer broken: " + detail;
  } else {
    r.error = detail;
  }
  if (c) curl_easy_cleanup(c);
  return finishPart(sink.fd, part, target, std::move(r));
}

DownloadResult copyToFile(const fs::path& source, const fs::path& target, const DownloadOptions& options,
                          const std::function<bool()>& abort) {
  DownloadResult r;
  // The checked path has no symlink left in it; one put in its place since is not followed.
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) {
    r.error = "cannot open " + source.string() + ": " + std::strerror(errno);
    return r;
  }
  struct stat st {};
  // fstat() asks about the open descriptor, so the file tested is the one read below, whatever
  // happens to the path.
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    r.error = source.string() + " is not a regular file";
    return r;
  }
  std::string part;
  const int fd = openPart(target, part, r);
  if (fd < 0) {
    ::close(in);
    return r;
  }
  std::vector<char> buffer(64 * 1024);
  uint64_t total = 0;
  for (;;) {
    // Checked once per block of up to 64 KiB, so cancelling takes effect between blocks.
    if (abort && abort()) {
      r.error = "cancelled";
      break;
    }
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    // A read interrupted by a signal moved no data and is repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.error = "cannot read " + source.string() + ": " + std::strerror(errno);
      break;
    }
    if (n == 0) break;
    total += static_cast<uint64_t>(n);
    // Counted as the bytes arrive, so a source that grows during the copy is still held to the
    // limit.
    if (total > options.maxBytes) {
      r.error = "larger than " + std::to_string(options.maxBytes) + " bytes";
      break;
    }
    if (!writeAll(fd, buffer.data(), static_cast<size_t>(n))) {
      r.error = "cannot write the file";
      break;
    }
  }
  ::close(in);
  return finishPart(fd, part, target, std::move(r));
}

Downloads::Downloads(Runtime& rt) : rt_(rt), queue_(rt.service<MainLoopQueue>()) {
  initCurl();  // on the main thread, before any worker uses curl
  probe_ = rt_.addActivityProbe([this] { return pool_.busy() ? 0.0 : std::numeric_limits<double>::infinity(); });
}

Downloads::~Downloads() {
  // Running transfers see the flag through their abort callback, so the join does not wait for
  // whole downloads.
  for (auto& w : tasks_)
    if (auto t = w.lock()) t->cancelled = true;
  pool_.shutdown();
  rt_.removeActivityProbe(probe_);
}

// Only the text of the path is tidied here. localFile() resolves symlinks at each request, so the
// folder may be created later.
void Downloads::allowFilesFrom(const fs::path& folder) { fileRoot_ = fs::absolute(folder).lexically_normal(); }

std::optional<fs::path> Downloads::localFile(const std::string& url, std::string& refused) const {
  if (fileRoot_.empty()) {
    refused = "no folder is open to file URLs";
    return std::nullopt;
  }
  std::string_view rest = std::string_view(url).substr(std::strlen("file://"));
  if (rest.rfind("localhost/", 0) == 0) rest.remove_prefix(std::strlen("localhost"));
  const auto decoded = percentDecode(rest);
  if (!decoded || decoded->empty() || decoded->front() != '/') {
    refused = "not a local absolute path";
    return std::nullopt;
  }
  const fs::path path(*decoded);
  // Tested after decoding, so "%2e%2e" counts as ".." too.
  for (const auto& segment : path)
    if (segment == "..") {
      refused = "'..' in a file URL";
      return std::nullopt;
    }
  std::error_code ec;
  // canonical() resolves symlinks and fails on a missing path, so a link inside the folder is
  // judged by where it leads.
  const fs::path real = fs::canonical(path, ec);
  if (ec) {
    refused = "cannot find " + *decoded;
    return std::nullopt;
  }
  // The root is resolved as well, since a root reached through a symlink would not match the
  // resolved file path.
  const fs::path realRoot = fs::canonical(fileRoot_, ec);
  if (ec || !pathWithin(real, realRoot) || real == realRoot) {
    refused = "it lies outside " + fileRoot_.string();
    return std::nullopt;
  }
  return real;
}

TaskHandle Downloads::get(const std::string& url, Area destArea, std::string_view destPath,
                          std::function<void(const DownloadResult&)> done, DownloadOptions options) {
  auto task = std::make_shared<TaskState>();
  std::erase_if(tasks_, [](const auto& w) { return w.expired(); });
  tasks_.push_back(task);

  auto& areas = rt_.service<FileAreas>();
  const auto rel = FileAreas::normalise(destPath);
  std::optional<fs::path> target, source;
  std::string refused;
  if (startsWith(url, "file://")) source = localFile(url, refused);
  else if (!startsWith(url, "http://") && !startsWith(url, "https://"))
    refused = "only http, https and allowed file URLs are fetched";
  // Also fills in target and makes the folders. It runs only after the URL was accepted, so a
  // refused URL creates none.
  const auto destinationProblem = [&]() -> std::string {
    if (destArea == Area::Resources) return "the resources area is read-only";
    if (!rel || rel->empty() || !(target = areas.locate(destArea, *rel)))
      return "refused destination '" + std::string(destPath) + "'";
    // "packs/en/a.bin" needs the folder "packs/en"; a name without a slash needs only the area's
    // root, made below.
    if (auto slash = rel->rfind('/'); slash != std::string::npos && !areas.makeDirectory(destArea, rel->substr(0, slash)))
      return "cannot make the folder for '" + *rel + "'";
    if (!areas.makeDirectory(destArea, "")) return "cannot make the " + std::string(areaName(destArea)) + " area";
    return {};
  };
  if (refused.empty()) refused = destinationProblem();
  if (!refused.empty()) {
    logWarn("download of ", url, " refused: ", refused);
    // Refusals go through the queue as well, so done is not called from inside get().
    queue_.complete(task, std::move(done), DownloadResult{false, "", {}, 0, refused});
    return TaskHandle(task);
  }
  // target has a value here, because an empty refused means destinationProblem() set it. The job
  // works on its own copies, as destPath may be gone when it runs.
  pool_.submit([task, inbox = queue_.inbox(), url, source, target = *target, rel = *rel, options,
                done = std::move(done)]() mutable {
    const auto abort = [&task] { return task->cancelled.load(); };
    DownloadResult r = source ? copyToFile(*source, target, options, abort) : fetchToFile(url, target, options, abort);
    // path is filled in only on success. A cancelled transfer is not logged, since its failure was
    // asked for.
    if (r.success) r.path = rel;
    else if (!task->cancelled) logWarn("download of ", url, " failed: ", r.error);
    MainLoopQueue::completeVia(*inbox, task, std::move(done), std::move(r));
  });
  return TaskHandle(task);
}

}  // namespace engine
