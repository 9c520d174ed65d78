// One copy of the app for the pack kill test, started by it as a fresh process (a fork of the
// many-threaded test process could block on a lock another thread held when it forked):
//   pack_kill_helper DOCS TEMP BASE LANGUAGE [stay]
// It starts on the given folders, asks for LANGUAGE's speech pack from BASE and runs until the
// pack is there. Then it ends (status 0), or with `stay` goes on running, holding its hold on the
// temporary area, until it is killed. Status 3: the pack never came; 2: wrong arguments.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "common/comp_download_manager.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "globals.h"
#include "startup.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using Clock = std::chrono::steady_clock;
  if (argc < 5 || argc > 6) return 2;
  const fs::path docs = argv[1], temp = argv[2];
  const std::string base = argv[3], language = argv[4];
  const bool stay = argc == 6 && std::string(argv[5]) == "stay";
  const char* resources = std::getenv("TG_RESOURCE_DIR");

  engine::setLogLevel(engine::LogLevel::Error);
  resetGlobals();
  // Never freed: the process ends with _exit, like one that is gone, whatever it held.
  auto* rt = new engine::Runtime(engine::RuntimeOptions{
      .headless = true, .graphics = false, .resourceDir = resources ? fs::path(resources) : fs::path(TG_DEFAULT_RESOURCE_DIR)});
  auto& areas = rt->service<engine::FileAreas>();
  areas.setRoot(engine::Area::Documents, docs);
  areas.setRoot(engine::Area::Temporary, temp);
  startup::Options options;
  options.facts = common::DeviceFacts{};
  startup::start(*rt, options);
  G().speech_pack_url = base;
  G().download_manager->download_language(language);
  // Generous: under the sanitizers with every other test running, a pack can take long to come.
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (!(fs::exists(temp / language / G().first_file) && G().download_manager->pending() == 0)) {
    if (Clock::now() > deadline) {
      if (stay) break;  // a copy that stays holds its hold on the temporary area all the same
      _exit(3);
    }
    rt->step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  while (stay) pause();
  _exit(0);
}
