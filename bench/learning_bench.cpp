// The learning games, in-process on a headless 1280×720 runtime over the built resource tree:
// from a tap on a card of the home screen's second page until the first drawn frame of its game
// (argument: the card, 4 sorting, 5 sound, 6 true/false, 7 word-shadow), and the cost of one frame
// while a 2 × 5 word-shadow board comes in (its ten tiles rising over 1050 ms, in the word-shadow
// scene). Wall-clock times; the GL work is Mesa's software rasteriser on machines without a GPU.
//
//   build/bench_learning_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "Classes/Games/ShadowGame/Board.h"
#include "Classes/Slider.h"
#include "Classes/Util/Director.h"
#include "Classes/Util/Overlay.h"
#include "Scenes/Games/learning_frame.h"
#include "Scenes/Games/scene-game-shadows.h"
#include "Scenes/landing.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"
#include "startup.h"

namespace {

namespace fs = std::filesystem;

struct App {
  App() : dir(fs::temp_directory_path() / ("tg-learning-bench-" + std::to_string(getpid()))) {
    fs::create_directories(dir / "docs");
    fs::create_directories(dir / "temp");
    resetGlobals();
    rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{
        .headless = true, .width = 1280, .height = 720, .resourceDir = TG_DEFAULT_RESOURCE_DIR});
    auto& areas = rt->service<engine::FileAreas>();
    areas.setRoot(engine::Area::Documents, dir / "docs");
    areas.setRoot(engine::Area::Temporary, dir / "temp");
    startup::start(*rt);
    rt->step();
  }
  ~App() {
    resetGlobals();
    rt.reset();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  engine::SceneManager& scenes() { return rt->service<engine::SceneManager>(); }
  // Home again, past every timed wait a game left behind.
  void home() {
    G().Director->jumpToScene("Scenes.landing");
    rt->advance(600);
    while (!Classes::Util::Overlay::global_overlays().empty()) rt->step();
  }
  fs::path dir;
  std::unique_ptr<engine::Runtime> rt;
};

const char* const kScenes[] = {"Scenes.Games.scene-game-sorting", "Scenes.Games.scene-game-sound",
                               "Scenes.Games.scene-game-true-false", "Scenes.Games.scene-game-shadows"};

void BM_HomeCardTapToFirstLearningFrame(benchmark::State& state) {
  App app;
  const auto card = static_cast<size_t>(state.range(0));
  const std::string target = kScenes[card - 4];
  auto& input = app.rt->service<engine::Input>();
  for (auto _ : state) {
    state.PauseTiming();
    app.home();
    auto landing = std::dynamic_pointer_cast<Scenes::landing::LandingScene>(app.scenes().currentScene());
    if (!landing || landing->cards().size() <= card) {
      state.SkipWithError("the home scene did not open");
      break;
    }
    landing->slider()->jumpToSlide(2, 0);
    app.rt->step();
    const auto b = landing->cards()[card]->contentBounds();
    state.ResumeTiming();
    input.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    for (int frames = 0; app.scenes().currentSceneName() != target && frames < 10; ++frames) app.rt->step();
    if (app.scenes().currentSceneName() != target) {
      state.SkipWithError(("the card opened something else: " + app.scenes().currentSceneName()).c_str());
      break;
    }
  }
}
BENCHMARK(BM_HomeCardTapToFirstLearningFrame)->DenseRange(4, 7)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_FrameWhileATwoByFiveBoardComesIn(benchmark::State& state) {
  App app;
  G().Director->jumpToScene(Scenes::Games::shadows::kName);
  app.rt->advance(2100);
  auto view = app.scenes().currentScene()->view();
  const auto sheets = Scenes::Games::TileSheets::open();
  const auto names = Scenes::Games::themePuzzles();
  int64_t frames = 0;
  double stepMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto board = view->insert(Classes::Games::ShadowGame::Board::construct(sheets.education, sheets.mainmenu, 2, 5, names));
    board->show(0);
    state.ResumeTiming();
    const auto began = std::chrono::steady_clock::now();
    for (double t = 0; t < 1050; t += engine::Runtime::kFrameMs, ++frames) app.rt->step();
    stepMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    state.PauseTiming();
    board->removeSelf();
    state.ResumeTiming();
  }
  state.counters["frame_ms"] = frames ? stepMs / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_FrameWhileATwoByFiveBoardComesIn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
