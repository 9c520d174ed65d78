// Racing stage cost on the built resource tree and a headless 1280×720 runtime:
// - the stage build of each game's longest level (files, pictures, smoothing, first chunk,
//   bodies), as a race start pays it once;
// - the frame in which the ground streams in a 10,000-point chunk (fill, stroke, "ground" chain)
//   and is drawn, against the 16.7 ms of a 60 fps frame.
// Measures only; it asserts nothing.
//
//   build/bench_racing_stage_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/Games/Racing/LevelPolygon.h"
#include "Classes/Games/Racing/Stage.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"

namespace {

namespace racing = Classes::Games::Racing;
namespace lu = racing::LevelUtils;

engine::Runtime& runtime() {
  static engine::Runtime rt(engine::RuntimeOptions{
      .headless = true, .width = 1280, .height = 720, .resourceDir = TG_DEFAULT_RESOURCE_DIR});
  static bool started = (rt.service<engine::PhysicsWorld>().start(), true);
  (void)started;
  return rt;
}

const std::vector<std::string> kGames = {"Racing", "SpeedRacing", "HillClimb", "Monsters"};

// The level whose outline has the most points.
int longestLevel(const std::string& base) {
  int best = 1;
  size_t most = 0;
  for (int level = 1; level <= 9; ++level) {
    std::string why;
    if (auto f = racing::readLevelFile(base + "Levels/" + std::to_string(level) + ".json", why); f && f->outline.size() > most) {
      most = f->outline.size();
      best = level;
    }
  }
  return best;
}

void BM_StageBuildOfLongestLevel(benchmark::State& state) {
  engine::Runtime& rt = runtime();
  const std::string game = kGames[static_cast<size_t>(state.range(0))];
  const std::string base = "Assets/Cars/Games/" + game + "/";
  const int level = longestLevel(base);
  for (auto _ : state) {
    auto stage = racing::Stage::construct(level, base, "Assets.Cars.Games." + game + ".Physics.o-farm");
    if (!stage) {
      state.SkipWithError("the level was refused");
      return;
    }
    rt.stage().insert(stage);
    state.PauseTiming();
    stage->removeSelf();
    rt.step();
    state.ResumeTiming();
  }
  state.SetLabel(game + " level " + std::to_string(level));
}
BENCHMARK(BM_StageBuildOfLongestLevel)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Three chunks of rolling ground: stepping forward to the third builds 10,000 points. With draw
// off it is the chunk build alone (fill triangulation, stroke, chain body).
void chunkFrame(benchmark::State& state, bool draw) {
  engine::Runtime& rt = runtime();
  lu::Points points{{0, 800}};
  for (size_t i = 1; i < 3 * lu::kChunkLength - 100; ++i) {
    const double x = static_cast<double>(i) * 1.2;
    points.push_back({x, 500 - 60 * std::sin(x * 0.004) - 20 * std::sin(x * 0.017 + 1)});
  }
  auto ground = rt.stage().insert(racing::LevelPolygon::construct("Assets/Cars/Games/Racing/", points, 1235));
  const auto chunks = lu::split_polygons(points, points.front().y);
  const double w = rt.content().width();
  const double intoSecond = chunks[0].back().x - w + 1, intoThird = chunks[1].back().x - w + 1;
  ground->update(-intoSecond);
  ground->setX(static_cast<float>(-intoThird));
  rt.step();
  for (auto _ : state) {
    ground->update(-intoThird);
    if (draw) rt.draw();
    state.PauseTiming();
    rt.step();  // as in a race: a physics step before the chunk goes again
    ground->update(-(chunks[1].front().x - 1));  // back to the second: the third is dropped
    rt.step();
    state.ResumeTiming();
  }
  ground->removeSelf();
  state.counters["budget_ms"] = 1000.0 / 60.0;
}

void BM_FrameBuildingA10000PointChunk(benchmark::State& state) { chunkFrame(state, true); }
BENCHMARK(BM_FrameBuildingA10000PointChunk)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_BuildingA10000PointChunkWithoutDrawing(benchmark::State& state) { chunkFrame(state, false); }
BENCHMARK(BM_BuildingA10000PointChunkWithoutDrawing)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
