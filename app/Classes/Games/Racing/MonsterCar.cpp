/*
 * Fills one CarClass record with the monster game's constants, built on the first call and shared
 * by later ones. Fields not assigned here, such as jumpImpulse, keep the defaults of CarClass.
 */
#include "Classes/Games/Racing/MonsterCar.h"

namespace Classes::Games::Racing::MonsterCar {

const CarClass& carClass() {
  static const CarClass cls = [] {
    CarClass c;
    c.name = "Classes.Games.Racing.MonsterCar";
    c.assetRoot = "Assets/Cars/Games/Monsters/";
    c.moduleRoot = "Assets.Cars.Games.Monsters.";
    c.tunings = &monsterCarTunings();
    c.fallbackCar = "Beetle";
    c.startLift = 30;
    c.rodsHalfHigher = true;
    c.pistonFactor = 18.5f;
    c.groundSensor = CarClass::GroundSensor{"Assets.Cars.Games.Monsters.Cars.AllCarsSensors", 1, 4000};
    c.engineDivisor = 12;
    c.wheelsTakeCoins = true;
    // Must match the name to which buildObstacles gives a fall in Monster mode.
    c.knockAway = {"obs01"};
    c.knockedName = "obs01x";
    c.readsWheelsToFront = true;
    c.wheelbaseWhenSprung = true;
    c.speedSound = true;
    return c;
  }();
  return cls;
}

}  // namespace Classes::Games::Racing::MonsterCar
