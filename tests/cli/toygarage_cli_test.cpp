// The real binary from outside: exit status and message for the command line, step scripts that
// are refused, screenshots and figures that cannot be written, the figures of a walk and a machine
// with no display.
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

#include <nlohmann/json.hpp>

#include "support/headless.h"

// POSIX leaves it to the program to declare this. runApp filters the test's own environment
// through it to build the child's.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Result of one run. A status of -1 covers both a binary that could not be started and one killed
// by a signal, so a crash can't pass for an exit code.
struct AppRun {
  int status = -1;  // the exit status, -1 when it did not exit
  std::string out, err;
};

// Runs the binary with args; the environment is this one's without the names in unset.
AppRun runApp(const fs::path& scratch, std::vector<std::string> args, const std::vector<std::string>& unset = {}) {
  // The binary goes first because it is both argv[0] and the path handed to posix_spawn. The data
  // and cache folders point into scratch, so a run leaves the user's own alone. args is a copy, so
  // the caller's list stays as it was.
  args.insert(args.begin(), {TG_APP_BINARY, "--data-dir", (scratch / "data").string(), "--cache-dir",
                             (scratch / "cache").string()});
  std::vector<char*> argv;
  // These pointers reach into the strings of args, so args must not change from here until the
  // spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool keep = true;
    // rfind at position 0 matches only at the start, and the "=" ends the name: unsetting DISPLAY
    // drops "DISPLAY=:0" but keeps "WAYLAND_DISPLAY=wayland-0".
    for (const auto& name : unset) keep = keep && entry.rfind(name + "=", 0) != 0;
    // Keeps the pointer from environ, not entry's text, which is gone after this turn of the loop.
    if (keep) envp.push_back(*e);
  }
  envp.push_back(nullptr);
  // Files rather than pipes: the child can't block on a full pipe while the parent sits in
  // waitpid. O_TRUNC below empties them for each run, so cases sharing a scratch folder read only
  // their own output.
  const std::string outFile = (scratch / "stdout").string(), errFile = (scratch / "stderr").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  AppRun r;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number instead of setting errno. On failure status stays -1 and
  // both texts stay empty.
  if (spawned != 0) return r;
  int status = 0;
  // Both output files are complete only once the child has ended, so they are read after this.
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  r.out = testsupport::readFile(outFile);
  r.err = testsupport::readFile(errFile);
  return r;
}

// The temporary stream closes at the end of its statement, so the text is on disk before the path
// is returned and a child may read it at once.
fs::path writeText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

}  // namespace

// Each row of the table is one run. The rows expect 2 where an argument or the script file as a
// whole is refused, and 1 where a step or an output fails later.
TEST(ToyGarageCli, ArgumentsScriptsAndScreenshotsThatCannotServeStopWithTheirReason) {
  const fs::path dir = testsupport::freshDir("cli");
  // A regular file used as a folder makes every path below it fail with "Not a directory", even
  // for root, whom permission bits would not stop.
  const fs::path plainFile = writeText(dir / "plain-file", "x");
  const fs::path fifo = dir / "pipe";
  // Opening a FIFO for reading blocks until a writer appears, and none does here, so the refusal
  // has to come without a plain blocking open.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // 1048577 bytes, one more than 1 MiB, so the limit is tested at its edge.
  const std::string longScript = writeText(dir / "long.txt", std::string((1 << 20) + 1, '#')).string();
  const std::string empty = writeText(dir / "empty.txt", "# nothing to do\n").string();
  const std::string shot = writeText(dir / "shot.txt", "wait 10\nshot home\n").string();
  const std::string quits = writeText(dir / "quits.txt", "wait 600\nkey back\nwait 600\n").string();
  const std::string stats = writeText(dir / "stats.txt", "wait 10\nstats home\n").string();
  // A name that would climb out of the output folder is refused as bad usage.
  const std::string statsUp = writeText(dir / "stats-up.txt", "stats ../home\n").string();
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
      {{"--script", stats, "--out", plainFile.string()}, 1, "stats.txt:2: cannot write"},
      {{"--script", statsUp}, 1, "stats-up.txt:1: usage: stats NAME"},
      {{"--headless", "--stats", (plainFile / "run.json").string()}, 1, "cannot write the figures"},
      {{"--headless", "--stats", "/dev/full"}, 1, "cannot write the figures /dev/full: it is not a regular file"},
      {{"--headless", "--stats", dir.string()}, 1, "it is a folder"},
  };
  for (const auto& c : cases) {
    const AppRun r = runApp(dir, c.args);
    // Asked-for help goes to stdout; every other message in the table belongs on stderr.
    const std::string& text = c.args[0] == "--help" ? r.out : r.err;
    EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back() << "\n" << r.err;
    EXPECT_NE(text.find(c.says), std::string::npos) << c.args[0] << " " << c.args.back() << "\n" << text;
    if (c.args[0] == "--fly") {
      EXPECT_NE(r.err.find("usage: toygarage"), std::string::npos) << r.err;
    }
  }
  // Writing a temporary file and renaming it over the target would leave a regular file here.
  // "struct" is needed because stat is also the name of the function.
  struct stat full {};
  ASSERT_EQ(stat("/dev/full", &full), 0);
  EXPECT_TRUE(S_ISCHR(full.st_mode)) << "a device given for a file is written into or refused, never replaced";
}

