// The way into a 5x4 jigsaw, in-process on a headless 1280×720 runtime over the built resource
// tree: from a tap on a thumbnail of the jigsaw menu until the first drawn frame that shows the
// jigsaw scene (the board, 20 pieces composed and the tray), with
//   - BM_ThumbnailTapToFirstJigsawFrame/0: an empty picture cache (the picture is rendered and
//     saved first);
//   - BM_ThumbnailTapToFirstJigsawFrame/1: a warm cache (the saved picture is loaded).
// Wall-clock times; the GL work is Mesa's software rasteriser on machines without a GPU.
//
//   build/bench_jigsaw_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "Classes/Util/Director.h"
#include "Scenes/Jigsaw/jigsaw.h"
#include "Scenes/Jigsaw/main-menu.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"
#include "startup.h"

namespace {

namespace fs = std::filesystem;

struct Folders {
  Folders() : dir(fs::temp_directory_path() / ("tg-jigsaw-bench-" + std::to_string(getpid()))) {
    fs::create_directories(dir / "docs");
    fs::create_directories(dir / "temp");
  }
  ~Folders() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  void emptyCache() {
    std::error_code ignored;
    for (const auto& f : fs::directory_iterator(dir / "temp", ignored))
      if (f.path().extension() == ".png") fs::remove(f.path(), ignored);
  }
  fs::path dir;
};

engine::Point centreOf(const engine::DisplayObjectPtr& object) {
  const auto b = object->contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

void BM_ThumbnailTapToFirstJigsawFrame(benchmark::State& state) {
  const bool warm = state.range(0) == 1;
  Folders folders;
  resetGlobals();
  auto rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{
      .headless = true, .width = 1280, .height = 720, .resourceDir = TG_DEFAULT_RESOURCE_DIR});
  auto& areas = rt->service<engine::FileAreas>();
  areas.setRoot(engine::Area::Documents, folders.dir / "docs");
  areas.setRoot(engine::Area::Temporary, folders.dir / "temp");
  startup::start(*rt);
  rt->step();
  G().selected_size = G().possible_sizes.at("5x4");
  auto& scenes = rt->service<engine::SceneManager>();
  auto& input = rt->service<engine::Input>();
  const std::string jigsaw = Scenes::Jigsaw::jigsaw::kName;
  for (auto _ : state) {
    state.PauseTiming();
    G().Director->animateBottomTo(Scenes::Jigsaw::main_menu::kName);
    rt->advance(600);
    auto menu = std::dynamic_pointer_cast<Scenes::Jigsaw::main_menu::MainMenuScene>(scenes.currentScene());
    if (!menu || menu->thumbnails().empty()) {
      state.SkipWithError("the jigsaw menu did not open");
      break;
    }
    if (!warm) folders.emptyCache();
    const auto at = centreOf(menu->thumbnails().front());
    state.ResumeTiming();
    input.tap(at.x, at.y);
    for (int frames = 0; scenes.currentSceneName() != jigsaw && frames < 10; ++frames) rt->step();
    if (scenes.currentSceneName() != jigsaw) {
      state.SkipWithError(("the tap opened no jigsaw: " + scenes.currentSceneName()).c_str());
      break;
    }
    state.PauseTiming();
    rt->advance(600);
    state.ResumeTiming();
  }
  resetGlobals();
  rt.reset();
}
BENCHMARK(BM_ThumbnailTapToFirstJigsawFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
