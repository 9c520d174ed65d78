#pragma once
// Step scripts drive a headless run from outside, so anyone can replay a walk through the app and
// look at what it showed. One step a line; coordinates in content units, times in ms of the
// runtime clock; '#' starts a comment.
//
//   wait 1500
//   tap 410 300
//   drag 120 400 700 400 600        # from x y, to x y, over ms
//   key back
//   suspend
//   resume
//   shot home-1                     # OUT/home-1.png
//   expect-scene Scenes.landing     # fails the run when the current scene differs
//
// A run ends after the last step, or at the first failed expectation or error, which names the
// step's line number.
#include <filesystem>
#include <string>

namespace engine {

class Runtime;

struct StepScriptResult {
  bool ok = true;
  int line = 0;       // the failing step's line (1-based), 0 when ok
  std::string error;  // what went wrong
};

StepScriptResult runStepScript(Runtime& rt, const std::string& script, const std::filesystem::path& outDir);

}  // namespace engine
