/*
 * Throws star particles outward from the edge of a rectangle and sets up the burst for a placed
 * piece. burst_stars stores the half sizes in the emitter and passes it to the shared burst code,
 * whose three-argument emit calls lead back to the four-size version here. That version draws the
 * start and the flight, then leaves making and moving the star to the base emitter.
 */
#include "Classes/Jigsaw/lib_emitter.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace Classes::Jigsaw {

namespace {

// A whole number from lo to hi, both cut toward zero and included.
int rnd(float lo, float hi) {
  // The cut happens before the draw, so rnd(−0.5, 0.5) can give nothing but 0. min and max keep
  // the range in order when the bounds arrive reversed, as with a negative half size.
  const int a = static_cast<int>(lo), b = static_cast<int>(hi);
  return engine::Runtime::current()->random().range(std::min(a, b), std::max(a, b));
}

}  // namespace

void JigsawEmitter::emit(const engine::GroupPtr& group, std::optional<float> x, std::optional<float> y, float hw,
                         float hh) {
  if (!isactive || !x || !group || group->isRemoved() || !particleImage) return;
  const float px = *x, py = y.value_or(0);
  const float spread = radiusRange * 0.3f;
  const int angle = rnd(0, 359);
  // For t = 39, burst_stars gives a radiusRange of 46.8, so spread is 14.04 and the distance is a
  // whole number from 32 to 60.
  const int distance = rnd(radiusRange - spread, radiusRange + spread);
  const float w = 0.9f * hw, h = 0.9f * hh;
  float sx, sy;
  // Two even draws: the first chooses between the vertical and the horizontal sides, the second
  // which of the pair. The remaining coordinate is then drawn along that side.
  const bool first = rnd(1, 10) > 5, second = rnd(1, 10) > 5;
  if (first) {
    sx = second ? px + w : px - w;  // right or left side
    sy = static_cast<float>(rnd(py - h, py + h));
  } else {
    sx = static_cast<float>(rnd(px - w, px + w));
    sy = second ? py + h : py - h;  // bottom or top side
  }
  const engine::Point to = VecFromAngleFixed(static_cast<float>(angle), static_cast<float>(distance));

  auto star = makeStar(static_cast<float>(angle));
  if (!star) return;
  star->setAnchor(0.5f, 0.5f);
  star->setPosition(sx, sy);
  group->insert(star);
  // The target is measured from the star's own start, not from the centre, so a star may also fly
  // inward across the rectangle.
  fly(star, {sx + to.x, sy + to.y}, 0.3f);
}

namespace lib_emitter {

JigsawEmitterPtr createEmitter(float radiusRange, float thickness, double particleDuration, float initAlpha,
                               float endAlpha, std::optional<std::string> particleImage, float particleImageWidth,
                               float particleImageHeight) {
  return common::makeEmitter<JigsawEmitter>(radiusRange, thickness, particleDuration, initAlpha, endAlpha,
                                            std::move(particleImage), particleImageWidth, particleImageHeight);
}

engine::TimerHandle burst_stars(const engine::GroupPtr& group, float t, float x, float y, float hw, float hh) {
  const float size = 16 * t / 50;
  auto emitter = createEmitter(t * 1.2f, 1, 800, 1, 0.3f, std::string(kStar), size, size);
  emitter->setColor(-1);
  // Set before the burst begins, because the three-argument emit reads both at each call.
  emitter->halfW = hw;
  emitter->halfH = hh;
  return common::comp_lib_emitter::burst(emitter, group, x, y, 10, 10, 5);
}

}  // namespace lib_emitter
}  // namespace Classes::Jigsaw
