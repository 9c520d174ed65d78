/*
 * Loads a step script from disk and plays it against a Runtime, line by line. Reading and running
 * share one word splitter, so a line counts as a step in both or in neither. The runner checks a
 * step's words before acting on them, then calls Input, the scene manager or an output writer. The
 * runtime clock moves only through the steps that call advance or step; the first failure ends the
 * run.
 */
#include "engine/script/step_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>
#include <vector>

#include "engine/core/run_figures.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"

namespace engine {
namespace {

std::vector<std::string> words(const std::string& line) {
  // Without a '#', find gives npos and substr keeps the whole line. A '#' cuts even inside a word:
  // "shot a#b" becomes "shot a".
  std::string text = line.substr(0, line.find('#'));
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// A wait lasts up to a day of the app's clock; other numbers (coordinates, a drag's time) lie
// within a million of 0.
constexpr double kLongestMs = 86400000;
constexpr double kFarthest = 1e6;

// The count numbers after the step's name, each finite and within [lo, hi].
bool numbers(const std::vector<std::string>& w, size_t count, std::vector<float>& out, double lo, double hi) {
  if (w.size() != count + 1) return false;
  // Callers reuse one vector for every step, so the last step's numbers must go first.
  out.clear();
  for (size_t i = 1; i < w.size(); ++i) {
    try {
      size_t used = 0;
      const double v = std::stod(w[i], &used);
      // The range is tested on the double, before narrowing to float. Text that is no number, or
      // too large for a double, makes stod throw and ends in the catch below.
      if (used != w[i].size() || !std::isfinite(v) || v < lo || v > hi) return false;
      out.push_back(static_cast<float>(v));
    } catch (...) {
      return false;
    }
  }
  return true;
}

// A shot name becomes a file in the output folder: keep it to a plain file name.
bool safeName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // With '/' not among the allowed characters, the name cannot point into another folder. The cast
  // is needed because isalnum is undefined for negative char values.
  for (char c : name)
    if (!(isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
  return true;
}

}  // namespace

StepScriptFile readStepScript(const std::filesystem::path& path) {
  StepScriptFile out;
  auto refuse = [&](std::string why) {
    // Clearing the text means a refused file never hands back a partly read script beside its
    // error.
    out.text.clear();
    out.error = path.string() + ": " + std::move(why);
    return out;
  };
  // Non-blocking, so that opening a pipe with no writer does not wait; fstat then tells what it is.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return refuse(std::strerror(errno));
  struct stat st {};
  const bool stated = ::fstat(fd, &st) == 0;
  // Saved at once, because later library calls may overwrite errno.
  const int statErr = errno;
  std::string why;
  if (!stated) why = std::strerror(statErr);
  else if (S_ISDIR(st.st_mode)) why = "is a folder, not a step script";
  else if (!S_ISREG(st.st_mode)) why = "is not a regular file (a device or a pipe), not a step script";
  else if (static_cast<uint64_t>(st.st_size) > kMaxStepScriptBytes) why = "is longer than 1 MiB";
  if (why.empty()) {
    // One byte more than allowed tells a file that grew since fstat.
    out.text.resize(kMaxStepScriptBytes + 1);
    size_t got = 0;
    // read may return fewer bytes than asked, so the loop goes on until end of file (0), an error
    // or a full buffer. An interrupted call is simply repeated.
    while (got < out.text.size()) {
      const ssize_t n = ::read(fd, out.text.data() + got, out.text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) why = std::strerror(errno);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    // Drops the unread tail, which resize had filled with zero bytes.
    out.text.resize(got);
    if (why.empty() && got > kMaxStepScriptBytes) why = "is longer than 1 MiB";
  }
  ::close(fd);
  // Every refusal after the open waits until here, so the descriptor is closed on each path.
  if (!why.empty()) return refuse(why);
  std::istringstream in(out.text);
  // One line with a word on it is enough; whether that word names a known step shows only when the
  // script runs.
  for (std::string line; std::getline(in, line);)
    if (!words(line).empty()) return out;
  return refuse("holds no step");
}

StepScriptResult runStepScript(Runtime& rt, const std::string& script, const std::filesystem::path& outDir) {
  std::istringstream in(script);
  std::string line;
  int lineNo = 0;
  // Captures lineNo by reference, so a failure reports the line being run. Blank and comment lines
  // count too, which keeps the number equal to the one in an editor.
  auto fail = [&](std::string why) { return StepScriptResult{false, lineNo, std::move(why)}; };
  std::vector<float> n;
  while (std::getline(in, line)) {
    ++lineNo;
    const auto w = words(line);
    if (w.empty()) continue;
    const std::string& cmd = w[0];
    // Handled ahead of the quit check below, which would otherwise fail the one step that expects
    // the app to be gone.
    if (cmd == "expect-quit") {
      if (w.size() != 1) return fail("usage: expect-quit");
      if (!rt.quitRequested()) return fail("expected the app to have quit; it is still running");
      continue;
    }
    // Steps after the app has quit would test nothing: the walk ended sooner than it says.
    if (rt.quitRequested()) {
      std::string step;
      for (const auto& word : w) step += (step.empty() ? "" : " ") + word;
      return fail("the app quit before this step: " + step);
    }
    Input& input = rt.service<Input>();
    if (cmd == "wait") {
      if (!numbers(w, 1, n, 0, kLongestMs)) return fail("usage: wait MS (0 to 86400000)");
      // The only step that moves the clock by a chosen time; input steps and goto call step() once
      // instead, and shot, stats and expect-scene leave the clock alone.
      rt.advance(n[0]);
    } else if (cmd == "tap") {
      if (!numbers(w, 2, n, -kFarthest, kFarthest)) return fail("usage: tap X Y");
      input.tap(n[0], n[1]);
      rt.step();
    } else if (cmd == "drag") {
      // The shared range allows negative values for the coordinates, so the time needs its own
      // test against 0.
      if (!numbers(w, 5, n, -kFarthest, kFarthest) || n[4] < 0) return fail("usage: drag X0 Y0 X1 Y1 MS");
      input.drag(n[0], n[1], n[2], n[3], n[4]);
      rt.step();
    } else if (cmd == "down" || cmd == "move" || cmd == "up") {
      // Finger steps, so that a walk can hold controls with several fingers at once.
      if (!numbers(w, 3, n, -kFarthest, kFarthest) || n[0] < 0 || n[0] > kMaxTouchId || n[0] != std::floor(n[0]))
        return fail("usage: " + cmd + " ID X Y (ID a whole number from 0 to " + std::to_string(kMaxTouchId) + ")");
      // Exact, since the id was just shown to be whole and within 0 to kMaxTouchId.
      const int id = static_cast<int>(n[0]);
      if (cmd == "down") input.touchBegin(id, n[1], n[2]);
      else if (cmd == "move") input.touchMove(id, n[1], n[2]);
      else input.touchEnd(id, n[1], n[2]);
      rt.step();
    } else if (cmd == "key") {
      if (w.size() != 2) return fail("usage: key NAME");
      input.key(w[1]);
      rt.step();
    } else if (cmd == "suspend" || cmd == "resume") {
      if (w.size() != 1) return fail("usage: " + cmd);
      cmd == "suspend" ? input.suspend() : input.resume();
      rt.step();
    } else if (cmd == "shot") {
      if (w.size() != 2 || !safeName(w[1])) return fail("usage: shot NAME (letters, digits, - _ .)");
      const std::filesystem::path file = outDir / (w[1] + ".png");
      std::string why;
      if (!rt.saveScreenshot(file.string(), &why)) return fail("cannot write " + file.string() + ": " + why);
    } else if (cmd == "expect-scene") {
      if (w.size() != 2) return fail("usage: expect-scene NAME");
      const std::string current = rt.service<SceneManager>().currentSceneName();
      if (current != w[1]) return fail("expected scene " + w[1] + ", current is " + current);
    } else if (cmd == "goto") {
      if (w.size() != 2) return fail("usage: goto NAME");
      auto& scenes = rt.service<SceneManager>();
      // Asked first so that a misspelt name fails the run at this line instead of being passed on
      // to gotoScene.
      if (!scenes.hasScene(w[1])) return fail("no scene is registered as " + w[1]);
      scenes.gotoScene(w[1]);
      rt.step();
    } else if (cmd == "stats") {
      if (w.size() != 2 || !safeName(w[1])) return fail("usage: stats NAME (letters, digits, - _ .)");
      const std::filesystem::path file = outDir / (w[1] + ".json");
      std::string why;
      if (!writeRunFigures(rt, file, &why)) return fail("cannot write " + file.string() + ": " + why);
    } else {
      return fail("unknown step: " + cmd);
    }
  }
  return {};
}

}  // namespace engine
