// HTTP downloads against a tiny server this test runs on 127.0.0.1 (an ephemeral port): complete
// bodies are saved, error statuses, timeouts, truncated and oversized bodies fail and leave the
// destination alone, and cancelled or abandoned transfers never call back.
#include "engine/files/download.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"
#include "support/headless.h"

namespace fs = std::filesystem;
using namespace engine;
using namespace std::chrono_literals;

namespace {

// One thread accepts; each connection gets its own thread, joined when the server stops.
class LoopbackServer {
 public:
  // A handler writes the whole response; it may wait on stopping() to stall.
  using Handler = std::function<void(int fd, LoopbackServer& server)>;

  // Handlers run on connection threads, possibly several at once. The routes are not changed after
  // construction, which is why they are read without the lock.
  explicit LoopbackServer(std::map<std::string, Handler> routes) : routes_(std::move(routes)) {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it chose.
    addr.sin_port = 0;
    // On failure the port stays 0 and no thread starts. The fixture's SetUp checks the port and
    // ends the test.
    if (bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listen_, 16) != 0) return;
    socklen_t len = sizeof addr;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, when the socket is listening and the port is known.
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  // The order matters: raise the flag and wake stalled handlers, join the acceptor so that the
  // connection list stops growing, join the connections, and close the listening socket once
  // nobody polls it.
  ~LoopbackServer() {
    {
      // Setting the flag under the mutex keeps a handler in stall() from missing the wake-up
      // between testing the flag and going to sleep.
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (acceptor_.joinable()) acceptor_.join();
    for (auto& t : connections_) t.join();
    close(listen_);
  }

  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }

  // Blocks up to ms or until the server stops.
  void stall(std::chrono::milliseconds ms) {
    std::unique_lock lock(mutex_);
    // The predicate makes this return at once when the server is already stopping, and ignores
    // spurious wake-ups.
    wake_.wait_for(lock, ms, [this] { return stop_; });
  }

  static void send(int fd, const std::string& text) {
    size_t off = 0;
    while (off < text.size()) {
      // One call may take just part of the text, hence the loop. MSG_NOSIGNAL turns a write to a
      // client that has hung up into an error return; otherwise SIGPIPE could end the whole test
      // process.
      const ssize_t n = ::send(fd, text.data() + off, text.size() - off, MSG_NOSIGNAL);
      if (n <= 0) return;
      off += static_cast<size_t>(n);
    }
  }
  // Without a length the header is left out, and the client has to take the closing of the
  // connection as the end of the body.
  static std::string head(int status, const char* reason, std::optional<size_t> length) {
    std::string h = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nConnection: close\r\n";
    if (length) h += "Content-Length: " + std::to_string(*length) + "\r\n";
    return h + "\r\n";
  }

 private:
  void acceptLoop() {
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (stop_) return;
      }
      pollfd p{listen_, POLLIN, 0};
      // The 50 ms limit lets the loop come back to the stop flag. A plain blocking accept could
      // hold up the destructor's join forever.
      if (poll(&p, 1, 50) <= 0) continue;
      const int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      connections_.emplace_back([this, fd] { serve(fd); });
    }
  }
  void serve(int fd) {
    std::string request;
    char buf[2048];
    // Reads until the blank line that ends the request headers. A client that sends nothing for
    // five seconds, hangs up or fails ends the wait, and whatever has arrived is parsed.
    while (request.find("\r\n\r\n") == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 5000) <= 0) break;
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    // For "GET /ok HTTP/1.1" the spaces are at 3 and 7, so the path is the 3 characters from index
    // 4. Text without a space gives an empty path, which falls through to the 404 unless such a
    // route exists.
    const auto sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
    const std::string path = sp1 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
    if (auto it = routes_.find(path); it != routes_.end()) it->second(fd, *this);
    else send(fd, head(404, "Not Found", 0));
    // Ends the response for the client. This is what completes a body sent without a length and
    // what cuts short one that promised more.
    shutdown(fd, SHUT_RDWR);
    close(fd);
  }

  std::map<std::string, Handler> routes_;
  int listen_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // touched only by the acceptor, joined after it ends
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
};

std::string pattern(size_t n) {
  std::string s(n, '\0');
  // The bytes run 7, 138, 13 and so on, and repeat after 256 positions because the multiplier is
  // odd. Zeros and non-text values occur, so text handling or a shifted chunk would show up in a
  // comparison.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + 7) & 0xff);
  return s;
}

