#pragma once
// Classes.Games.Racing.HillCar: the hill racing game's car, the plain car built sprung with a
// ground sensor and air self-righting (lift 0.4, turn 1000), starting 50 higher, its springs half a
// rod higher, a fixed jump of 1200, knocking away "obs09" and "obs10", wheels in front of the body
// when the tuning asks, and a wheelbase in either build. A name its table lacks builds "Bee".
#include "Classes/Games/Racing/Car.h"

namespace Classes::Games::Racing::HillCar {

const CarClass& carClass();
inline CarPtr construct(const std::string& name, bool flag, float x, float y, bool sprung) {
  return Car::construct(carClass(), name, flag, x, y, sprung);
}

}  // namespace Classes::Games::Racing::HillCar
