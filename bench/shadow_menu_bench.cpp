// The way into the shadow menu, in-process on a headless 1280×720 runtime over the built
// resource tree: from a tap on the third home card until the first drawn frame that shows the
// menu (one page per slide, each a full slide of backdrop and silhouettes). The counter
// texture_MB is the memory of the distinct textures the menu's pictures hold (4 bytes a pixel).
// Wall-clock times; the GL work is Mesa's software rasteriser on machines without a GPU.
//
//   build/bench_shadow_menu_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>

#include "Classes/Util/Director.h"
#include "Scenes/Shadow/main-menu.h"
#include "Scenes/landing.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/files/file_areas.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"
#include "startup.h"

namespace {

namespace fs = std::filesystem;

struct Folders {
  Folders() : dir(fs::temp_directory_path() / ("tg-shadow-bench-" + std::to_string(getpid()))) {
    fs::create_directories(dir / "docs");
    fs::create_directories(dir / "temp");
  }
  ~Folders() {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  fs::path dir;
};

void collectTextures(const engine::DisplayObjectPtr& object, std::map<const engine::Texture*, size_t>& out) {
  if (auto image = std::dynamic_pointer_cast<engine::Image>(object))
    if (const auto& t = image->texture()) out[t.get()] = static_cast<size_t>(t->width()) * t->height() * 4;
  if (auto group = std::dynamic_pointer_cast<engine::Group>(object))
    for (size_t i = 0; i < group->numChildren(); ++i) collectTextures(group->child(i), out);
}

void BM_HomeCardTapToFirstShadowMenuFrame(benchmark::State& state) {
  Folders folders;
  resetGlobals();
  auto rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{
      .headless = true, .width = 1280, .height = 720, .resourceDir = TG_DEFAULT_RESOURCE_DIR});
  auto& areas = rt->service<engine::FileAreas>();
  areas.setRoot(engine::Area::Documents, folders.dir / "docs");
  areas.setRoot(engine::Area::Temporary, folders.dir / "temp");
  startup::start(*rt);
  rt->step();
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
    const auto b = landing->cards()[2]->contentBounds();
    state.ResumeTiming();
    input.tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    for (int frames = 0; scenes.currentSceneName() != menuName && frames < 10; ++frames) rt->step();
    if (scenes.currentSceneName() != menuName) {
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
  resetGlobals();
  rt.reset();
}
BENCHMARK(BM_HomeCardTapToFirstShadowMenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
