#include "engine/script/step_script.h"

#include <sstream>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"

namespace engine {
namespace {

std::vector<std::string> words(const std::string& line) {
  std::string text = line.substr(0, line.find('#'));
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool numbers(const std::vector<std::string>& w, size_t count, std::vector<float>& out) {
  if (w.size() != count + 1) return false;
  out.clear();
  for (size_t i = 1; i < w.size(); ++i) {
    try {
      size_t used = 0;
      out.push_back(std::stof(w[i], &used));
      if (used != w[i].size()) return false;
    } catch (...) {
      return false;
    }
  }
  return true;
}

// A shot name becomes a file in the output folder: keep it to a plain file name.
bool safeName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (!(isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')) return false;
  return true;
}

}  // namespace

StepScriptResult runStepScript(Runtime& rt, const std::string& script, const std::filesystem::path& outDir) {
  std::istringstream in(script);
  std::string line;
  int lineNo = 0;
  auto fail = [&](std::string why) { return StepScriptResult{false, lineNo, std::move(why)}; };
  std::vector<float> n;
  while (std::getline(in, line)) {
    ++lineNo;
    const auto w = words(line);
    if (w.empty()) continue;
    const std::string& cmd = w[0];
    Input& input = rt.service<Input>();
    if (cmd == "wait") {
      if (!numbers(w, 1, n) || n[0] < 0) return fail("usage: wait MS");
      rt.advance(n[0]);
    } else if (cmd == "tap") {
      if (!numbers(w, 2, n)) return fail("usage: tap X Y");
      input.tap(n[0], n[1]);
      rt.step();
    } else if (cmd == "drag") {
      if (!numbers(w, 5, n) || n[4] < 0) return fail("usage: drag X0 Y0 X1 Y1 MS");
      input.drag(n[0], n[1], n[2], n[3], n[4]);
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
      std::error_code ec;
      std::filesystem::create_directories(outDir, ec);
      if (!rt.saveScreenshot((outDir / (w[1] + ".png")).string())) return fail("cannot write the screenshot");
    } else if (cmd == "expect-scene") {
      if (w.size() != 2) return fail("usage: expect-scene NAME");
      const std::string current = rt.service<SceneManager>().currentSceneName();
      if (current != w[1]) return fail("expected scene " + w[1] + ", current is " + current);
    } else {
      return fail("unknown step: " + cmd);
    }
    if (rt.quitRequested()) break;
  }
  return {};
}

}  // namespace engine
