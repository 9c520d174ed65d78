// A speech pack's download and unpacking from a loopback server, the process killed (SIGKILL) at
// random moments, twenty times over one store: every next start leaves nothing of the killed run
// over, the pack is either whole with its marker or has no marker (and then the next request
// brings it whole), and while one copy of the app runs a second one never sweeps its work.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "app/fixtures/app_fixture.h"
#include "common/comp_download_manager.h"
#include "engine/core/log.h"
#include "engine/files/leftovers.h"
#include "globals.h"
#include "startup.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kLanguage = "Arabic";

fs::path resources() {
  const char* dir = std::getenv("TG_RESOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(TG_DEFAULT_RESOURCE_DIR);
}

// The pack's files (relative to the temporary area) and their sizes, from the archive itself.
std::map<std::string, uint64_t> packFiles(const fs::path& zipFile) {
  std::map<std::string, uint64_t> files;
  int code = 0;
  zip_t* z = zip_open(zipFile.c_str(), ZIP_RDONLY, &code);
  if (!z) return files;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) == 0 && st.name[std::strlen(st.name) - 1] != '/')
      files[st.name] = st.size;
  }
  zip_close(z);
  return files;
}

// A copy of the app in a child process on the given folders, its packs served from `base`: it
// starts, asks for the pack and runs until the pack is there. Then it ends (status 0), or with
// `stay` goes on running (holding its hold on the temporary area) until it is killed. Status 3:
// the pack never came.
pid_t startCopy(const fs::path& docs, const fs::path& temp, const std::string& base, bool stay = false) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  engine::setLogLevel(engine::LogLevel::Error);
  resetGlobals();
  auto* rt = new engine::Runtime(engine::RuntimeOptions{.headless = true, .graphics = false, .resourceDir = resources()});
  auto& areas = rt->service<engine::FileAreas>();
  areas.setRoot(engine::Area::Documents, docs);
  areas.setRoot(engine::Area::Temporary, temp);
  startup::Options options;
  options.facts = common::DeviceFacts{};
  startup::start(*rt, options);
  G().speech_pack_url = base;
  G().download_manager->download_language(kLanguage);
  // Generous: under the sanitizers with every other test running, a pack can take long to come.
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (!(fs::exists(temp / kLanguage / G().first_file) && G().download_manager->pending() == 0)) {
    if (Clock::now() > deadline) {
      if (stay) break;  // a copy that stays holds its hold on the temporary area all the same
      _exit(3);
    }
    rt->step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  while (stay) pause();
  _exit(0);  // no clean-up: like a process that is gone
}

int waitFor(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// What start-up does first, in this process: true when it swept (no other copy runs).
bool startAndSweep(const fs::path& docs, const fs::path& temp) {
  resetGlobals();
  engine::Runtime rt(engine::RuntimeOptions{.headless = true, .graphics = false, .resourceDir = resources()});
  auto& areas = rt.service<engine::FileAreas>();
  areas.setRoot(engine::Area::Documents, docs);
  areas.setRoot(engine::Area::Temporary, temp);
  return common::comp_download_manager::sweepLeftovers(rt);
}

// Leftovers of a killed run anywhere under root.
std::vector<std::string> leftoversIn(const fs::path& root) {
  std::vector<std::string> found;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (engine::Leftovers::isLeftoverName(name, it->is_directory()) || name == "data.zip")
      found.push_back(it->path().lexically_relative(root).string());
  }
  return found;
}

TEST(PackKill, AKilledDownloadOrUnpackingLeavesNothingOverAndThePackComesWhole) {
  const fs::path archive = resources().parent_path() / "packs" / (std::string(kLanguage) + ".zip");
  ASSERT_TRUE(fs::exists(archive)) << "build `content` first";
  const auto files = packFiles(archive);
  ASSERT_GT(files.size(), 10u);
  apptest::LoopbackServer server({{"/packs/" + std::string(kLanguage) + ".zip", {200, apptest::readFile(archive)}}},
                                 64, std::chrono::seconds(120));
  const fs::path base = fs::absolute(testsupport::freshDir("pack-kill"));
  const fs::path docs = base / "docs", temp = base / "temp";

  // One whole run, uninterrupted, gives the span the kills fall in.
  const auto t0 = Clock::now();
  ASSERT_EQ(waitFor(startCopy(docs, temp, server.base())), 0);
  const double span = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();

  std::mt19937 random(20261228);
  int whole = 0, partial = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove_all(temp / kLanguage);  // a fresh request every round
    const pid_t copy = startCopy(docs, temp, server.base());
    const auto wait = std::uniform_real_distribution<double>(0.3, 1.1)(random) * span;
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(wait * 1000)));
    kill(copy, SIGKILL);
    waitFor(copy);

    ASSERT_TRUE(startAndSweep(docs, temp));
    EXPECT_EQ(leftoversIn(base), std::vector<std::string>{});
    if (fs::exists(temp / kLanguage / "airplane.mp3")) {
      ++whole;
      for (const auto& [file, size] : files) {
        ASSERT_TRUE(fs::exists(temp / file)) << file << ": the marker stands beside a part of the pack";
        EXPECT_EQ(fs::file_size(temp / file), size) << file;
      }
    } else {
      ++partial;
    }
  }
  std::printf("pack kills: %d left the pack whole, %d left no marker (span %.0f ms)\n", whole, partial, span);

  // The next request after a kill brings it whole.
  fs::remove(temp / kLanguage / "airplane.mp3");
  ASSERT_EQ(waitFor(startCopy(docs, temp, server.base())), 0);
  for (const auto& [file, size] : files) EXPECT_EQ(fs::file_size(temp / file), size) << file;
}

TEST(PackKill, WhileOneCopyRunsASecondOneKeepsItsStaging) {
  const fs::path archive = resources().parent_path() / "packs" / (std::string(kLanguage) + ".zip");
  ASSERT_TRUE(fs::exists(archive)) << "build `content` first";
  apptest::LoopbackServer server({{"/packs/" + std::string(kLanguage) + ".zip", {200, apptest::readFile(archive)}}});
  const fs::path base = fs::absolute(testsupport::freshDir("pack-kill-second"));
  const fs::path docs = base / "docs", temp = base / "temp";
  const pid_t first = startCopy(docs, temp, server.base(), true);
  // Until its pack is there it holds the temporary area as every running copy does.
  for (int i = 0; i < 6000 && !fs::exists(temp / kLanguage / "airplane.mp3"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const fs::path staging = temp / ".unzip-Kp2w9Z";
  apptest::writeFile(staging / kLanguage / "car.mp3", "in progress");
  EXPECT_FALSE(startAndSweep(docs, temp)) << "another copy runs";
  EXPECT_TRUE(fs::exists(staging / kLanguage / "car.mp3"));
  kill(first, SIGKILL);
  waitFor(first);
  EXPECT_TRUE(startAndSweep(docs, temp)) << "the first copy is gone, its hold with it";
  EXPECT_FALSE(fs::exists(staging));
}

}  // namespace
