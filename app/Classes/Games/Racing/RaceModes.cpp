/*
 * Holds the fixed table of per-mode values from which a race is built. raceMode picks a row by
 * kind, and the race reads its car class, stage, controls and rating from it instead of branching
 * on the kind.
 */
#include "Classes/Games/Racing/RaceModes.h"

#include "Classes/Games/Racing/HillCar.h"
#include "Classes/Games/Racing/MonsterCar.h"
#include "Classes/Games/Racing/SpeedCar.h"
#include "Classes/Games/Racing/Stage.h"

namespace Classes::Games::Racing {
namespace {

constexpr char kRiverBackground[] = "Assets/Cars/Games/Racing/Road/River/bg-gradient.png";
constexpr char kRoadBackground[] = "Assets/Cars/Games/SpeedRacing/Road/background.png";

std::string base(const char* folder) { return std::string("Assets/Cars/Games/") + folder + "/"; }
// A dotted module name, not a path: "HillClimb" gives
// "Assets.Cars.Games.HillClimb.Physics.o-farm".
std::string obstacles(const char* folder) { return std::string("Assets.Cars.Games.") + folder + ".Physics.o-farm"; }

}  // namespace

// The rows are function statics, built on the first call and kept until the program ends, so a
// race may hold its row by reference.
const RaceMode& raceMode(RaceKind kind) {
  static const RaceMode kRacing{"Racing", &racingCarClass, false, kRacingBase, kRacingObstacles,
                                kRiverBackground, ControlKind::Plain, true, std::nullopt};
  static const RaceMode kHill{"HillRacing", &HillCar::carClass, true, base("HillClimb"), obstacles("HillClimb"),
                              kRoadBackground, ControlKind::Pedals, true, 3};
  static const RaceMode kMonster{"MonsterRacing", &MonsterCar::carClass, true, base("Monsters"), obstacles("Monsters"),
                                 kRoadBackground, ControlKind::Plain, true, 3};
  static const RaceMode kSpeed{"SpeedRacing", &SpeedCar::carClass, true, base("SpeedRacing"), obstacles("SpeedRacing"),
                               kRoadBackground, ControlKind::Lean, false, 3};
  switch (kind) {
    case RaceKind::HillRacing: return kHill;
    case RaceKind::MonsterRacing: return kMonster;
    case RaceKind::SpeedRacing: return kSpeed;
    // Leaves the switch for the return below, which also serves a value outside the enum.
    case RaceKind::Racing: break;
  }
  return kRacing;
}

}  // namespace Classes::Games::Racing
