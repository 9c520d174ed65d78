#pragma once
// Classes.Games.Racing.Car: the one car of a race, a Group component. The plain racing car and its
// variants (HillCar, MonsterCar, SpeedCar) share this one build and drive; a CarClass record holds
// everything in which the four classes differ.
//
// The car group stays at its parent's origin (the stage's), so its bodies share one space with the
// level's. It holds the body sprite on a multi-fixture dynamic body ("car"), two wheels on circle
// bodies ("wheel1" rear, "wheel2" front), hung on pivots to the body (unsprung) or to invisible
// spring rods on motorised pistons (sprung), and for the hill and monster cars an invisible ground
// sensor welded under the body. It binds the sound key "engine" and loops it from its per-frame
// step; it dispatches onCoinColected and onBigCoinColected (x, y), onEndReached and onJumpedForJoy
// on itself.
//
// Lifetime: the per-frame step, the world-wide contact listener and the timers hold the car weakly
// and run from the build until clean() (the step also while the world is paused); the ground
// sensor's own listener lasts until the group goes. clean() takes the car apart; the owner then
// removes the group (which takes the spring rods and the sensor with it).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assets/shape_table.h"
#include "Classes/Games/Racing/CarTuning.h"
#include "common/comp_sound-control.h"
#include "engine/display/group.h"
#include "engine/physics/physics_world.h"
#include "engine/sheet/sprite.h"
#include "engine/tween/timers.h"

namespace Classes::Games::Racing {

// What one car class builds and does differently from the plain racing car.
struct CarClass {
  std::string name;        // the module's name, for log lines
  std::string assetRoot;   // "Assets/Cars/Games/HillClimb/"
  std::string moduleRoot;  // "Assets.Cars.Games.HillClimb."
  const CarTunings* tunings = nullptr;
  std::string fallbackCar;  // built, with a log line, for a name the table lacks
  float startLift = 0;      // the body starts this much higher than body.h above y
  bool rodsHalfHigher = false;  // spring rods sprinhh / 2 higher than the plain car's
  float pistonFactor = 8.5f;    // max motor force = (body mass + rear wheel mass / 10) * factor
  struct GroundSensor {
    std::string module;  // the ShapeTable of the sensor outlines
    float lift = 0, turn = 0;  // the air righting's impulse factors
  };
  std::optional<GroundSensor> groundSensor;
  float engineDivisor = 1;  // the engine spin follows front-wheel spin / (maxVelocity / divisor)
  std::optional<float> jumpImpulse;  // fixed jump impulse; else the tuning's yforce
  bool wheelsTakeCoins = false;      // coins also by the wheels (big coins and the flag: body only)
  std::vector<std::string> knockAway;  // obstacle onames a car part knocks away
  std::string knockedName;             // the oname a knocked obstacle gets
  bool readsWheelsToFront = false;     // else the wheels are always drawn behind the body
  bool wheelbaseWhenSprung = false;    // else a wheelbase only in the unsprung build
  bool speedSound = false;             // makeSpeedSound plays "<car name><1..3>"
};

const CarClass& racingCarClass();

class Car : public engine::Group {
 public:
  // Builds the car named `name` of the class at start point (x, y): the body picture's left edge
  // goes to x, its top edge body.h (plus the class's start lift) above y. `flag` is not read.
  // Needs the runtime's physics world started (the racing modes set gravity 9.8). Null only when
  // the class's content is missing (logged).
  static std::shared_ptr<Car> construct(const CarClass& cls, const std::string& name, bool flag, float x, float y,
                                        bool sprung);
  // The plain racing car; a missing or unknown name builds "Car2".
  static std::shared_ptr<Car> construct(const std::string& name, bool flag, float x, float y, bool sprung = false) {
    return construct(racingCarClass(), name, flag, x, y, sprung);
  }

  // --- fields (the modes read only body) ---
  engine::SpritePtr body;
  engine::DisplayObjectPtr rearWheel, frontWheel;
  engine::Joint rearWheelJoint, frontWheelJoint;
  engine::DisplayObjectPtr bspring, fspring;  // sprung build only
  engine::Joint rearSpringJoint, frontSpringJoint;
  engine::DisplayObjectPtr wheelbase;  // when the tuning has one
  engine::Joint wheelbaseJoint;
  engine::DisplayObjectPtr groundSensor;  // hill and monster cars
  int dir = 1;

  // --- operations, in the order the car defines them ---
  void makeExpression(const std::string& sequence);
  void makeSpeedSound();
  engine::Point getRWPos();
  bool canJump() const { return !inAir_; }
  void accelerate();
  void deaccelerate();
  void cbreak();
  float getSpeed();
  void jump();
  void leanf();
  void leanb();
  void setDumping();
  void resetDumping();
  void slide_start();
  void slide_end();
  void endAcceleration();
  void joyJump();
  void jump4joy();
  void clean();

  // --- state, for the modes' and tests' eyes ---
  const CarClass& carClass() const { return *class_; }
  const std::string& carName() const { return name_; }
  const CarTuning& tuning() const { return tuning_; }
  bool sprung() const { return sprung_; }
  float driveImpulse() const { return driveImpulse_; }
  float speedMultiplier() const { return speedMultiplier_; }
  bool coasting() const { return coasting_; }
  bool controlsEnabled() const { return controlsEnabled_; }
  bool inAir() const { return inAir_; }
  bool onGround() const { return onGround_; }
  float engineSpin() const { return engineSpin_; }
  bool cleaned() const { return cleaned_; }

  engine::Body bodyBody() const { return world().bodyOf(body); }
  engine::Body rearBody() const { return world().bodyOf(rearWheel); }
  engine::Body frontBody() const { return world().bodyOf(frontWheel); }

  // Public for make_shared; use construct.
  Car(const CarClass& cls, std::string name, CarTuning tuning, bool sprung);

 private:
  engine::PhysicsWorld& world() const { return *world_; }
  common::comp_sound_control* sounds() const;
  std::weak_ptr<Car> weakSelf();
  void dampWheels(float rear, float front);
  void dampWheels(float both) { dampWheels(both, both); }
  void lean(float forward);
  bool build(float x, float y);
  bool buildBody(float x, float y);
  void buildGroundSensor(const Assets::ShapeSet& sensors);
  engine::DisplayObjectPtr buildWheel(float cx, float cy, float size, const char* tag);
  void buildSprings();
  void buildWheelbase();
  void step();
  void rightInAir();
  void onContact(const engine::ContactEvent& e);
  void driveWheels(float impulse);

  const CarClass* class_;
  engine::Runtime* runtime_;
  engine::PhysicsWorld* world_;
  std::string name_;
  CarTuning tuning_;
  bool sprung_;

  float driveImpulse_ = 0;
  float reverseLimit_ = -500;
  float speedMultiplier_ = 1;
  bool coasting_ = false, controlsEnabled_ = true, inAir_ = false, onGround_ = true;
  float engineSpin_ = 0;
  std::optional<engine::AudioSource> engine_;
  float speedSample_ = 0;
  int speedCalls_ = 0;
  bool cleaned_ = false;

  engine::HookId stepHook_ = 0;
  engine::ListenerId contactListener_ = 0;
  engine::TimerHandle joyTimer_, slideTimer_;
  engine::ListenerId rearSlide_ = 0, frontSlide_ = 0;
};

using CarPtr = std::shared_ptr<Car>;

}  // namespace Classes::Games::Racing
