#pragma once
// What the in-process benchmarks share: the whole app started on a headless 1280×720 runtime over
// the built resource tree, with documents and temporary folders of the process's own.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/display/display_object.h"
#include "engine/files/file_areas.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"
#include "startup.h"

namespace bench {

namespace fs = std::filesystem;

// The benchmark's own folders under the system's temporary folder, gone when it ends.
struct Folders {
  explicit Folders(const std::string& name)
      : dir(fs::temp_directory_path() / ("tg-" + name + "-bench-" + std::to_string(getpid()))) {
    fresh();
  }
  ~Folders() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  // Empties both folders, as on a first start.
  void fresh() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir / "docs");
    fs::create_directories(dir / "temp");
  }
  fs::path dir;
};

// A new runtime, the app's whole start-up sequence and the home screen's first drawn frame.
inline std::unique_ptr<engine::Runtime> startApp(const Folders& folders) {
  resetGlobals();
  auto rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{
      .headless = true, .width = 1280, .height = 720, .resourceDir = TG_DEFAULT_RESOURCE_DIR});
  auto& areas = rt->service<engine::FileAreas>();
  areas.setRoot(engine::Area::Documents, folders.dir / "docs");
  areas.setRoot(engine::Area::Temporary, folders.dir / "temp");
  startup::start(*rt);
  rt->step();
  return rt;
}

inline void stopApp(std::unique_ptr<engine::Runtime>& rt) {
  resetGlobals();  // the services go before the runtime they talk to
  rt.reset();
}

inline engine::Point centreOf(const engine::DisplayObjectPtr& object) {
  const auto b = object->contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// Steps frames (at most ten) until `scene` is the current one; whether it came.
inline bool stepUntilScene(engine::Runtime& rt, const std::string& scene) {
  auto& scenes = rt.service<engine::SceneManager>();
  for (int frames = 0; scenes.currentSceneName() != scene && frames < 10; ++frames) rt.step();
  return scenes.currentSceneName() == scene;
}

}  // namespace bench
