// The way into the shadow menu, in-process on a headless 1280×720 runtime over the built
// resource tree: from a tap on the third home card until the first drawn frame that shows the
// menu (one page per slide, each a full slide of backdrop and silhouettes). The counter
// texture_MB is the memory of the distinct textures the menu's pictures hold (4 bytes a pixel).
// Wall-clock times; the GL work is Mesa's software rasteriser on machines without a GPU.
//
//   build/bench_shadow_menu_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <map>

#include "Classes/Util/Director.h"
#include "Scenes/Shadow/main-menu.h"
#include "Scenes/landing.h"
#include "app_harness.h"
#include "engine/display/image.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"

namespace {

void collectTextures(const engine::DisplayObjectPtr& object, std::map<const engine::Texture*, size_t>& out) {
  if (auto image = std::dynamic_pointer_cast<engine::Image>(object))
    if (const auto& t = image->texture()) out[t.get()] = static_cast<size_t>(t->width()) * t->height() * 4;
  if (auto group = std::dynamic_pointer_cast<engine::Group>(object))
    for (size_t i = 0; i < group->numChildren(); ++i) collectTextures(group->child(i), out);
}

void BM_HomeCardTapToFirstShadowMenuFrame(benchmark::State& state) {
  bench::Folders folders("shadow");
  auto rt = bench::startApp(folders);
  auto& scenes = rt->service<engine::SceneManager>();
  auto& input = rt->service<engine::Input>();
  const std::string menuName = Scenes::Shadow::main_menu::kName;
  double textureBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    G().Director->jumpToScene("Scenes.landing");
    rt->advance(600);
    auto landing = std::dynamic_pointer_cast<Scenes::landing::LandingScene>(scenes.currentScene());
    if (!landing || landing->cards().size() < 3) {
      state.SkipWithError("the home scene did not open");
      break;
    }
    const auto at = bench::centreOf(landing->cards()[2]);
    state.ResumeTiming();
    input.tap(at.x, at.y);
    if (!bench::stepUntilScene(*rt, menuName)) {
      state.SkipWithError(("the card opened something else: " + scenes.currentSceneName()).c_str());
      break;
    }
    state.PauseTiming();
    std::map<const engine::Texture*, size_t> textures;
    collectTextures(scenes.currentScene()->view(), textures);
    textureBytes = 0;
    for (const auto& [t, bytes] : textures) textureBytes += static_cast<double>(bytes);
    rt->advance(600);
    state.ResumeTiming();
  }
  state.counters["texture_MB"] = textureBytes / (1024.0 * 1024.0);
  bench::stopApp(rt);
}
BENCHMARK(BM_HomeCardTapToFirstShadowMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
