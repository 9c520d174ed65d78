// Physics step cost: 200 dynamic bodies (boxes, circles and triangles) piled on a bumpy chain
// ground of 400 edges, kept awake so every step does the full work. One iteration is one frame of
// a graphics-free runtime, which is the Box2D step plus the sync of the 200 display objects and
// the contact bookkeeping. Argument: velocity and position iterations (8 = Box2D's default,
// 32 = what the racing games use).
//
//   build/bench_physics_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"

using namespace engine;

namespace {

constexpr int kBodies = 200;

void BM_PhysicsStep200BodiesOnChain(benchmark::State& state) {
  const int iterations = static_cast<int>(state.range(0));
  Runtime rt(RuntimeOptions{.graphics = false});
  auto& world = rt.service<PhysicsWorld>();
  world.setIterations(iterations, iterations);
  world.start();
  auto add = [&](float x, float y) {
    auto o = std::make_shared<DisplayObject>();
    o->setPosition(x, y);
    rt.stage().insert(o);
    return o;
  };
  std::vector<Point> ground;
  for (int i = 0; i <= 400; ++i) ground.push_back({i * 5.0f, 700 + 20 * std::sin(i * 0.05f)});
  FixtureDef chain = FixtureDef::chain(ground);
  chain.bounce = 0;
  world.addBody(add(0, 0), {.type = "static", .fixtures = {chain}});
  for (int i = 0; i < kBodies; ++i) {
    FixtureDef f = i % 3 == 0   ? FixtureDef::rectangle(24, 18)
                   : i % 3 == 1 ? FixtureDef::circle(10)
                                : FixtureDef::polygon({{-12, 10}, {0, -12}, {12, 10}});
    world.addBody(add(100 + (i % 40) * 45.0f, 100 + (i / 40) * 60.0f),
                  {.fixtures = {f}, .isSleepingAllowed = false});
  }
  for (int i = 0; i < 120; ++i) rt.step();  // let them land and pile up
  for (auto _ : state) rt.step();
  state.counters["bodies"] = kBodies;
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_PhysicsStep200BodiesOnChain)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
