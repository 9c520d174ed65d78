/*
 * Fills one CarClass record with the hill game's constants, which Car::construct receives through
 * the inline construct in the header. The record is built on the first call and the same object is
 * returned from then on.
 */
#include "Classes/Games/Racing/HillCar.h"

namespace Classes::Games::Racing::HillCar {

const CarClass& carClass() {
  static const CarClass cls = [] {
    CarClass c;
    c.name = "Classes.Games.Racing.HillCar";
    c.assetRoot = "Assets/Cars/Games/HillClimb/";
    c.moduleRoot = "Assets.Cars.Games.HillClimb.";
    c.tunings = &hillCarTunings();
    c.fallbackCar = "Bee";
    c.startLift = 50;
    c.rodsHalfHigher = true;
    c.pistonFactor = 8.5f;
    c.groundSensor = CarClass::GroundSensor{"Assets.Cars.Games.HillClimb.Cars.AllCarsSensors", 0.4f, 1000};
    c.jumpImpulse = 1200;
    // The same two names that buildObstacles makes dynamic and gives a fall in Hill mode, so
    // change both places together.
    c.knockAway = {"obs09", "obs10"};
    c.knockedName = "obs09x";
    c.readsWheelsToFront = true;
    c.wheelbaseWhenSprung = true;
    c.speedSound = true;
    return c;
  }();
  return cls;
}

}  // namespace Classes::Games::Racing::HillCar