std::string slurp(const fs::path& file) { return testsupport::readFile(file); }

using testsupport::namesIn;

// At 307200 bytes this is far above the 1000-byte cap used in the tests.
const std::string kBody = pattern(300 * 1024);

class DownloadTest : public ::testing::Test {
 protected:
  // The folder is named after the running test, so tests do not see each other's files. Both areas
  // are pointed into it before any download starts.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    base = fs::absolute(testsupport::freshDir(std::string("download-") + info->name()));
    rt = std::make_unique<Runtime>(RuntimeOptions{.graphics = false});
    rt->service<FileAreas>().setRoot(Area::Temporary, base / "tmp");
    rt->service<FileAreas>().setRoot(Area::Resources, base / "res");
    ASSERT_GT(server.port(), 0) << "could not listen on 127.0.0.1";
  }
  Downloads& downloads() { return rt->service<Downloads>(); }

  static DownloadOptions loopbackOnly() {
    DownloadOptions o;
    o.useProxy = false;  // never hand a loopback request to a proxy from the environment
    o.connectTimeoutMs = 5000;
    return o;
  }

  // Advances the clock until pred holds (bounded: about ten seconds of real time).
  template <class Pred>
  bool pumpUntil(Pred pred) {
    // Both steps are needed: advance() runs the main loop on this thread, where completions
    // arrive, and the sleep gives the transfer and the server real time to progress. 2000 rounds
    // of 5 ms make the ten seconds.
    for (int i = 0; i < 2000; ++i) {
      if (pred()) return true;
      rt->advance(Runtime::kFrameMs);
      std::this_thread::sleep_for(5ms);
    }
    // One more look, as the last advance may have delivered the result.
    return pred();
  }

  fs::path base;
  std::unique_ptr<Runtime> rt;
  // Declared after the runtime, so it is destroyed first, waking and joining stalled handlers. The
  // lengths given by the error routes match their bodies; "/truncated" announces 5000 bytes and
  // sends 1000.
  LoopbackServer server{{
      {"/ok", [](int fd, LoopbackServer&) { LoopbackServer::send(fd, LoopbackServer::head(200, "OK", kBody.size()) + kBody); }},
      {"/no-length", [](int fd, LoopbackServer&) { LoopbackServer::send(fd, LoopbackServer::head(200, "OK", std::nullopt) + "streamed"); }},
      {"/missing", [](int fd, LoopbackServer&) { LoopbackServer::send(fd, LoopbackServer::head(404, "Not Found", 9) + "not here!"); }},
      {"/broken", [](int fd, LoopbackServer&) { LoopbackServer::send(fd, LoopbackServer::head(500, "Server Error", 4) + "oops"); }},
      {"/truncated",
       [](int fd, LoopbackServer&) { LoopbackServer::send(fd, LoopbackServer::head(200, "OK", 5000) + pattern(1000)); }},
      {"/slow",
       [](int fd, LoopbackServer& s) {
         // Headers and 10 of 1000 bytes go out before the stall, so the client already knows
         // status 200 when it times out.
         LoopbackServer::send(fd, LoopbackServer::head(200, "OK", 1000) + pattern(10));
         s.stall(10s);  // until the client gives up or the server stops
       }},
  }};
};

