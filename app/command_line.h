#pragma once
// The app's command line:
//   toygarage [--headless] [--size WxH] [--resources DIR] [--data-dir D] [--cache-dir C]
//             [--seed N] [--clock SECONDS] [--script FILE] [--out DIR] [--screenshot FILE]
// --headless runs with no window (offscreen GL, no audio device); --script replays a step script
// (engine/script/step_script.h) and --out is where its shots go; --screenshot writes one frame.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  bool headless = false;
  int width = 1280, height = 720;
  std::string resources, dataDir, cacheDir, script, out = ".", screenshot;
  uint64_t seed = 0;  // 0: seeded from the time
  std::optional<int64_t> clock;
  std::string error;  // set when the arguments could not be read
};

CommandLine parseCommandLine(const std::vector<std::string>& args);
