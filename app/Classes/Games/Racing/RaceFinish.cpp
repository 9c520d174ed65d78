/*
 * Runs the finish of a race and works out its star rating. begin plays the cheer and starts the
 * joy jumps; celebrate, called once those are done, schedules the bursts and keeps the game-over
 * wait in wait_, which cancel ends.
 */
#include "Classes/Games/Racing/RaceFinish.h"

#include "Classes/Games/CartoonFX.h"
#include "engine/files/data_utils.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace Classes::Games::Racing {

std::vector<engine::Point> burstPoints(float W, float H) {
  static constexpr float kPoints[10][2] = {{0.15f, 0.15f}, {0.3f, 0.15f}, {0.6f, 0.15f}, {0.85f, 0.15f},
                                           {0.15f, 0.6f},  {0.85f, 0.6f}, {0.15f, 0.8f}, {0.3f, 0.8f},
                                           {0.6f, 0.8f},   {0.85f, 0.8f}};
  std::vector<engine::Point> out;
  for (int twice = 0; twice < 2; ++twice)
    for (const auto& p : kPoints) out.push_back({p[0] * W, p[1] * H});
  return out;
}

int rateByCoins(int raceCoins, int levelCoins) {
  if (levelCoins <= 0) return 0;
  // Whole-number comparisons: 9 of 20 is exactly 45 %.
  const long long share = 100LL * raceCoins;
  // The highest threshold is tested first. With 20 coin objects, 13 coins give 1300: below 1600,
  // but equal to 65 × 20, so 2 stars. A big coin counts 30, so the share can pass 100 %.
  if (share >= 80LL * levelCoins) return 3;
  if (share >= 65LL * levelCoins) return 2;
  if (share >= 45LL * levelCoins) return 1;
  return 0;
}

void RaceFinish::begin(Car& car) {
  G().sound_controls->play_effect("cheer");
  car.jump4joy();
}

void RaceFinish::celebrate(const engine::GroupPtr& group, std::function<void()> gameOver) {
  G().sound_controls->play_effect("aplause");
  const engine::ContentArea& area = engine::Runtime::current()->content();
  std::vector<engine::Point> points = burstPoints(area.visibleWidth(), area.visibleHeight());
  engine::shuffleList(points, engine::Runtime::current()->random());
  std::weak_ptr<engine::Group> weak = group;
  // k + 1 puts the first burst at 200 ms and the twentieth at 4000 ms, 500 ms before the game-over
  // wait ends.
  for (size_t k = 0; k < points.size(); ++k)
    engine::transition().wait(static_cast<double>(k + 1) * kBurstStepMs, [weak, p = points[k]] {
      if (auto g = weak.lock()) g->insert(CartoonFX::emitSmallCirclesFromPointStrongColor(p.x, p.y));
    });
  // Ends an earlier wait first, so one game over at most is pending.
  cancel();
  wait_ = Util::Overlay::overlayAndWait(kGameOverWaitMs, std::move(gameOver), true);
}

void RaceFinish::cancel() {
  if (wait_) wait_->clean();
  wait_.reset();
}

}  // namespace Classes::Games::Racing
