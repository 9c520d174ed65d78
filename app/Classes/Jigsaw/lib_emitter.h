#pragma once
// Classes.Jigsaw.lib_emitter: the jigsaw's star emitter. Like the star burst's emitter, but each
// particle starts on the outline of a rectangle around the point (0.9 of the half sizes given,
// on a side drawn at random), is always the picture, and ends its flight at alpha 0.3.
//
// A particle: the picture at particleImageWidth × particleImageHeight, additive, scaled
// 0.5 + k/10 (k 0..10), turned by its direction a (0..359°) and tinted with a random colour. It
// flies to its start + VecFromAngleFixed(a, d), d drawn within radiusRange ± 30 %, over
// particleDuration ms (out-quad) to alpha 0.3 and a random turn of 0..255°, and is then
// removed. Every random whole number comes from the runtime's one random source, its bounds
// cut toward zero and both included. The colour fields are stored and not read.
#include <memory>
#include <optional>
#include <string>

#include "common/comp_lib_emitter.h"
#include "engine/display/group.h"
#include "engine/tween/timers.h"

namespace Classes::Jigsaw {

class JigsawEmitter : public common::ParticleEmitter {
 public:
  // One particle into group from the outline around (x, y) of half sizes hw, hh; nothing while
  // inactive or without x.
  void emit(const engine::GroupPtr& group, std::optional<float> x, std::optional<float> y, float hw, float hh);
  // The half sizes the three-argument emit (and so a burst) starts from.
  float halfW = 0, halfH = 0;
  void emit(const engine::GroupPtr& group, std::optional<float> x, std::optional<float> y) override {
    emit(group, x, y, halfW, halfH);
  }
};

using JigsawEmitterPtr = std::shared_ptr<JigsawEmitter>;

namespace lib_emitter {

constexpr const char* kStar = "Assets/jigsaw/Common/star.png";

JigsawEmitterPtr createEmitter(float radiusRange, float thickness, double particleDuration, float initAlpha,
                               float endAlpha, std::optional<std::string> particleImage, float particleImageWidth,
                               float particleImageHeight);

// The placed piece's burst for tab margin t: an emitter (t × 1.2, 1, 800, 1, 0.3, the star at
// 16 × t / 50 square, setColor(-1)) and a timer of 10 ticks 10 ms apart, five emits each, into
// group at (x, y) with the half sizes hw, hh: 50 stars.
engine::TimerHandle burst_stars(const engine::GroupPtr& group, float t, float x, float y, float hw, float hh);

}  // namespace lib_emitter
}  // namespace Classes::Jigsaw
