// Frame cost of the game effects on a headless 1280×720 runtime over the built resource tree,
// after the app's start-up, in a plain empty scene: the CPU time of a whole frame (timers,
// tweens, physics, tree walk and draw submission) while
//   - BM_CompletedDialogConfetti: the completed dialog fades in over its dim layer and throws its
//     160 pieces of confetti (the first 2400 ms after show);
//   - BM_RacingFinishFireworks: twenty strong-colour circle bursts fly 200 ms apart, as at a
//     racing finish (from the first burst until the last has landed);
//   - BM_CelebrationPeak: the celebration's rays, smiley and glow are all up (750 to 2500 ms).
// Each benchmark replays its stretch of time over and over; building a new one is not timed.
// The GL work is Mesa's software rasteriser on machines without a GPU.
//
//   build/bench_game_effects_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "Classes/Games/CartoonFX.h"
#include "Classes/Games/CompletedDialog.h"
#include "Classes/Games/GamesFx.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/timers.h"
#include "engine/tween/tween.h"
#include "globals.h"
#include "startup.h"

namespace {

namespace fs = std::filesystem;

class EmptyScene : public engine::Scene {};

// The app started once per benchmark, standing in an empty scene, with its own folders.
struct App {
  App() : dir(fs::temp_directory_path() / ("tg-effects-bench-" + std::to_string(getpid()))) {
    fs::create_directories(dir / "docs");
    fs::create_directories(dir / "temp");
    resetGlobals();
    rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{
        .headless = true, .width = 1280, .height = 720, .seed = 7, .resourceDir = TG_DEFAULT_RESOURCE_DIR});
    auto& areas = rt->service<engine::FileAreas>();
    areas.setRoot(engine::Area::Documents, dir / "docs");
    areas.setRoot(engine::Area::Temporary, dir / "temp");
    startup::start(*rt);
    auto& scenes = rt->service<engine::SceneManager>();
    scenes.registerScene<EmptyScene>("Bench.empty");
    scenes.gotoScene("Bench.empty");
    rt->advance(100);
  }
  ~App() {
    resetGlobals();
    rt.reset();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  const engine::GroupPtr& view() { return rt->service<engine::SceneManager>().currentScene()->view(); }

  fs::path dir;
  std::unique_ptr<engine::Runtime> rt;
};

// Times frames from `from` to `to` ms after start() over and over; start() builds a new run
// (untimed) after the view is emptied and every tween and timer is cancelled.
void replay(benchmark::State& state, double from, double to, const std::function<void(App&)>& start) {
  App app;
  if (!app.rt->renderer()) {
    state.SkipWithError("no headless GL context");
    return;
  }
  double began = 0;
  bool running = false;
  for (auto _ : state) {
    if (!running || app.rt->now() - began >= to) {
      state.PauseTiming();
      engine::transition().cancelAll();
      engine::timer().cancelAll();
      app.view()->removeChildren();
      began = app.rt->now();
      start(app);
      app.rt->advance(from);
      running = true;
      state.ResumeTiming();
    }
    app.rt->step();
  }
  state.counters["drawCalls"] = app.rt->renderer()->drawCallsLastFrame();
}

void BM_CompletedDialogConfetti(benchmark::State& state) {
  replay(state, 0, 2400, [](App& app) {
    auto d = app.view()->insert(Classes::Games::CompletedDialog::construct(3, true));
    d->show();
  });
}
BENCHMARK(BM_CompletedDialogConfetti)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RacingFinishFireworks(benchmark::State& state) {
  replay(state, 0, 20 * 200 + 1800, [](App& app) {
    std::weak_ptr<engine::Group> weak = app.view();
    engine::Runtime& rt = *app.rt;
    engine::timer().performWithDelay(
        200,
        [weak, &rt] {
          auto view = weak.lock();
          if (!view) return;
          const float x = static_cast<float>(rt.random().range(200, 1000));
          const float y = static_cast<float>(rt.random().range(100, 400));
          view->insert(Classes::Games::CartoonFX::emitSmallCirclesFromPointStrongColor(x, y));
        },
        20);
  });
}
BENCHMARK(BM_RacingFinishFireworks)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_CelebrationPeak(benchmark::State& state) {
  replay(state, 750, 2500, [](App& app) { Classes::Games::GamesFx::show_smily(app.view()); });
}
BENCHMARK(BM_CelebrationPeak)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
