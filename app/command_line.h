#pragma once
// The app's command line (usageText() lists it). Every value is checked here: a size, seed or
// clock the app cannot run with is an error, as is an unknown argument.
// --headless runs with no window (offscreen GL, no audio device); --script replays a step script
// (engine/script/step_script.h) and --out is where its shots go; --screenshot writes one frame;
// --stats writes the run's figures (engine/core/run_figures.h) when the run ends.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  bool headless = false;
  bool help = false;  // --help: print the usage and stop
  int width = 1280, height = 720;
  std::string resources, dataDir, cacheDir, script, out = ".", screenshot, stats;
  std::optional<uint64_t> seed;   // nothing: seeded from the time
  std::optional<int64_t> clock;   // seconds of the OS clock at start
  std::string error;              // set when the arguments could not be read
  bool showUsage = false;         // the error is an argument the app does not know
};

// Window sides the renderer is asked for, in pixels.
constexpr int kMinWindowSide = 16;
constexpr int kMaxWindowSide = 16384;

CommandLine parseCommandLine(const std::vector<std::string>& args);

// The usage text printed by --help and after an unknown argument.
const char* usageText();
