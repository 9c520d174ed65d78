/*
 * Turns compact literal rows into full tuning records, one map for each car class. A record is
 * built up in layers: classBase writes what the class fixes, setWheels the wheel data, and the
 * class's own builder the rest, partly from constants and partly from the row. A field that no
 * layer writes keeps the header's default, so an optional stays empty. Each map is built on the
 * first call of its table function and then handed out by const reference, so callers share one
 * copy that lives until the program ends.
 */
#include "Classes/Games/Racing/CarTuning.h"

namespace Classes::Games::Racing {
namespace {

// What a class fixes for all its cars: the outline module, the start height and the coasting
// loss. Every car damps its wheels by 3.
CarTuning classBase(std::string pfile, float h, float speedDec) {
  // Starts from the header's defaults, so awd stays true for the cars here, as no builder writes
  // it.
  CarTuning t;
  t.body.pfile = std::move(pfile);
  t.body.h = h;
  t.speed_dec = speedDec;
  t.angularDamping = 3;
  return t;
}

// The wheels' picture, size and material and their places under the body.
struct Wheels {
  // Rows fill this by position, so two swapped numbers still compile. In Bee's row 33 is the size,
  // 0.8 the friction, 0.2 the bounce, 400 the density, 25.5 and 30 are rwdist and fwdist, and the
  // two zeros rwy and fwy.
  const char* image;
  float size, friction, bounce, density, rwdist, fwdist, rwy, fwy;
  std::optional<float> rwscale = std::nullopt;
};

// The single size becomes both width and height. The braces follow the order of CarTuning::Wheel,
// where rwscale stands before friction, while Wheels has it last so that rows can leave it out.
void setWheels(CarTuning& t, const Wheels& w) {
  t.wheel = {w.image, w.size, w.size, w.rwscale, w.friction, w.bounce, w.density};
  t.rwdist = w.rwdist;
  t.fwdist = w.fwdist;
  t.rwy = w.rwy;
  t.fwy = w.fwy;
}

// Takes only what differs between the plain cars. Car2's row reads as wheel size 35.5, rwdist 35,
// fwdist 31, wy -1, maxSpeed 3300, speedStep 50 and yforce 1800.
CarTuning racingCar(const char* wheelImage, float wheelSize, float rwdist, float fwdist, float wy, float maxSpeed,
                    float speedStep, float yforce) {
  CarTuning t = classBase("Assets.Cars.Games.Racing.Cars.AllCars", 88, 30);
  // 4, 0.2 and 200 are friction, bounce and density; wy goes in twice, so both wheels get the same
  // height.
  setWheels(t, {wheelImage, wheelSize, 4, 0.2f, 200, rwdist, fwdist, wy, wy});
  t.sound = "Assets/Cars/Games/Sounds/HillEngine/Kid_Monster_engine.wav";
  t.maxVelocity = 1500;
  t.minSpeed = 200;
  t.shangularDamping = 100;
  t.shspeed_multiplier = 0.8f;
  t.shlinear_v = 0.25f;
  t.sprinhh = 15;
  t.sh = 5;
  t.ms = 10;
  t.pull = 20;
  t.maxImpulse = 200;
  t.maxSpeed = maxSpeed;
  t.speedStep = speedStep;
  t.yforce = yforce;
  return t;
}

// The order here is speedStep, maxSpeed, minSpeed, unlike in SpeedDrive, so numbers can't be
// copied across unsorted. Bee's 3200, 300, 6500, 3000 mean maxVelocity 3200, speedStep 300,
// maxSpeed 6500 and minSpeed 3000.
struct HillDrive {
  std::string sound;
  float maxVelocity, speedStep, maxSpeed, minSpeed, sprinhh, sh, ms, pull, shspeed_multiplier;
};

// Takes the wheels as a whole record, because hill rows also vary friction and bounce and may set
// rwscale or unequal wheel heights. It leaves yforce empty, so the tuning itself offers no jump
// impulse for these cars.
CarTuning hillCar(const Wheels& w, const HillDrive& d) {
  CarTuning t = classBase("Assets.Cars.Games.HillClimb.Cars.AllCars", 41, 100);
  setWheels(t, w);
  t.shangularDamping = 100;
  t.shlinear_v = 0.25f;
  t.wheelsToFront = true;
  t.sound = d.sound;
  t.maxVelocity = d.maxVelocity;
  t.speedStep = d.speedStep;
  t.maxSpeed = d.maxSpeed;
  t.minSpeed = d.minSpeed;
  t.sprinhh = d.sprinhh;
  t.sh = d.sh;
  t.ms = d.ms;
  t.pull = d.pull;
  t.shspeed_multiplier = d.shspeed_multiplier;
  return t;
}

// Friction and bounce are missing because monsterCar fixes them at 0.8 and 0.2. Beetle's row
// starts with size 47, density 400, rwdist 10, fwdist 35 and wy -15, and ends with sprinhh 25, sh
// 10, ms 90 and wheelsToFront true.
struct MonsterRow {
  const char* image;
  float size, density, rwdist, fwdist, wy, maxVelocity, speedStep, maxSpeed, yforce, sprinhh, sh, ms;
  bool wheelsToFront;
};

CarTuning monsterCar(const MonsterRow& r) {
  CarTuning t = classBase("Assets.Cars.Games.Monsters.Cars.AllCars", 41, 100);
  setWheels(t, {r.image, r.size, 0.8f, 0.2f, r.density, r.rwdist, r.fwdist, r.wy, r.wy});
  t.sound = "Assets/Cars/Games/Sounds/HillEngine/Kid_Monster_engine.wav";
  t.minSpeed = 3000;
  t.pull = 20;
  t.shangularDamping = 100;
  t.shspeed_multiplier = 0.9f;
  t.shlinear_v = 0.25f;
  t.maxVelocity = r.maxVelocity;
  t.speedStep = r.speedStep;
  t.maxSpeed = r.maxSpeed;
  t.yforce = r.yforce;
  t.sprinhh = r.sprinhh;
  t.sh = r.sh;
  t.ms = r.ms;
  t.wheelsToFront = r.wheelsToFront;
  return t;
}

// Speed cars carry their own start height h, from 41 for bear to 58 for lion, where the other
// classes have one for all their cars.
struct SpeedBody {
  float h;
  const char* image;
  float size, friction, bounce, density, rwdist, fwdist, wy;
};
// minSpeed comes second here, before speedStep and maxSpeed. Bear's 2200, 3000, 120, 4400 give
// maxVelocity 2200, minSpeed 3000, speedStep 120 and maxSpeed 4400.
struct SpeedDrive {
  float maxVelocity, minSpeed, speedStep, maxSpeed, sprinhh, sh, ms, pull, shangularDamping, shspeed_multiplier,
      shlinear_v;
  std::optional<bool> wheelsToFront;
  const char* sound;
};

// Each speed car has an outline module of its own, derived from its name: "bear" gives
// "Assets.Cars.Games.SpeedRacing.Cars.bear.bear-physics". The name must therefore match both the
// module path and the map key of the row.
CarTuning speedCar(const char* name, const SpeedBody& b, const SpeedDrive& d) {
  CarTuning t =
      classBase(std::string("Assets.Cars.Games.SpeedRacing.Cars.") + name + "." + name + "-physics", b.h, 100);
  setWheels(t, {b.image, b.size, b.friction, b.bounce, b.density, b.rwdist, b.fwdist, b.wy, b.wy});
  t.maxVelocity = d.maxVelocity;
  t.minSpeed = d.minSpeed;
  t.speedStep = d.speedStep;
  t.maxSpeed = d.maxSpeed;
  t.sprinhh = d.sprinhh;
  t.sh = d.sh;
  t.ms = d.ms;
  t.pull = d.pull;
  t.shangularDamping = d.shangularDamping;
  t.shspeed_multiplier = d.shspeed_multiplier;
  t.shlinear_v = d.shlinear_v;
  t.wheelsToFront = d.wheelsToFront;
  t.sound = d.sound;
  return t;
}

}  // namespace

// The function-local static is initialised once, at the first call, so the table is ready even if
// another static's initialiser asks for it.
const CarTunings& racingCarTunings() {
  static const CarTunings table = {
      {"Car1", racingCar("Cars/Car1/wheel.png", 33.5f, 34, 40, -13, 2900, 45, 1700)},
      {"Car2", racingCar("Cars/Car2/wheel.png", 35.5f, 35, 31, -1, 3300, 50, 1800)},
      {"Car3", racingCar("Cars/Car3/wheel.png", 33, 29, 45, 0, 3500, 60, 1800)},
      {"Car4", racingCar("Cars/Car4/wheel-back.png", 37, 29, 18, -3, 3300, 80, 2100)},
      {"Car5", racingCar("Cars/Car5/whale.png", 28.5f, 53, 21, 0, 2900, 45, 1700)},
  };
  return table;
}

const CarTunings& hillCarTunings() {
  // Built in a lambda so the map can still be changed before it is frozen as const; Dolphin's
  // extra part is added that way.
  static const CarTunings table = [] {
    // Yields the complete path the tuning needs: "Bee" gives
    // "Assets/Cars/Games/Sounds/HillEngine/Hill_Bee.wav".
    auto sound = [](const char* car) { return std::string("Assets/Cars/Games/Sounds/HillEngine/Hill_") + car + ".wav"; };
    CarTunings t = {
        {"Bee", hillCar({"Cars/Bee/wheel.png", 33, 0.8f, 0.2f, 400, 25.5f, 30, 0, 0},
                        {sound("Bee"), 3200, 300, 6500, 3000, 17, 3, 60, 20, 0.9f})},
        {"Crab", hillCar({"Cars/Crab/wheel.png", 38, 0.8f, 0.1f, 200, 27, 27, -7, -7},
                         {sound("Crab"), 2200, 150, 4500, 3000, 20, 5, 50, 10, 0.7f})},
        {"Dolphin", hillCar({"Cars/Dolphin/wheel.png", 37.5f, 0.8f, 0.1f, 200, 22, 27, -4, -4},
                            {sound("Dolphin"), 2200, 120, 5500, 3000, 20, 5, 50, 10, 0.7f})},
        {"Mosquito", hillCar({"Cars/Mosquito/wheel.png", 37.5f, 2, 0.1f, 100, 48, 44, -8, -1, 1.3f},
                             {sound("Mosquito"), 2200, 200, 7500, 3000, 20, 5, 50, 10, 0.7f})},
        {"Rhino", hillCar({"Cars/Rhino/wheel.png", 42, 2, 0.1f, 200, 30, 38, -4, -4},
                          {sound("Rhino"), 6200, 200, 11000, 6000, 20, 5, 50, 10, 0.7f})},
    };
    // The key must match the row above exactly: operator[] would add an empty tuning under a
    // misspelt name instead of failing. The numbers are width 140, height 27, x 1 and y 50.
    t["Dolphin"].wheelbase = CarTuning::Wheelbase{"Cars/Dolphin/additional.png", 140, 27, 1, 50};
    return t;
  }();
  return table;
}

const CarTunings& monsterCarTunings() {
  static const CarTunings table = {
      {"Beetle", monsterCar({"Cars/Beetle/wheel.png", 47, 400, 10, 35, -15, 18200, 1800, 21000, 4500, 25, 10, 90, true})},
      {"Crocodile",
       monsterCar({"Cars/Crocodile/wheel.png", 60, 150, 41, 40, -20, 18200, 1350, 17000, 3000, 35, 10, 190, true})},
      {"Mamuth", monsterCar({"Cars/Mamuth/wheel.png", 50, 200, 30, 45, -2, 10200, 1500, 18000, 3300, 25, 5, 2990, false})},
      {"Pig", monsterCar({"Cars/Pig/wheel.png", 42, 200, 38, 30, -7, 8200, 1350, 9000, 3300, 15, 5, 10, true})},
      {"Taz", monsterCar({"Cars/Taz/wheel.png", 51, 200, 38, 30, 2, 8200, 1700, 11000, 3800, 25, 0, 2990, false})},
  };
  return table;
}

const CarTunings& speedCarTunings() {
  static const CarTunings table = [] {
    // Shared recordings; speedCar copies the text into the tuning's own string, so the record
    // doesn't depend on these pointers.
    const char* large = "Assets/Cars/Games/Sounds/SpeedEngines/engine-disel-large.wav";
    const char* eleph = "Assets/Cars/Games/Sounds/SpeedEngines/engine-disel-eleph.wav";
    return CarTunings{
        {"bear", speedCar("bear", {41, "Cars/bear/wheel.png", 29, 0.8f, 0.2f, 400, 25.5f, 37, -5},
                          {2200, 3000, 120, 4400, 15, 5, 10, 20, 100, 0.9f, 0.25f, std::nullopt, large})},
        {"deer", speedCar("deer", {41, "Cars/deer/wheel.png", 26, 0.8f, 0.1f, 200, 18, 27, -6},
                          {2200, 3000, 120, 4200, 10, 4, 20, 10, 100, 0.7f, 0.25f, std::nullopt, large})},
        {"monkey", speedCar("monkey", {57, "Cars/lion/wheel.png", 27, 1, 0.3f, 200, 13, 26, -7},
                            {2200, 3000, 200, 5500, 10, 6, 30, 10, 100, 0.7f, 0.25f, std::nullopt, large})},
        {"skunk", speedCar("skunk", {41, "Cars/lion/wheel.png", 29, 0.7f, 0.1f, 200, 15, 24, -5},
                           {2200, 3000, 160, 6000, 10, 3, 20, 12, 100, 0.7f, 0.25f, std::nullopt, eleph})},
        {"lion", speedCar("lion", {58, "Cars/lion/wheel.png", 35, 4, 0, 800, 31.5f, 32, 2},
                          {6000, 8000, 1000, 18300, 15, 4, 30, 50, 30, 0.85f, 0.5f, true, large})},
    };
  }();
  return table;
}

}  // namespace Classes::Games::Racing
