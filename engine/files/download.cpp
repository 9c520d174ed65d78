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

namespace fs = std::filesystem;

namespace engine {
namespace {

std::once_flag g_curlReady;

void initCurl() {
  std::call_once(g_curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
  int fd = -1;
  uint64_t bytes = 0;
  uint64_t max = 0;
  bool tooBig = false;
  bool writeFailed = false;
  bool aborted = false;
  const std::function<bool()>* abort = nullptr;
};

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

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* s = static_cast<Sink*>(user);
  if (s->abort && *s->abort && (*s->abort)()) {
    s->aborted = true;
    return 1;
  }
  return 0;
}

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

DownloadResult fetchToFile(const std::string& url, const fs::path& target, const DownloadOptions& options,
                           const std::function<bool()>& abort) {
  initCurl();
  DownloadResult r;
  std::string part = (target.parent_path() / ("." + target.filename().string() + ".part-XXXXXX")).string();
  Sink sink;
  sink.fd = ::mkostemp(part.data(), O_CLOEXEC);
  if (sink.fd < 0) {
    r.error = "cannot make a temporary file: " + std::string(std::strerror(errno));
    return r;
  }
  ::fchmod(sink.fd, 0644);
  sink.max = options.maxBytes;
  sink.abort = &abort;

  CURL* c = curl_easy_init();
  char curlError[CURL_ERROR_SIZE] = "";
  CURLcode rc = CURLE_FAILED_INIT;
  if (c) {
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM from worker threads
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "ToyGarage");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    if (options.totalTimeoutMs > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytesPerSecond);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
    if (!options.useProxy) curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, curlError);
    rc = curl_easy_perform(c);
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
  }
  curl_off_t announced = -1;
  if (c) curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);

  const std::string detail = curlError[0] ? std::string(curlError) : std::string(curl_easy_strerror(rc));
  if (rc == CURLE_OK) {
    if (r.status < 200 || r.status >= 300) r.error = "HTTP status " + std::to_string(r.status);
    else if (announced >= 0 && static_cast<uint64_t>(announced) != sink.bytes)
      r.error = "transfer broken: got " + std::to_string(sink.bytes) + " of " + std::to_string(announced) + " bytes";
  } else if (sink.aborted || rc == CURLE_ABORTED_BY_CALLBACK) {
    r.error = "cancelled";
  } else if (sink.tooBig || rc == CURLE_FILESIZE_EXCEEDED) {
    r.error = "larger than " + std::to_string(options.maxBytes) + " bytes";
  } else if (sink.writeFailed) {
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

  bool ok = r.error.empty();
  if (ok && ::fsync(sink.fd) != 0) {
    r.error = "cannot flush the file";
    ok = false;
  }
  if (::close(sink.fd) != 0 && ok) {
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

Downloads::Downloads(Runtime& rt) : rt_(rt), queue_(rt.service<MainLoopQueue>()) {
  initCurl();  // on the main thread, before any worker uses curl
  probe_ = rt_.addActivityProbe([this] { return pool_.busy() ? 0.0 : std::numeric_limits<double>::infinity(); });
}

Downloads::~Downloads() {
  for (auto& w : tasks_)
    if (auto t = w.lock()) t->cancelled = true;
  pool_.shutdown();
  rt_.removeActivityProbe(probe_);
}

TaskHandle Downloads::get(const std::string& url, Area destArea, std::string_view destPath,
                          std::function<void(const DownloadResult&)> done, DownloadOptions options) {
  auto task = std::make_shared<TaskState>();
  std::erase_if(tasks_, [](const auto& w) { return w.expired(); });
  tasks_.push_back(task);

  auto& areas = rt_.service<FileAreas>();
  const auto rel = FileAreas::normalise(destPath);
  std::optional<fs::path> target;
  std::string refused;
  if (!startsWith(url, "http://") && !startsWith(url, "https://")) refused = "only http and https URLs are fetched";
  else if (destArea == Area::Resources) refused = "the resources area is read-only";
  else if (!rel || rel->empty() || !(target = areas.locate(destArea, *rel)))
    refused = "refused destination '" + std::string(destPath) + "'";
  else if (auto slash = rel->rfind('/'); slash != std::string::npos && !areas.makeDirectory(destArea, rel->substr(0, slash)))
    refused = "cannot make the folder for '" + *rel + "'";
  else if (!areas.makeDirectory(destArea, "")) refused = "cannot make the " + std::string(areaName(destArea)) + " area";
  if (!refused.empty()) {
    logWarn("download of ", url, " refused: ", refused);
    queue_.complete(task, std::move(done), DownloadResult{false, "", {}, 0, refused});
    return TaskHandle(task);
  }
  pool_.submit([task, inbox = queue_.inbox(), url, target = *target, rel = *rel, options,
                done = std::move(done)]() mutable {
    DownloadResult r = fetchToFile(url, target, options, [&task] { return task->cancelled.load(); });
    if (r.success) r.path = rel;
    else if (!task->cancelled) logWarn("download of ", url, " failed: ", r.error);
    MainLoopQueue::completeVia(*inbox, task, std::move(done), std::move(r));
  });
  return TaskHandle(task);
}

}  // namespace engine