TEST_F(DownloadTest, CompleteBodiesAreSavedAndFailuresLeaveTheDestinationAlone) {
  DownloadOptions small = loopbackOnly();
  small.maxBytes = 1000;
  DownloadOptions impatient = loopbackOnly();
  // Far below both the server's 10 s stall and the limit of pumpUntil, so the timeout is what ends
  // this transfer.
  impatient.totalTimeoutMs = 300;
  struct Case {
    const char* what;
    std::string path;
    DownloadOptions options;
    bool success;
    long status;
    const char* error;  // a part of the error text
    std::string body;
  } cases[] = {
      {"200 with a body", "/ok", loopbackOnly(), true, 200, "", kBody},
      {"200 without a length", "/no-length", loopbackOnly(), true, 200, "", "streamed"},
      {"404", "/missing", loopbackOnly(), false, 404, "404", ""},
      {"500", "/broken", loopbackOnly(), false, 500, "500", ""},
      {"body shorter than its Content-Length", "/truncated", loopbackOnly(), false, 200, "broken", ""},
      {"stalls past the timeout", "/slow", impatient, false, 200, "timed out", ""},
      {"larger than the size cap", "/ok", small, false, 200, "larger", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dest = "speech/case" + std::to_string(n++) + ".zip";
    fs::create_directories(base / "tmp" / "speech");
    // An old file is in place for every case: success must replace it and failure must keep it.
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // download begins.
    std::ofstream(base / "tmp" / dest) << "old pack";
    std::optional<DownloadResult> got;
    const auto caller = std::this_thread::get_id();
    downloads().get(
        server.url(c.path), Area::Temporary, dest,
        [&](const DownloadResult& r) {
          EXPECT_EQ(std::this_thread::get_id(), caller) << "completion off the main thread";
          got = r;
        },
        c.options);
    // The result may arrive only through a later advance(), so a caller can finish its own setup
    // after get() returns.
    EXPECT_FALSE(got) << "completion delivered from inside get()";
    // Has to be fatal, because the lines below read the result.
    ASSERT_TRUE(pumpUntil([&] { return got.has_value(); })) << "no completion";
    EXPECT_EQ(got->success, c.success) << got->error;
    // The HTTP status is reported even when the transfer fails later: a truncated, stalled or
    // oversized body still gives 200.
    EXPECT_EQ(got->status, c.status);
    // An empty expected text is found in any string, so successful cases get a separate check that
    // the error is empty.
    EXPECT_NE(got->error.find(c.error), std::string::npos) << got->error;
    if (c.success) {
      EXPECT_TRUE(got->error.empty());
      EXPECT_EQ(got->path, dest);
      // The result carries both forms: the path as the caller gave it, relative to the area, and
      // the resolved location on disk.
      EXPECT_EQ(got->file, fs::weakly_canonical(base / "tmp" / dest));
      EXPECT_EQ(slurp(got->file), c.body);
    } else {
      EXPECT_TRUE(got->path.empty());
      EXPECT_EQ(slurp(base / "tmp" / dest), "old pack");
    }
    for (const auto& name : namesIn(base / "tmp" / "speech"))
      EXPECT_EQ(name.find(".part-"), std::string::npos) << "temporary file left: " << name;
  }
}

TEST_F(DownloadTest, RefusedRequestsFailOnTheMainLoop) {
  // The last three cases use a URL that works, so the destination alone can be the reason for the
  // refusal.
  struct Case {
    const char* what;
    std::string url;
    Area area;
    std::string dest;
  } cases[] = {
      {"not http", "file:///etc/passwd", Area::Temporary, "x"},
      {"destination outside the area", server.url("/ok"), Area::Temporary, "../x"},
      {"destination is the area", server.url("/ok"), Area::Temporary, "/"},
      {"destination in the resources", server.url("/ok"), Area::Resources, "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<DownloadResult> got;
    downloads().get(c.url, c.area, c.dest, [&](const DownloadResult& r) { got = r; }, loopbackOnly());
    // Even a request refused without any network traffic must report through the main loop and not
    // from inside get().
    EXPECT_FALSE(got);
    ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }));
    EXPECT_FALSE(got->success);
    EXPECT_FALSE(got->error.empty());
  }
  // From the temporary area "../x" would land here.
  EXPECT_FALSE(fs::exists(base / "x"));
  // SetUp names this folder without creating it, so its absence shows that the refused request did
  // not even make the directory.
  EXPECT_FALSE(fs::exists(base / "res"));
}

TEST_F(DownloadTest, CancelledOrAbandonedTransfersNeverCallBack) {
  int calls = 0;
  DownloadOptions patient = loopbackOnly();  // only the low-speed rule, 30 s: cancel must end it
  auto handle = downloads().get(server.url("/slow"), Area::Temporary, "slow.zip", [&](const DownloadResult&) { ++calls; }, patient);
  EXPECT_TRUE(handle.pending());
  rt->advance(100);
  // Gives the transfer time to connect and receive its first bytes, so that the cancel meets a
  // running transfer.
  std::this_thread::sleep_for(50ms);
  handle.cancel();
  // Cancelling does not wait for the transfer to end, so the loop is pumped until none is busy.
  EXPECT_TRUE(pumpUntil([&] { return downloads().busy() == 0; })) << "the transfer did not stop";
  // A completion that was already queued would be delivered here and counted.
  rt->advance(100);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(namesIn(base / "tmp"), std::vector<std::string>{}) << "no file, no temporary file";

  // The runtime ends while a transfer runs: its destructor aborts and joins the worker.
  downloads().get(server.url("/slow"), Area::Temporary, "slow2.zip", [&](const DownloadResult&) { ++calls; }, patient);
  rt->advance(100);
  std::this_thread::sleep_for(50ms);
  // The server is still up and stalling, so the transfer has to be ended from the client side.
  // downloads() must not be used after this point.
  rt.reset();
  EXPECT_EQ(calls, 0);
  // Checked without pumping or waiting: the partial file must be gone by the time the destructor
  // returns.
  EXPECT_EQ(namesIn(base / "tmp"), std::vector<std::string>{});
}

