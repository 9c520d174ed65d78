// Frame cost: 2,000 sheet pictures moved every frame on a headless 1280×720 runtime. Measures the
// CPU time of a whole frame (update, tree walk, triangle submission, GL calls) and reports the
// draw calls of the last frame. Every picture shares one sheet texture, so the renderer should
// merge them into a single batch.
//
//   build/bench_frame_bench [--benchmark_repetitions=5]
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/renderer.h"
#include "engine/sheet/image_sheet.h"
#include "engine/sheet/sheet_image.h"
#include "engine/sheet/sprite.h"

using namespace engine;

namespace {

constexpr int kSprites = 2000;
constexpr int kFrameSide = 64, kColumns = 4, kFrames = 16;

// A 256×256 sheet of 16 coloured 64×64 frames and its descriptor, in a temporary folder that
// lives as long as the process.
struct SheetFiles {
  SheetFiles();
  ~SheetFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::filesystem::path dir;
};

const std::filesystem::path& sheetDir() {
  static SheetFiles files;
  return files.dir;
}

SheetFiles::SheetFiles() : dir(std::filesystem::temp_directory_path() / ("tg-frame-bench-" + std::to_string(getpid()))) {
  std::filesystem::create_directories(dir);
  const int side = kFrameSide * kColumns;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
  Record d;
  for (int i = 0; i < kFrames; ++i) {
    const int x = (i % kColumns) * kFrameSide, y = (i / kColumns) * kFrameSide;
    SDL_Rect r{x, y, kFrameSide, kFrameSide};
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, 40 + i * 13, 255 - i * 11, (i * 57) % 256, 255));
    d["sheet"]["frames"].push_back({{"x", x}, {"y", y}, {"width", kFrameSide}, {"height", kFrameSide}});
    d["frameIndex"]["f" + std::to_string(i + 1)] = i + 1;
  }
  d["sheet"]["sheetContentWidth"] = side;
  d["sheet"]["sheetContentHeight"] = side;
  d["sequenceData"] = Record::array({{{"name", "spin"}, {"start", 1}, {"count", kFrames}, {"time", 800}}});
  IMG_SavePNG(s, (dir / "bench.png").c_str());
  SDL_FreeSurface(s);
  std::ofstream(dir / "bench.json") << d.dump();
}

struct Scene {
  explicit Scene(const std::filesystem::path& dir)
      : rt(RuntimeOptions{.headless = true, .width = 1280, .height = 720, .resourceDir = dir}) {
    sheet = ImageSheet::load("bench.json");
  }
  Runtime rt;
  ImageSheetPtr sheet;
};

// Moves every picture a little along its own circle.
template <class T>
void move(std::vector<std::shared_ptr<T>>& objects, uint64_t frame) {
  const float t = static_cast<float>(frame) * 0.05f;
  for (size_t i = 0; i < objects.size(); ++i) {
    const float phase = static_cast<float>(i) * 0.37f;
    objects[i]->setPosition(640 + 560 * std::cos(phase) + 20 * std::cos(t + phase),
                            360 + 320 * std::sin(phase * 1.7f) + 20 * std::sin(t + phase));
  }
}

void report(benchmark::State& state, Runtime& rt) {
  state.counters["drawCalls"] = rt.renderer()->drawCallsLastFrame();
  state.counters["sprites"] = kSprites;
}

void BM_SheetImagesMovedEveryFrame(benchmark::State& state) {
  Scene scene(sheetDir());
  if (!scene.rt.renderer() || !scene.sheet) {
    state.SkipWithError("no headless GL context or sheet");
    return;
  }
  std::vector<SheetImagePtr> images;
  for (int i = 0; i < kSprites; ++i) {
    auto img = scene.rt.stage().insert(SheetImage::create(scene.sheet, 1 + i % kFrames));
    img->setScale(0.5f, 0.5f);
    images.push_back(img);
  }
  for (auto _ : state) {
    move(images, scene.rt.frameCount());
    scene.rt.step();
  }
  report(state, scene.rt);
}
BENCHMARK(BM_SheetImagesMovedEveryFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same count as animated sprites: adds the animator's walk and a frame change per sprite.
void BM_AnimatedSpritesMovedEveryFrame(benchmark::State& state) {
  Scene scene(sheetDir());
  if (!scene.rt.renderer() || !scene.sheet) {
    state.SkipWithError("no headless GL context or sheet");
    return;
  }
  std::vector<SpritePtr> sprites;
  for (int i = 0; i < kSprites; ++i) {
    auto s = scene.rt.stage().insert(Sprite::create(scene.sheet));
    s->setScale(0.5f, 0.5f);
    s->setFrame(1 + i % kFrames);
    s->play();
    sprites.push_back(s);
  }
  for (auto _ : state) {
    move(sprites, scene.rt.frameCount());
    scene.rt.step();
  }
  report(state, scene.rt);
}
BENCHMARK(BM_AnimatedSpritesMovedEveryFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
