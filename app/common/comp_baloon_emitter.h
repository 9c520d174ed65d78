#pragma once
// common.comp_baloon_emitter: the celebration balloons. Its emitter is a ParticleEmitter whose
// emit makes one balloon, wherever the point says: a random picture of themeConf.baloons at
// baloon_width × baloon_height, scaled s = 0.80..1.50, turned at random, starting above the top
// edge (y −20..−100) and at least 150 units from both sides of the content area. It gets a
// dynamic body in the given world (density 0.1, friction 0.5, bounce 0.7, collision group 1 so
// balloons always bounce off one another) falling at 100·s units per second and spinning at
// 50 degrees per second; the world is expected to run without gravity.
//
// Over particleDuration ms the balloon also turns by ±(90..270) degrees (negative four times in
// ten), linearly; that turn is added to the body's own rotation each frame, so the body's spin
// and the tween both turn it and collisions still do theirs. When the turn ends the balloon is
// removed. The first touch that reaches it (a finger landing on it or sliding onto it) pops it at
// once: the sound "baloon_pop", and the balloon and its body are gone.
//
// Of the record's values a balloon uses only particleDuration and isactive; particleImage holds
// the picture of the last balloon.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/comp_lib_emitter.h"
#include "engine/physics/physics_world.h"
#include "engine/tween/timers.h"

namespace common {

class BaloonEmitter : public ParticleEmitter {
 public:
  engine::PhysicsWorld* physics = nullptr;
  std::vector<std::string> baloons;  // read from the theme when the emitter is made

  void emit(const engine::GroupPtr& group, std::optional<float> x, std::optional<float> y) override;
};

using BaloonEmitterPtr = std::shared_ptr<BaloonEmitter>;

namespace comp_baloon_emitter {

constexpr const char* kPopSound = "baloon_pop";
// The data field a balloon carries its extra turn in (degrees, driven by its spin tween).
constexpr const char* kSpinProperty = "baloonSpin";

BaloonEmitterPtr createEmitter(float radiusRange, float thickness, double particleDuration, float initAlpha,
                               float endAlpha, std::optional<std::string> particleImage, float particleImageWidth,
                               float particleImageHeight, engine::PhysicsWorld& physics);

// A shower into group: a new emitter with the callers' values (100, 1, lifetimeMs, 1, 1, no
// picture, 85 × 113), setColor(-1) when asked, and a timer of `count` firings `apartMs` apart,
// each emitting one balloon with the point (0, content height). The caller starts the world
// (gravity 0, 0) first.
engine::TimerHandle shower(const engine::GroupPtr& group, engine::PhysicsWorld& physics, int count = 20,
                           double apartMs = 10, double lifetimeMs = 5000, bool setColor = true);

}  // namespace comp_baloon_emitter
}  // namespace common
