// Toy Garage entry point: reads the command line, starts the runtime and runs the start-up
// sequence, which opens the home scene.
//
// Exit status: 0 after a run, --help or a walk that passed; 1 when the app cannot start (no
// display), a walk fails, or a screenshot or the --stats figures cannot be written; 2 for
// arguments the app cannot run with (an unknown argument, a bad value, a step script that is
// refused).
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "command_line.h"
#include "engine/core/run_figures.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "engine/script/step_script.h"
#include "startup.h"

namespace {

// The run after start-up: the step script, the screenshot, a headless start alone, or the real loop.
int runUntilDone(const CommandLine& cl, const engine::StepScriptFile& script, engine::Runtime& runtime) {
  if (!cl.script.empty()) {
    const auto result = engine::runStepScript(runtime, script.text, cl.out);
    if (!result.ok) {
      std::fprintf(stderr, "toygarage: %s:%d: %s\n", cl.script.c_str(), result.line, result.error.c_str());
      return 1;
    }
    return 0;
  }
  if (!cl.screenshot.empty()) {
    std::string why;
    if (runtime.saveScreenshot(cl.screenshot, &why)) return 0;
    std::fprintf(stderr, "toygarage: cannot write the screenshot %s: %s\n", cl.screenshot.c_str(), why.c_str());
    return 1;
  }
  if (cl.headless) return 0;
  return runtime.run();
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine cl = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!cl.error.empty()) {
    std::fprintf(stderr, "toygarage: %s\n", cl.error.c_str());
    if (cl.showUsage) std::fputs(usageText(), stderr);
    return 2;
  }
  if (cl.help) {
    std::fputs(usageText(), stdout);
    return 0;
  }
  // The script is read before anything starts, so a refused one stops the run at once.
  engine::StepScriptFile script;
  if (!cl.script.empty()) {
    script = engine::readStepScript(cl.script);
    if (!script.error.empty()) {
      std::fprintf(stderr, "toygarage: %s\n", script.error.c_str());
      return 2;
    }
  }

  engine::RuntimeOptions opts;
  opts.headless = cl.headless || !cl.script.empty() || !cl.screenshot.empty();
  opts.width = cl.width;
  opts.height = cl.height;
  opts.seed = cl.seed ? *cl.seed : static_cast<uint64_t>(std::time(nullptr));
  opts.resourceDir = cl.resources.empty() ? TG_DEFAULT_RESOURCE_DIR : cl.resources;
  engine::Runtime runtime(opts);
  if (!runtime.renderer()) {
    if (opts.headless)
      std::fprintf(stderr, "toygarage: offscreen drawing cannot start (no GLES 3 context)\n");
    else
      std::fprintf(stderr, "toygarage: no display available (run with --headless for an offscreen run)\n");
    return 1;
  }
  if (cl.clock) {
    const int64_t start = *cl.clock;
    engine::Runtime* rt = &runtime;
    runtime.setOsClock([start, rt] { return start + static_cast<int64_t>(rt->now() / 1000); });
  }
  auto& areas = runtime.service<engine::FileAreas>();
  if (!cl.dataDir.empty()) areas.setRoot(engine::Area::Documents, cl.dataDir);
  if (!cl.cacheDir.empty()) areas.setRoot(engine::Area::Temporary, cl.cacheDir);

  startup::start(runtime);
  runtime.step();
  engine::noteFirstDrawnFrame();

  const int status = runUntilDone(cl, script, runtime);
  if (cl.stats.empty()) return status;
  // Written however the run ended, so a failed walk still leaves its figures.
  std::string why;
  if (engine::writeRunFigures(runtime, cl.stats, &why)) return status;
  std::fprintf(stderr, "toygarage: cannot write the figures %s: %s\n", cl.stats.c_str(), why.c_str());
  return 1;
}
