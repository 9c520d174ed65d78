#pragma once
// The four racing games as one race build: what each mode does differently, one row a mode.
//
//                 Racing            HillRacing          MonsterRacing       SpeedRacing
//   car class     Car, unsprung     HillCar, sprung     MonsterCar, sprung  SpeedCar, sprung
//   stage         Racing/           HillClimb/          Monsters/           SpeedRacing/
//                 + its o-farm      + its o-farm        + its o-farm        + its o-farm
//   background    Racing River      SpeedRacing road    SpeedRacing road    SpeedRacing road
//   controls      forward, rew,     two pedals          as Racing           forward, rew (its
//                 jump                                                      own pictures), lean
//   coins         counter + flying  as Racing           as Racing           bank only
//   stars         by coin share     3                   3                   3
// The camera constants come from cameraConstants(mode name).
#include <optional>
#include <string>

#include "Classes/Games/Racing/Car.h"
#include "Classes/Games/Racing/Racing.h"

namespace Classes::Games::Racing {

enum class ControlKind {
  Plain,   // forward, rew and jump from the plain game's UI folder
  Pedals,  // the hill game's accelerator and brake pedals
  Lean,    // forward and rew from the speed game's UI folder, and the two lean controls
};

struct RaceMode {
  const char* name;  // the mode's module name, the column of the camera constants
  const CarClass& (*carClass)();
  bool sprung;
  std::string stageBase, stageObstacles;  // the stage's base folder and obstacle shapes module
  const char* background;
  ControlKind controls;
  bool coinCounter;  // the counter and the flying coins; else the coins only go to the bank
  std::optional<int> fixedStars;  // the rating of every finish; none: rated by the coin share
};

const RaceMode& raceMode(RaceKind kind);

}  // namespace Classes::Games::Racing
