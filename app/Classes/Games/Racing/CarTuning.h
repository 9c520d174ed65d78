#pragma once
// CarTuning: the read-only record of one racing car, five a car class keyed by car name.
//
// Lengths are content units, angles degrees, angular velocities degrees per second; impulses and
// damping are in the physics world's own units. Fields that no car operation reads (body.w,
// body.image, spull, maxImpulse, the w* and xAx/yAx/trtoback values) are carried as the tables
// hold them: optional where a table gives no value.
#include <map>
#include <optional>
#include <string>

namespace Classes::Games::Racing {

struct CarTuning {
  struct Body {
    std::string pfile;  // the ShapeTable module whose shape named after the car is the outline
    float h = 0;        // start height: the picture's top edge goes h above the start y
    std::optional<float> w;
    std::optional<std::string> image;
  };
  struct Wheel {
    std::string image;  // below the class's asset root
    float w = 0, h = 0;
    std::optional<float> rwscale;  // factor on the rear wheel's size only
    float friction = 0, bounce = 0, density = 0;
  };
  struct Wheelbase {
    std::string image;  // below the class's asset root
    float w = 0, h = 0, x = 0, y = 0;  // top-left corner from the body picture's top-left corner
  };

  Body body;
  Wheel wheel;
  std::optional<Wheelbase> wheelbase;
  std::string sound;  // the engine recording, a complete path
  float rwdist = 0, fwdist = 0, rwy = 0, fwy = 0;
  float maxVelocity = 0;  // degrees per second of the front wheel: the drive gate, the pitch reference
  float maxSpeed = 0, minSpeed = 0, speedStep = 0, speed_dec = 0;
  std::optional<float> yforce;  // the jump impulse of the plain and monster cars
  bool awd = true;
  float angularDamping = 0, shangularDamping = 0, shspeed_multiplier = 0, shlinear_v = 0;
  float sprinhh = 0, sh = 0, ms = 0;  // spring rod height, piston travel and motor speed
  float pull = 0;                     // lean impulse on each wheel
  std::optional<float> spull;
  std::optional<bool> wheelsToFront;  // hill, monster and speed tables; absent counts as false
  std::optional<float> maxImpulse;    // plain table only
  std::optional<float> wgravityScale, wspeed_multiplier, wlinear_v;
  std::optional<float> xAx, yAx;
  std::optional<bool> trtoback;
};

using CarTunings = std::map<std::string, CarTuning>;

// The four classes' tables.
const CarTunings& racingCarTunings();
const CarTunings& hillCarTunings();
const CarTunings& monsterCarTunings();
const CarTunings& speedCarTunings();

}  // namespace Classes::Games::Racing