// The figures of a walk: a `stats` step writes them where the walk is, --stats when the run ends.
TEST(ToyGarageCli, FiguresTellStartUpMemoryFramesAndWhatIsAliveAtEachStatsStepAndAtTheEnd) {
  const fs::path dir = testsupport::freshDir("cli-stats");
  const std::string walk = writeText(dir / "walk.txt",
                                     "wait 1000\nstats home\ntap 170 253\nwait 1000\nstats puzzle-menu\n").string();
  // Neither this folder nor the one for --out is made here, so the app has to create both.
  const fs::path end = dir / "end" / "run.json";
  const AppRun r = runApp(dir, {"--size", "1280x720", "--script", walk, "--out", (dir / "out").string(), "--stats",
                                end.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // With exceptions off, text that isn't JSON parses to a discarded value. is_object() is then
  // false, and the test fails with a message instead of a throw.
  auto read = [](const fs::path& file) { return nlohmann::json::parse(testsupport::readFile(file), nullptr, false); };
  const auto home = read(dir / "out" / "home.json"), menu = read(dir / "out" / "puzzle-menu.json"), last = read(end);
  for (const auto* f : {&home, &menu, &last}) {
    ASSERT_TRUE(f->is_object()) << "each is one JSON object";
    const auto& j = *f;
    EXPECT_GT(j["firstFrameMs"].get<double>(), 0);
    EXPECT_LE(j["firstFrameMs"].get<double>(), j["runMs"].get<double>());
    EXPECT_EQ(j["firstFrameMs"], last["firstFrameMs"]) << "one first frame for the whole run";
    EXPECT_GT(j["cpuMs"].get<double>(), 0);
    EXPECT_GT(j["residentBytes"].get<uint64_t>(), 0u);
    EXPECT_GE(j["peakResidentBytes"].get<uint64_t>(), j["residentBytes"].get<uint64_t>());
    // Not an equality: on Linux, resident memory also counts shared memory, which is in neither
    // part.
    EXPECT_GE(j["residentBytes"].get<uint64_t>(), j["anonymousBytes"].get<uint64_t>() + j["fileBytes"].get<uint64_t>());
    EXPECT_GT(j["anonymousBytes"].get<uint64_t>(), 0u);
    EXPECT_GT(j["heapBytes"].get<uint64_t>(), 0u);
    EXPECT_GT(j["pictures"].get<uint64_t>(), 0u);
    const auto& live = j["live"];
    EXPECT_GE(live["textures"].get<uint64_t>(), j["pictures"].get<uint64_t>());
    EXPECT_GT(live["textureBytes"].get<uint64_t>(), 0u);
    EXPECT_GT(live["displayObjects"].get<uint64_t>(), 0u);
    EXPECT_GT(live["framesDrawn"].get<uint64_t>(), 0u);
    EXPECT_LE(live["framesDrawn"].get<uint64_t>(), live["framesStepped"].get<uint64_t>());
    EXPECT_EQ(j["clockFrames"], live["framesStepped"]) << "a walk steps every frame of its clock";
  }
  // The frames of the start, then 60 a second of the walk's clock.
  EXPECT_EQ(home["live"]["framesStepped"], 61);
  // 61 at the first figures (1 at the start, 60 for the wait of 1000 ms), 60 for the second wait
  // and 1 for the tap.
  EXPECT_EQ(menu["live"]["framesStepped"], 122);
  EXPECT_EQ(last["live"], menu["live"]) << "nothing ran after the last step";
  EXPECT_EQ(home["scene"], "Scenes.landing");
  EXPECT_EQ(menu["scene"], "Scenes.Puzzle.main-menu");
  EXPECT_GT(menu["runMs"].get<double>(), home["runMs"].get<double>());
  // CPU time may be counted in coarse ticks, so it is allowed to stand still where run time must
  // grow.
  EXPECT_GE(menu["cpuMs"].get<double>(), home["cpuMs"].get<double>());

  // A walk that fails still leaves the figures of how far it came, and still fails.
  const std::string quits = writeText(dir / "quits.txt", "wait 600\nkey back\nwait 600\n").string();
  // Without this the file of the first run would satisfy the check below.
  fs::remove(end);
  const AppRun failed = runApp(dir, {"--script", quits, "--stats", end.string()});
  EXPECT_EQ(failed.status, 1) << failed.err;
  EXPECT_TRUE(read(end).is_object());
  // So does a start alone.
  fs::remove(end);
  EXPECT_EQ(runApp(dir, {"--headless", "--stats", end.string()}).status, 0);
  const auto alone = read(end);
  EXPECT_EQ(alone["live"]["framesStepped"], 1);
  EXPECT_EQ(alone["live"]["framesDrawn"], 1);
}

TEST(ToyGarageCli, WithNoDisplayTheAppSaysSoInsteadOfRunningUnseen) {
  const fs::path dir = testsupport::freshDir("cli");
  // The first two name a desktop to connect to. SDL_VIDEODRIVER could select a driver that needs
  // none, which would hide the missing display.
  const AppRun r = runApp(dir, {}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  EXPECT_NE(r.status, 0);
  // runApp gives -1 for a crash, which the check for a non-zero status alone would let through.
  EXPECT_NE(r.status, -1) << "it exits by itself";
  EXPECT_NE(r.err.find("no display available"), std::string::npos) << r.err;
  // --headless is still the way to run offscreen.
  const AppRun headless = runApp(dir, {"--headless"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
  EXPECT_EQ(headless.status, 0) << headless.err;
}
