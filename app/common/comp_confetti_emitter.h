#pragma once
// common.comp_confetti_emitter: paper confetti. Its emitter is a ParticleEmitter whose emit adds
// one piece: a small rectangle (8..14 × 4..8 units) in a colour of the app's palette
// (G().colors), thrown from the point towards `extra` degrees (0 straight up, clockwise,
// ±30 degrees of scatter) at 400..700 units per second. Air slows it at once and gravity pulls it
// down to a slow fall (at most 75 units per second) while it sways from side to side and
// flips over and over, as paper does. A piece is removed once it is below the visible area, or
// particleDuration ms after its emit, whichever comes first.
//
// Of the record's values a piece uses particleDuration and isactive; the others are kept.
// Randomness comes from the runtime's one random source.
#include <memory>
#include <optional>
#include <string>

#include "common/comp_lib_emitter.h"

namespace common {

class ConfettiEmitter : public ParticleEmitter {
 public:
  // One piece into group from (x, y) towards extra degrees; nothing while inactive or without x.
  void emit(const engine::GroupPtr& group, std::optional<float> x, std::optional<float> y, float extra);
  void emit(const engine::GroupPtr& group, std::optional<float> x, std::optional<float> y) override {
    emit(group, x, y, 0);
  }
};

using ConfettiEmitterPtr = std::shared_ptr<ConfettiEmitter>;

namespace comp_confetti_emitter {

ConfettiEmitterPtr createEmitter(float radiusRange, float thickness, double particleDuration, float initAlpha,
                                 float endAlpha, std::optional<std::string> particleImage, float particleImageWidth,
                                 float particleImageHeight);

}  // namespace comp_confetti_emitter
}  // namespace common
