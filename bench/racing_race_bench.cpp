// The frame cost of a race on each game's longest level, on the whole app started headless at
// 1280×720 over the built resource tree: a finger holds forward from the start until the car
// reaches the finish (or four minutes of race time pass). Each frame is split into
//   steps    the per-frame listeners: the car's step, the camera follow (which moves the stage
//            and streams the ground) and the drive callback
//   physics  the world's step
//   draw     the drawing of the frame
// and reported as the mean and the worst frame in ms. Frames in which the ground builds a new
// chunk are reported apart (chunk_*), so they do not hide in the mean or make the worst.
// Measures only; it asserts nothing.
//
//   build/bench_racing_race_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "Classes/Games/Racing/RaceControls.h"
#include "Classes/Games/Racing/Racing.h"
#include "Classes/Games/Racing/StageFiles.h"
#include "app_harness.h"
#include "engine/input/input.h"

namespace {

namespace racing = Classes::Games::Racing;
using Clock = std::chrono::steady_clock;

constexpr double kMaxRaceMs = 240000;
constexpr char kRaceScene[] = "Bench.race";
class RaceScene : public engine::Scene {};

struct Game {
  racing::RaceKind kind;
  const char* folder;
  const char* car;
};
const Game kGames[] = {{racing::RaceKind::Racing, "Racing", "Car1"},
                       {racing::RaceKind::HillRacing, "HillClimb", "Bee"},
                       {racing::RaceKind::MonsterRacing, "Monsters", "Beetle"},
                       {racing::RaceKind::SpeedRacing, "SpeedRacing", "bear"}};

int longestLevel(const std::string& base) {
  int best = 1;
  size_t most = 0;
  for (int level = 1; level <= 9; ++level) {
    std::string why;
    if (auto f = racing::readLevelFile(base + "Levels/" + std::to_string(level) + ".json", why);
        f && f->outline.size() > most) {
      most = f->outline.size();
      best = level;
    }
  }
  return best;
}

struct Stats {
  std::vector<double> ms;
  void add(double v) { ms.push_back(v); }
  double mean() const {
    double s = 0;
    for (double v : ms) s += v;
    return ms.empty() ? 0 : s / static_cast<double>(ms.size());
  }
  double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

double ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

void BM_RaceFrameOnTheLongestLevel(benchmark::State& state) {
  const Game& game = kGames[state.range(0)];
  bench::Folders folders(std::string("racing-race-") + game.folder);
  for (auto _ : state) {
    auto rt = bench::startApp(folders);
    // The race in a scene of its own, as a racing scene holds it.
    auto& scenes = rt->service<engine::SceneManager>();
    scenes.registerScene<RaceScene>(kRaceScene);
    scenes.gotoScene(kRaceScene);
    if (!bench::stepUntilScene(*rt, kRaceScene)) {
      state.SkipWithError("the race scene did not come");
      return;
    }
    const int level = longestLevel(std::string("Assets/Cars/Games/") + game.folder + "/");
    // Marks: the first per-frame listener, one after the race's own, one after the world's step,
    // one in the last phase; the draw follows the phases.
    Clock::time_point stepsStart, stepsEnd, physicsEnd, phasesEnd;
    rt->addEnterFrameListener([&](double) { stepsStart = Clock::now(); });
    auto race = racing::Racing::construct(game.kind, game.car, level);
    if (!race) {
      state.SkipWithError("the level was refused");
      return;
    }
    scenes.currentScene()->view()->insert(race);
    bool ended = false, chunk = false;
    race->car()->addEventListener("onEndReached", [&](const engine::Record&) { return ended = true, false; });
    race->stage()->poly_layer->addEventListener(racing::kPolygonGenerated,
                                                [&](const engine::Record&) { return chunk = true, false; });
    rt->step();
    const racing::RaceControl* fw = race->controls().forward();
    rt->service<engine::Input>().touchBegin(1, fw->group->x() + fw->normal->width() / 2,
                                            fw->group->y() + fw->normal->height() / 2);
    if (!race->controls().forwardDriving()) {
      state.SkipWithError("the finger on forward held nothing");
      return;
    }
    rt->addEnterFrameListener([&](double) { stepsEnd = Clock::now(); });
    rt->addFrameHook(engine::FramePhase::Physics, [&](double) { physicsEnd = Clock::now(); });
    rt->addFrameHook(engine::FramePhase::Late, [&](double) { phasesEnd = Clock::now(); });

    Stats steps, physics, draw, frame, chunkFrame, chunkSteps;
    double worstPhysicsAt = 0;
    const double t0 = rt->now();
    while (!ended && rt->now() - t0 < kMaxRaceMs) {
      chunk = false;
      const Clock::time_point start = Clock::now();
      rt->step();
      const Clock::time_point end = Clock::now();
      const double total = ms(start, end);
      const double stepMs = ms(stepsStart, stepsEnd);
      if (chunk) {
        chunkFrame.add(total);
        chunkSteps.add(stepMs);
        continue;
      }
      frame.add(total);
      steps.add(stepMs);
      const double physicsMs = ms(stepsEnd, physicsEnd);
      if (physicsMs > physics.worst()) worstPhysicsAt = rt->now() - t0;
      physics.add(physicsMs);
      draw.add(ms(phasesEnd, end));
    }
    state.counters["frames"] = static_cast<double>(frame.ms.size() + chunkFrame.ms.size());
    state.counters["finished"] = ended ? 1 : 0;
    // Where the race stood: how far the car came of the ground's length, when the worst step was.
    state.counters["car_x"] = race->car()->body->x();
    state.counters["ground_end_x"] = race->maxX();
    state.counters["physics_worst_at_s"] = worstPhysicsAt / 1000;
    for (auto [name, s] : {std::pair{"frame", &frame}, {"steps", &steps}, {"physics", &physics}, {"draw", &draw},
                           {"chunk_frame", &chunkFrame}, {"chunk_steps", &chunkSteps}}) {
      state.counters[std::string(name) + "_mean_ms"] = s->mean();
      state.counters[std::string(name) + "_worst_ms"] = s->worst();
    }
    state.counters["chunk_frames"] = static_cast<double>(chunkFrame.ms.size());
    state.SetLabel(std::string(game.folder) + " level " + std::to_string(level));
    race->clean();
    race->removeSelf();
    bench::stopApp(rt);
  }
}
BENCHMARK(BM_RaceFrameOnTheLongestLevel)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
