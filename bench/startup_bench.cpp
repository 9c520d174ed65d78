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

#include "Classes/Util/Director.h"
#include "Scenes/Puzzle/main-menu.h"
#include "Scenes/Puzzle/scene-puzzle-pieces.h"
#include "app_harness.h"
#include "engine/input/input.h"

namespace {

void BM_StartToFirstHomeFrame(benchmark::State& state) {
  bench::Folders folders("startup");
  for (auto _ : state) {
    state.PauseTiming();
    folders.fresh();
    state.ResumeTiming();
    auto rt = bench::startApp(folders);
    state.PauseTiming();
    if (!rt->renderer() || rt->service<engine::SceneManager>().currentSceneName() != "Scenes.landing")
      state.SkipWithError("the home screen did not open");
    bench::stopApp(rt);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToFirstHomeFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_TileTapToFirstBoardFrame(benchmark::State& state) {
  bench::Folders folders("startup");
  auto rt = bench::startApp(folders);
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
    const auto at = bench::centreOf(thumbnail);
    state.ResumeTiming();
    input.tap(at.x, at.y);
    if (!bench::stepUntilScene(*rt, play)) {
      state.SkipWithError(("the tap opened no puzzle: " + scenes.currentSceneName()).c_str());
      break;
    }
  }
  bench::stopApp(rt);
}
BENCHMARK(BM_TileTapToFirstBoardFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
