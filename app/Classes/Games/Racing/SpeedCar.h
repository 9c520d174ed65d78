#pragma once
// Classes.Games.Racing.SpeedCar: the speed racing game's car, the plain car built sprung, with a
// body outline module of its own per car, wheels in front of the body when the tuning asks, a fixed
// jump of 1200 and its speed sound key. No ground sensor, no air righting. A name its table lacks
// builds "bear".
#include "Classes/Games/Racing/Car.h"

namespace Classes::Games::Racing::SpeedCar {

const CarClass& carClass();
inline CarPtr construct(const std::string& name, bool flag, float x, float y, bool sprung) {
  return Car::construct(carClass(), name, flag, x, y, sprung);
}

}  // namespace Classes::Games::Racing::SpeedCar
