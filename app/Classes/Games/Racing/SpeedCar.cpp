/*
 * Fills in, on the first call, the one settings record that tells the shared Car code how to build
 * this car, and returns that same record afterwards.
 */
#include "Classes/Games/Racing/SpeedCar.h"

namespace Classes::Games::Racing::SpeedCar {

const CarClass& carClass() {
  static const CarClass cls = [] {
    CarClass c;
    c.name = "Classes.Games.Racing.SpeedCar";
    c.assetRoot = "Assets/Cars/Games/SpeedRacing/";
    c.moduleRoot = "Assets.Cars.Games.SpeedRacing.";
    c.tunings = &speedCarTunings();
    c.fallbackCar = "bear";
    c.jumpImpulse = 1200;
    c.readsWheelsToFront = true;
    c.speedSound = true;
    return c;
  }();
  return cls;
}

}  // namespace Classes::Games::Racing::SpeedCar
