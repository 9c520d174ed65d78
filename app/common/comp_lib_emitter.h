#pragma once
// common.comp_lib_emitter: the star-burst emitter, and the ParticleEmitter record that the other
// emitters (the balloons, the jigsaw's stars) build on.
//
// Each emit throws one particle from a point of the receiving group: a star picture (drawn at
// particleImageWidth × particleImageHeight, additive, scaled 0.5..1.5 in tenths, turned and
// tinted at random) or, without a picture, a square of side `thickness` at opacity initAlpha.
// It flies 0.7..1.3 × radiusRange units in a random direction over particleDuration ms (out-quad)
// to opacity 0.8, turning to a random angle, and is removed when it lands. endAlpha is kept with
// the record but the flight does not read it.
//
// A star burst (starBurst) is ten ticks 10 ms apart of three emits each: 30 stars, all gone
// 900 ms after the burst began. Randomness comes from the runtime's one random source, which is
// seeded per run; the emitter does not reseed it, so a run with a fixed seed replays exactly.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/affine.h"
#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/tween/timers.h"

namespace common {

class ParticleEmitter {
 public:
  virtual ~ParticleEmitter() = default;

  float radiusRange = 0;        // mean flight distance, units of the receiving group
  float thickness = 0;          // side of a square particle
  double particleDuration = 0;  // ms
  float initAlpha = 1;          // starting opacity of a square particle
  float endAlpha = 1;           // kept, not read by the flight
  std::optional<std::string> particleImage;
  float particleImageWidth = 0, particleImageHeight = 0;
  std::optional<float> colorR, colorG, colorB;  // colorR -1: a random colour per square
  bool isactive = true;

  // The construction parameters every emitter takes (createEmitter of each emitter module).
  void setParameters(float radiusRange, float thickness, double particleDuration, float initAlpha, float endAlpha,
                     std::optional<std::string> particleImage, float particleImageWidth, float particleImageHeight);

  // (cos(angle + 90°), sin(angle + 90°)) times length when given; degrees, y down.
  static engine::Point VecFromAngleFixed(float angleDegrees, std::optional<float> length = std::nullopt);
  void Activate() { isactive = true; }
  void Deactivate() { isactive = false; }
  // Missing values are stored as -1.
  void setColor(std::optional<float> r, std::optional<float> g = std::nullopt, std::optional<float> b = std::nullopt);
  // One particle into group from (x, y) of the group's space; nothing while inactive or without x.
  virtual void emit(const engine::GroupPtr& group, std::optional<float> x, std::optional<float> y);
  void Destroy() { Deactivate(); }

 protected:
  // The particle picture, additive, scaled 0.5 + k/10 (k 0..10 at random), turned by angle and
  // tinted with a random colour; nothing when there is no picture or it cannot be read.
  engine::ImagePtr makeStar(float angle) const;
  // The flight of a particle inserted at its start: to `to` over particleDuration (out-quad),
  // fading to alpha and turning to a random 0..255 degrees; removed when it lands.
  void fly(const engine::DisplayObjectPtr& particle, engine::Point to, float alpha) const;
};

using ParticleEmitterPtr = std::shared_ptr<ParticleEmitter>;

// A new emitter of the given kind with the construction parameters set.
template <class Emitter>
std::shared_ptr<Emitter> makeEmitter(float radiusRange, float thickness, double particleDuration, float initAlpha,
                                     float endAlpha, std::optional<std::string> particleImage,
                                     float particleImageWidth, float particleImageHeight) {
  auto e = std::make_shared<Emitter>();
  e->setParameters(radiusRange, thickness, particleDuration, initAlpha, endAlpha, std::move(particleImage),
                   particleImageWidth, particleImageHeight);
  return e;
}

namespace comp_lib_emitter {

constexpr const char* kStar = "common/Images/star.png";

ParticleEmitterPtr createEmitter(float radiusRange, float thickness, double particleDuration, float initAlpha,
                                 float endAlpha, std::optional<std::string> particleImage, float particleImageWidth,
                                 float particleImageHeight);

// The games' star burst at (x, y) of parent: a new emitter (60, 1, 800, 1, 0.3, the star at 8 × 8)
// with setColor(-1), a new group added to parent, and a timer of 10 ticks 10 ms apart with three
// emits each. Returns the group (which stays, empty, once the stars have landed).
engine::GroupPtr starBurst(const engine::GroupPtr& parent, float x, float y);

// A burst of any emitter into group: `ticks` firings `apartMs` apart of `perTick` emits each.
engine::TimerHandle burst(const ParticleEmitterPtr& emitter, const engine::GroupPtr& group, float x, float y,
                          int ticks = 10, double apartMs = 10, int perTick = 3);

}  // namespace comp_lib_emitter
}  // namespace common
