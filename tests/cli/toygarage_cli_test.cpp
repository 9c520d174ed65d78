// The real binary from outside: exit status and message for the command line, step scripts that
// are refused, screenshots that cannot be written and a machine with no display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/headless.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct AppRun {
  int status = -1;  // the exit status, -1 when it did not exit
  std::string out, err;
};

// Runs the binary with args; the environment is this one's without the names in unset.
AppRun runApp(const fs::path& scratch, std::vector<std::string> args, const std::vector<std::string>& unset = {}) {
  args.insert(args.begin(), {TG_APP_BINARY, "--data-dir", (scratch / "data").string(), "--cache-dir",
                             (scratch / "cache").string()});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool keep = true;
    for (const auto& name : unset) keep = keep && entry.rfind(name + "=", 0) != 0;
    if (keep) envp.push_back(*e);
  }
  envp.push_back(nullptr);
  const std::string outFile = (scratch / "stdout").string(), errFile = (scratch / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  AppRun r;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return r;
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  r.out = testsupport::readFile(outFile);
  r.err = testsupport::readFile(errFile);
  return r;
}

fs::path writeText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

}  // namespace

TEST(ToyGarageCli, ArgumentsScriptsAndScreenshotsThatCannotServeStopWithTheirReason) {
  const fs::path dir = testsupport::freshDir("cli");
  const fs::path plainFile = writeText(dir / "plain-file", "x");
  const fs::path fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string longScript = writeText(dir / "long.txt", std::string((1 << 20) + 1, '#')).string();
  const std::string empty = writeText(dir / "empty.txt", "# nothing to do\n").string();
  const std::string shot = writeText(dir / "shot.txt", "wait 10\nshot home\n").string();
  const std::string quits = writeText(dir / "quits.txt", "wait 600\nkey back\nwait 600\n").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"--help"}, 0, "usage: toygarage"},
      {{"--fly"}, 2, "unknown argument: --fly"},
      {{"--clock", "9223372036854775807"}, 2, "--clock takes"},
      {{"--seed", "-1"}, 2, "--seed takes"},
      {{"--size", "1280x720x3"}, 2, "--size takes"},
      {{"--script", dir.string()}, 2, "is a folder"},
      {{"--script", "/dev/zero"}, 2, "not a regular file"},
      {{"--script", fifo.string()}, 2, "not a regular file"},
      {{"--script", longScript}, 2, "longer than 1 MiB"},
      {{"--script", empty}, 2, "holds no step"},
      {{"--script", (dir / "missing.txt").string()}, 2, "No such file"},
      {{"--headless", "--screenshot", "/dev/full"}, 1, "No space left on device"},
      {{"--headless", "--screenshot", (plainFile / "shot.png").string()}, 1, "Not a directory"},
      {{"--script", shot, "--out", plainFile.string()}, 1, "shot.txt:2: cannot write"},
      {{"--script", quits}, 1, "quits.txt:3: the app quit before this step: wait 600"},
  };
  for (const auto& c : cases) {
    const AppRun r = runApp(dir, c.args);
    const std::string& text = c.args[0] == "--help" ? r.out : r.err;
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back() << "\n" << r.err;
    EXPECT_NE(text.find(c.says), std::string::npos) << c.args[0] << " " << c.args.back() << "\n" << text;
    if (c.args[0] == "--fly") {
      EXPECT_NE(r.err.find("usage: toygarage"), std::string::npos) << r.err;
    }
  }
}

TEST(ToyGarageCli, WithNoDisplayTheAppSaysSoInsteadOfRunningUnseen) {
  const fs::path dir = testsupport::freshDir("cli");
  const AppRun r = runApp(dir, {}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.status, -1) << "it exits by itself";
  EXPECT_NE(r.err.find("no display available"), std::string::npos) << r.err;
  // --headless is still the way to run offscreen.
  const AppRun headless = runApp(dir, {"--headless"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  EXPECT_EQ(headless.status, 0) << headless.err;
}
