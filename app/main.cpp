// Toy Garage entry point. Until the home screen exists it shows a small demo scene.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

int main(int argc, char** argv) {
  engine::RuntimeOptions opts;
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--headless")) opts.headless = true;
    else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc) screenshot = argv[++i];
  }
  engine::Runtime runtime(opts);
  if (!runtime.renderer()) {
    std::fprintf(stderr, "toygarage: no display available (try --headless)\n");
    return 0;
  }
  if (!screenshot.empty()) return runtime.saveScreenshot(screenshot) ? 0 : 1;
  return runtime.run();
}
