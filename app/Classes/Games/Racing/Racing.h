#pragma once
// Classes.Games.Racing.Racing: one race of one racing game, the race group a racing scene shows.
// The plain racing mode (Racing) and the hill, monster and speed modes (HillRacing,
// MonsterRacing, SpeedRacing) are one build with per-mode values: car class, stage folders,
// background, controls, camera constants, coin counter and rating.
//
// construct builds the whole race (stage of `level` in a zoom group, the car on its start point,
// level label, coin counter, on-screen controls), starts the physics world and switches
// multitouch on; the camera follow and the drive callbacks run once a frame from then until
// clean(), also while paused. At the end of the finish the group dispatches
//   {name = "onGameOver", stars = 0..3}
// on itself. The scene inserts the group at its view's origin, calls clean() when it leaves and
// then removes the group.
#include <memory>
#include <string>

#include "engine/display/group.h"

namespace Classes::Games::Racing {

enum class RaceKind { Racing, HillRacing, MonsterRacing, SpeedRacing };

class Racing : public engine::Group {
 public:
  static constexpr const char* kGameOver = "onGameOver";

  // The race of `carName` (a key of the mode's car tunings) on level `level` (1 to 9). Null when
  // the stage refuses the level: then nothing of the race is built (logged), the default anchor
  // is the centre again and multitouch stays off.
  static std::shared_ptr<Racing> construct(RaceKind kind, const std::string& carName, int level);

  void clean();
  void pause();
  bool isPaused() const;
  void resume();
};

using RacingPtr = std::shared_ptr<Racing>;

}  // namespace Classes::Games::Racing
