// Start-up and the way into a puzzle, in-process on a headless 1280×720 runtime over the built
// resource tree:
//   - BM_StartToFirstHomeFrame: a new runtime, the app's whole start-up sequence and the first
//     drawn frame of the home screen (fresh preferences each time, so it is a first start);
//   - BM_TileTapToFirstBoardFrame: from the puzzle menu, a tap on a tile until the first drawn
//     frame that shows the play scene with its board (layout read, pictures loaded).
// Wall-clock times; the GL work is Mesa's software rasteriser on machines without a GPU.
//
//   build/bench_startup_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "Classes/Util/Director.h"
#include "Scenes/Puzzle/main-menu.h"
#include "Scenes/Puzzle/scene-puzzle-pieces.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"
#include "startup.h"

namespace {

namespace fs = std::filesystem;

// A documents and a temporary folder of the process's own, emptied for each start.
struct Folders {
  Folders() : dir(fs::temp_directory_path() / ("tg-startup-bench-" + std::to_string(getpid()))) {}
  ~Folders() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  void fresh() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir / "docs");
    fs::create_directories(dir / "temp");
  }
  fs::path dir;
};

std::unique_ptr<engine::Runtime> startApp(Folders& folders) {
  folders.fresh();
  resetGlobals();
  auto rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{
      .headless = true, .width = 1280, .height = 720, .resourceDir = TG_DEFAULT_RESOURCE_DIR});
  auto& areas = rt->service<engine::FileAreas>();
  areas.setRoot(engine::Area::Documents, folders.dir / "docs");
  areas.setRoot(engine::Area::Temporary, folders.dir / "temp");
  startup::start(*rt);
  rt->step();  // the home screen's first frame
  return rt;
}

void stop(std::unique_ptr<engine::Runtime>& rt) {
  resetGlobals();  // the services go before the runtime they talk to
  rt.reset();
}

void BM_StartToFirstHomeFrame(benchmark::State& state) {
  Folders folders;
  for (auto _ : state) {
    auto rt = startApp(folders);
    state.PauseTiming();
    if (!rt->renderer() || rt->service<engine::SceneManager>().currentSceneName() != "Scenes.landing")
      state.SkipWithError("the home screen did not open");
    stop(rt);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToFirstHomeFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

engine::Point centreOf(const engine::DisplayObjectPtr& object) {
  const auto b = object->contentBounds();
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

void BM_TileTapToFirstBoardFrame(benchmark::State& state) {
  Folders folders;
  auto rt = startApp(folders);
  auto& scenes = rt->service<engine::SceneManager>();
  auto& input = rt->service<engine::Input>();
  const std::string menu = Scenes::Puzzle::main_menu::kName, play = Scenes::Puzzle::scene_puzzle_pieces::kName;
  size_t tile = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Back to the menu once the play scene has come in (and freed the menu), as a child would.
    rt->advance(600);
    G().Director->animateBottomTo(menu);
    rt->advance(600);
    auto scene = std::dynamic_pointer_cast<Scenes::Puzzle::main_menu::MainMenuScene>(scenes.currentScene());
    if (!scene || scene->tiles().empty()) {
      state.SkipWithError("the puzzle menu did not open");
      break;
    }
    // A different vehicle each time (the first page's ten), so no picture is still cached.
    const auto thumbnail = scene->tiles()[tile++ % 10]->children().back();
    const auto at = centreOf(thumbnail);
    state.ResumeTiming();
    input.tap(at.x, at.y);
    for (int frames = 0; scenes.currentSceneName() != play && frames < 10; ++frames) rt->step();
    if (scenes.currentSceneName() != play) {
      state.SkipWithError(("the tap opened no puzzle: " + scenes.currentSceneName()).c_str());
      break;
    }
  }
  stop(rt);
}
BENCHMARK(BM_TileTapToFirstBoardFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