TEST_F(DownloadTest, FileUrlsAreReadOnlyFromInsideTheAllowedFolder) {
  const fs::path packs = base / "packs";
  fs::create_directories(packs / "nested");
  std::ofstream(packs / "English(UK).zip") << kBody;
  std::ofstream(packs / "nested" / "German.zip") << "german";
  std::ofstream(base / "outside.zip") << "secret";
  // The two links give paths that look as if they were inside the folder but lead out of it:
  // link.zip to a single file, and "up" to the parent, so that up/outside.zip names the outside
  // file.
  fs::create_symlink(base / "outside.zip", packs / "link.zip");
  fs::create_directory_symlink(base, packs / "up");
  const std::string inside = fileUrl(packs / "English(UK).zip");
  EXPECT_NE(inside.find("English%28UK%29.zip"), std::string::npos) << inside;

  auto fetch = [&](const std::string& url, DownloadOptions options = {}) {
    // Written again before every fetch, so the result of an earlier success cannot pass for the
    // old content. The folder must exist by then, which is why it is created before the first
    // call.
    std::ofstream(base / "tmp" / "got.zip") << "old pack";
    std::optional<DownloadResult> got;
    downloads().get(url, Area::Temporary, "got.zip", [&](const DownloadResult& r) { got = r; }, options);
    EXPECT_FALSE(got) << "completion delivered from inside get()";
    EXPECT_TRUE(pumpUntil([&] { return got.has_value(); }));
    // If no completion came, the default result is returned, so the caller's checks can go on
    // after the failure recorded above.
    return got.value_or(DownloadResult{});
  };
  fs::create_directories(base / "tmp");
  // File URLs are refused until a folder has been allowed; the same URL succeeds in the first case
  // below.
  EXPECT_FALSE(fetch(inside).success) << "no folder is open to file URLs yet";

  downloads().allowFilesFrom(packs);
  DownloadOptions small;
  small.maxBytes = 1000;
  struct Case {
    const char* what;
    std::string url;
    DownloadOptions options;
    std::string body;  // empty: refused, the destination left as it was
  } cases[] = {
      {"a file in the folder", inside, {}, kBody},
      {"a nested file, host localhost", "file://localhost" + fileUrl(packs / "nested/German.zip").substr(7), {}, "german"},
      {"'..' back into the folder", fileUrl(packs / "nested") + "/../English%28UK%29.zip", {}, ""},
      {"'..' out of the folder", fileUrl(packs) + "/../outside.zip", {}, ""},
      {"a symlink out of the folder", fileUrl(packs / "link.zip"), {}, ""},
      {"a folder symlink out of the folder", fileUrl(packs / "up/outside.zip"), {}, ""},
      {"a file elsewhere", fileUrl(base / "outside.zip"), {}, ""},
      {"the folder itself", fileUrl(packs), {}, ""},
      {"a missing file", fileUrl(packs / "Klingon.zip"), {}, ""},
      {"an encoded NUL", fileUrl(packs / "x") + "%00.zip", {}, ""},
      {"a broken escape", fileUrl(packs) + "/%zz", {}, ""},
      {"a relative path", "file://English%28UK%29.zip", {}, ""},
      {"larger than the size cap", inside, small, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DownloadResult r = fetch(c.url, c.options);
    // An empty body stands for a refusal, so one field sets both the expected outcome and the
    // expected file content.
    EXPECT_EQ(r.success, !c.body.empty()) << r.error;
    EXPECT_EQ(slurp(base / "tmp" / "got.zip"), c.body.empty() ? "old pack" : c.body);
    if (c.body.empty()) {
      EXPECT_FALSE(r.error.empty());
    }
  }
  EXPECT_EQ(namesIn(base / "tmp"), std::vector<std::string>{"got.zip"}) << "no temporary file left";
}

}  // namespace
