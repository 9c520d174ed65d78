// Ground cost: the racing game's ground, a 10,000-point polygon (a long strip along a hill
// profile) filled with a repeating picture and edged by a line stroked with a picture, scrolled
// and drawn every frame on a headless 1280×720 runtime. Measures the CPU time of a whole frame
// (tree walk, vertex transform, stroke geometry, submission, GL calls) and reports the draw
// calls of the last frame: the fill and the stroke should be one batch each.
//
// A second case reports the one-time cost of building the ground (ear clipping the outline).
//
//   build/bench_ground_bench [--benchmark_repetitions=5]
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/display/group.h"
#include "engine/display/line.h"
#include "engine/display/polygon.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {

constexpr int kPoints = 10000;      // the whole outline: the profile and two bottom corners
constexpr float kStep = 6;          // content units between profile points
constexpr float kGroundDepth = 300; // from the lowest hill point down to the strip's bottom

// A dirt tile and a grass edge picture in a temporary folder that lives as long as the process.
struct GroundFiles {
  GroundFiles();
  ~GroundFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::filesystem::path dir;
};

const std::filesystem::path& groundDir() {
  static GroundFiles files;
  return files.dir;
}

void writePicture(const std::filesystem::path& file, int w, int h, Uint8 r, Uint8 g, Uint8 b, int stripe) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
  for (int y = 0; y < h; y += stripe) {
    SDL_Rect band{0, y, w, stripe / 2};
    SDL_FillRect(s, &band, SDL_MapRGBA(s->format, r / 2, g / 2, b / 2, 255));
  }
  IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
}

GroundFiles::GroundFiles()
    : dir(std::filesystem::temp_directory_path() / ("tg-ground-bench-" + std::to_string(getpid()))) {
  std::filesystem::create_directories(dir);
  writePicture(dir / "dirt.png", 128, 128, 150, 100, 60, 16);
  writePicture(dir / "grass.png", 64, 16, 60, 170, 60, 8);
}

// Rolling hills: two waves of different length.
std::vector<Point> hillProfile() {
  std::vector<Point> profile;
  profile.reserve(kPoints - 2);
  for (int i = 0; i < kPoints - 2; ++i) {
    const float x = static_cast<float>(i) * kStep;
    profile.push_back({x, 500 - 90 * std::sin(x * 0.004f) - 35 * std::sin(x * 0.017f + 1)});
  }
  return profile;
}

struct Ground {
  explicit Ground(const std::filesystem::path& dir)
      : rt(RuntimeOptions{.headless = true, .width = 1280, .height = 720, .resourceDir = dir}) {}

  bool build() {
    const std::vector<Point> profile = hillProfile();
    std::vector<Point> outline = profile;
    float lowest = 0;
    for (const Point& p : profile) lowest = std::max(lowest, p.y);
    outline.push_back({profile.back().x, lowest + kGroundDepth});
    outline.push_back({profile.front().x, lowest + kGroundDepth});
    world = rt.stage().insert(Group::create());
    fill = world->insert(Polygon::create(outline));
    fill->setAnchor(0, 0);
    const Bounds box = [&] {
      Bounds b;
      for (const Point& p : outline) b.add(p);
      return b;
    }();
    fill->setPosition(box.xMin, box.yMin);
    if (!fill->setFillPicture("dirt.png", 96, 96)) return false;
    edge = world->insert(Line::create(profile[0].x, profile[0].y, profile[1].x, profile[1].y));
    for (size_t i = 2; i < profile.size(); ++i) edge->append(profile[i].x, profile[i].y);
    edge->setStrokeWidth(18);
    return edge->setStrokePicture("grass.png");
  }

  Runtime rt;
  GroupPtr world;
  PolygonPtr fill;
  LinePtr edge;
};

void BM_GroundStripDrawnEveryFrame(benchmark::State& state) {
  Ground ground(groundDir());
  if (!ground.rt.renderer()) {
    state.SkipWithError("no headless GL context");
    return;
  }
  if (!ground.build()) {
    state.SkipWithError("ground pictures missing");
    return;
  }
  const float length = (kPoints - 3) * kStep;
  for (auto _ : state) {
    // Scroll along the strip, as the camera follows the car.
    const float t = static_cast<float>(ground.rt.frameCount() % 600) / 600.0f;
    ground.world->setX(-t * (length - 1280));
    ground.rt.step();
  }
  state.counters["drawCalls"] = ground.rt.renderer()->drawCallsLastFrame();
  state.counters["points"] = kPoints;
}
BENCHMARK(BM_GroundStripDrawnEveryFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_GroundStripBuilt(benchmark::State& state) {
  const std::vector<Point> profile = hillProfile();
  std::vector<Point> outline = profile;
  outline.push_back({profile.back().x, 1000});
  outline.push_back({profile.front().x, 1000});
  for (auto _ : state) benchmark::DoNotOptimize(triangulatePolygon(outline));
  state.counters["points"] = kPoints;
}
BENCHMARK(BM_GroundStripBuilt)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
