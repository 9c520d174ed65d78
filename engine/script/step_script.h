#pragma once
// Step scripts drive a headless run from outside, so anyone can replay a walk through the app and
// look at what it showed. One step a line; coordinates in content units, times in ms of the
// runtime clock; '#' starts a comment.
//
//   wait 1500
//   tap 410 300
//   drag 120 400 700 400 600        # from x y, to x y, over ms
//   down 1 900 600                  # touch 1 goes down at x y (0 is the mouse, fingers 1 and up)
//   move 1 920 600                  # touch 1 moves to x y
//   up 1 920 600                    # touch 1 lifts at x y
//   key back
//   suspend
//   resume
//   shot home-1                     # OUT/home-1.png; fails when it cannot be written whole
//   expect-scene Scenes.landing     # fails the run when the current scene differs
//   goto common.scene-info          # changes to a registered scene at once (no effect); a name
//                                   # no scene is registered under fails the run
//   expect-quit                     # fails unless the app has quit
//   stats home-1                    # OUT/home-1.json: the run's figures now (core/run_figures.h)
//
// A run ends after the last step, or at the first failed expectation or error, which names the
// step's line number. An app that quits while steps remain fails the run at the first step it
// did not reach; a walk that means to end by quitting ends with expect-quit. The touch steps go
// through Input like real touches: without multitouch a second touch is ignored, and a move or
// lift of a touch that is not down (never went down, or was cancelled) changes nothing. A wait
// lasts 0 to a day (86400000 ms); coordinates and a drag's time lie within a million of 0; a
// touch id is a whole number from 0 to kMaxTouchId.
#include <filesystem>
#include <string>

namespace engine {

class Runtime;

struct StepScriptResult {
  bool ok = true;
  int line = 0;       // the failing step's line (1-based), 0 when ok
  std::string error;  // what went wrong
};

constexpr int kMaxTouchId = 99;

// The largest script read from a file.
constexpr size_t kMaxStepScriptBytes = 1 << 20;

struct StepScriptFile {
  std::string text;   // the script, when it was read
  std::string error;  // why it was refused: not a regular file, too long, unreadable, no step
};

// Reads a script from path: only a regular file of at most kMaxStepScriptBytes that holds at
// least one step. A folder, a device or a pipe is refused without reading from it.
StepScriptFile readStepScript(const std::filesystem::path& path);

StepScriptResult runStepScript(Runtime& rt, const std::string& script, const std::filesystem::path& outDir);

}  // namespace engine
