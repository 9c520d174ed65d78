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

#include <filesystem>

#include "Classes/Util/Director.h"
#include "Scenes/Jigsaw/jigsaw.h"
#include "Scenes/Jigsaw/main-menu.h"
#include "app_harness.h"
#include "engine/input/input.h"

namespace {

// Removes the saved pictures of the jigsaw's cache (the temporary folder's PNG files).
void emptyCache(const bench::Folders& folders) {
  std::error_code ignored;
  for (const auto& f : std::filesystem::directory_iterator(folders.dir / "temp", ignored))
    if (f.path().extension() == ".png") std::filesystem::remove(f.path(), ignored);
}

void BM_ThumbnailTapToFirstJigsawFrame(benchmark::State& state) {
  const bool warm = state.range(0) == 1;
  bench::Folders folders("jigsaw");
  auto rt = bench::startApp(folders);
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
    if (!warm) emptyCache(folders);
    const auto at = bench::centreOf(menu->thumbnails().front());
    state.ResumeTiming();
    input.tap(at.x, at.y);
    if (!bench::stepUntilScene(*rt, jigsaw)) {
      state.SkipWithError(("the tap opened no jigsaw: " + scenes.currentSceneName()).c_str());
      break;
    }
    state.PauseTiming();
    rt->advance(600);
    state.ResumeTiming();
  }
  bench::stopApp(rt);
}
BENCHMARK(BM_ThumbnailTapToFirstJigsawFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
