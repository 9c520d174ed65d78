#pragma once
// Classes.Games.Racing.MonsterCar: the monster racing game's car, the hill car with its own
// constants: it starts 30 (not 50) higher, its pistons push with factor 18.5, its righting with
// lift 1 and turn 4000, its engine spin follows a twelfth of maxVelocity, it jumps with its
// tuning's yforce, its wheels take coins too, and it knocks away "obs01". A name its table lacks
// builds "Beetle".
#include "Classes/Games/Racing/Car.h"

namespace Classes::Games::Racing::MonsterCar {

const CarClass& carClass();
inline CarPtr construct(const std::string& name, bool flag, float x, float y, bool sprung) {
  return Car::construct(carClass(), name, flag, x, y, sprung);
}

}  // namespace Classes::Games::Racing::MonsterCar
