#pragma once
// The finish of a race, the same in every mode:
//   onEndReached    the cheer ("cheer") and the car's three joy jumps, 1000 ms apart
//   onJumpedForJoy  the applause ("aplause"); the twenty burst points shuffled; twenty steps, the
//                   k-th k × 200 ms later, each firing a burst at the next point on top of the
//                   race group; and the game-over wait of 4500 ms
//   the wait ends   the race group dispatches onGameOver with its stars
// So, from the end flag: cheer 0, jumps 1000 / 2000 / 3000, applause 3000, bursts 3200 to 7000,
// onGameOver 7500. The burst steps are tween waits without properties, so a scene's cancel-all
// ends them; the game-over wait is an invisible timed wait that cancel() ends.
//
// The burst points are ten points of the visible screen (fractions of its W and H), each twice:
// top row 0.15, 0.3, 0.6, 0.85 at 0.15; middle 0.15, 0.85 at 0.6; bottom row as the top at 0.8.
#include <functional>
#include <vector>

#include "Classes/Games/Racing/Car.h"
#include "Classes/Util/Overlay.h"
#include "engine/core/affine.h"
#include "engine/display/group.h"

namespace Classes::Games::Racing {

inline constexpr double kBurstStepMs = 200;
inline constexpr double kGameOverWaitMs = 4500;

// The twenty burst points in their listed order, for a visible screen of W × H.
std::vector<engine::Point> burstPoints(float W, float H);

// The plain mode's stars from the coins taken (a coin 1, a big coin 30) and the level's coin
// objects: 0 below 45 %, 1 from 45 %, 2 from 65 %, 3 from 80 %; a level without coins rates 0.
int rateByCoins(int raceCoins, int levelCoins);

class RaceFinish {
 public:
  // The car has crossed the finish bar.
  void begin(Car& car);
  // The third joy jump: applause, bursts into `group`, then gameOver after the wait.
  void celebrate(const engine::GroupPtr& group, std::function<void()> gameOver);
  // Cancels a pending game-over wait.
  void cancel();
  bool waiting() const { return wait_ && !wait_->cleaned(); }

 private:
  Util::Overlay::TimedWaitPtr wait_;
};

}  // namespace Classes::Games::Racing
