// Toy Garage entry point: reads the command line, starts the runtime and runs the start-up
// sequence, which opens the home scene.
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "engine/script/step_script.h"
#include "startup.h"

int main(int argc, char** argv) {
  const CommandLine cl = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!cl.error.empty()) {
    std::fprintf(stderr, "toygarage: %s\n", cl.error.c_str());
    return 2;
  }
  engine::RuntimeOptions opts;
  opts.headless = cl.headless || !cl.script.empty() || !cl.screenshot.empty();
  opts.width = cl.width;
  opts.height = cl.height;
  opts.seed = cl.seed ? cl.seed : static_cast<uint64_t>(std::time(nullptr));
  opts.resourceDir = cl.resources.empty() ? TG_DEFAULT_RESOURCE_DIR : cl.resources;
  engine::Runtime runtime(opts);
  if (!runtime.renderer()) {
    std::fprintf(stderr, "toygarage: no display available (run with --headless for an offscreen run)\n");
    return 0;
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

  if (!cl.script.empty()) {
    std::ifstream in(cl.script);
    if (!in) {
      std::fprintf(stderr, "toygarage: cannot read %s\n", cl.script.c_str());
      return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const auto result = engine::runStepScript(runtime, text.str(), cl.out);
    if (!result.ok) {
      std::fprintf(stderr, "toygarage: %s:%d: %s\n", cl.script.c_str(), result.line, result.error.c_str());
      return 1;
    }
    return 0;
  }
  if (!cl.screenshot.empty()) return runtime.saveScreenshot(cl.screenshot) ? 0 : 1;
  if (cl.headless) return 0;
  return runtime.run();
}
