// A speech pack's download and unpacking from a loopback server, the process killed (SIGKILL) at
// random moments, twenty times over one store: every next start leaves nothing of the killed run
// over, the pack is either whole with its marker or has no marker (and then the next request
// brings it whole), and while one copy of the app runs a second one never sweeps its work.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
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
#include <vector>

#include "app/fixtures/app_fixture.h"
#include "common/comp_download_manager.h"
#include "engine/files/leftovers.h"
#include "globals.h"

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

// A copy of the app in a fresh process (pack_kill_helper, built beside the tests) on the given
// folders, its packs served from `base`: it starts, asks for the pack and runs until the pack is
// there. Then it ends (status 0), or with `stay` goes on running (holding its hold on the
// temporary area) until it is killed. Status 3: the pack never came.
pid_t startCopy(const fs::path& docs, const fs::path& temp, const std::string& base, bool stay = false) {
  static const fs::path helper = fs::read_symlink("/proc/self/exe").parent_path() / "pack_kill_helper";
  std::vector<std::string> args{helper.string(), docs.string(), temp.string(), base, kLanguage};
  if (stay) args.push_back("stay");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  EXPECT_EQ(failed, 0) << "cannot start " << argv[0] << ": " << std::strerror(failed);
  return failed ? -1 : pid;
}

// The copy's exit status; -1 when it was not started or did not end by itself.
int waitFor(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    ASSERT_GT(copy, 0);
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
  ASSERT_GT(first, 0);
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
