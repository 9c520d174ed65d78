/*
 * Throws particles outwards from a point. emit picks a random direction and distance, builds a
 * coloured square or a star picture, and passes it to fly, whose tween moves the particle and
 * removes it on arrival. burst repeats emit on a timer, and starBurst joins a ready-made emitter,
 * a group and a burst. An emitter holds settings only: each particle belongs to its group and its
 * tween, so the emitter may be released while particles still fly.
 */
#include "common/comp_lib_emitter.h"

#include <cmath>
#include <numbers>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/tween/tween.h"

namespace common {
namespace {

int rnd(int lo, int hi) { return engine::Runtime::current()->random().range(lo, hi); }

float randomChannel() { return static_cast<float>(rnd(0, 255)) / 255.0f; }

}  // namespace

engine::Point ParticleEmitter::VecFromAngleFixed(float angleDegrees, std::optional<float> length) {
  // The quarter turn makes 0 degrees point along positive y, (0, 1), and 90 degrees along negative
  // x, (-1, 0). Without a length the vector has length 1.
  const double a = (angleDegrees + 90.0) * std::numbers::pi / 180.0;
  const float l = length.value_or(1.0f);
  return {static_cast<float>(std::cos(a)) * l, static_cast<float>(std::sin(a)) * l};
}

void ParticleEmitter::setColor(std::optional<float> r, std::optional<float> g, std::optional<float> b) {
  // A channel left out becomes -1, and -1 in red makes emit draw all three channels at random for
  // each square; setColor(-1) therefore asks for random colours.
  colorR = r.value_or(-1);
  colorG = g.value_or(-1);
  colorB = b.value_or(-1);
}

void ParticleEmitter::emit(const engine::GroupPtr& group, std::optional<float> x, std::optional<float> y) {
  // A missing x cancels the particle, while a missing y counts as 0.
  if (!isactive || !x || !group || group->isRemoved() || !engine::Runtime::current()) return;
  const float px = *x, py = y.value_or(0);
  const int theta = rnd(0, 359);
  const float r = radiusRange;
  // The distance varies by 30 percent either way in whole units: a radius of 30 gives 21 to 39,
  // one of 60 gives 42 to 78.
  const int distance = rnd(static_cast<int>(std::lround(r - 0.3f * r)), static_cast<int>(std::lround(r + 0.3f * r)));
  const engine::Point offset = VecFromAngleFixed(static_cast<float>(theta), static_cast<float>(distance));

  engine::DisplayObjectPtr particle;
  if (particleImage) {
    particle = makeStar(static_cast<float>(theta));
    if (!particle) return;  // a missing picture draws nothing
  } else {
    auto square = engine::Rect::create(thickness, thickness);
    square->setAlpha(initAlpha);
    // With colorR empty the square keeps the fill it was created with.
    if (colorR) {
      if (*colorR == -1) {
        const float cr = randomChannel(), cg = randomChannel(), cb = randomChannel();
        square->setFillColor(cr, cg, cb);
      } else {
        square->setFillColor(*colorR, colorG.value_or(0), colorB.value_or(0));
      }
    }
    particle = square;
  }
  // The centre anchor puts the particle's middle on the starting point and lets it spin about
  // itself.
  particle->setAnchor(0.5f, 0.5f);
  particle->setPosition(px, py);
  group->insert(particle);
  fly(particle, {px + offset.x, py + offset.y}, 0.8f);
}

engine::ImagePtr ParticleEmitter::makeStar(float angle) const {
  if (!particleImage) return nullptr;
  auto star = engine::Image::create(*particleImage, particleImageWidth, particleImageHeight);
  if (!star) return nullptr;
  star->setBlendMode(engine::BlendMode::Add);
  // Eleven steps from 0.5 to 1.5, so an 8 by 8 star is shown between 4 and 12 units wide.
  const float scale = 0.5f + static_cast<float>(rnd(0, 10)) / 10.0f;
  star->setScale(scale, scale);
  star->setRotation(angle);
  // The star's tint is drawn anew here and does not depend on setColor.
  const float cr = randomChannel(), cg = randomChannel(), cb = randomChannel();
  star->setFillColor(cr, cg, cb);
  return star;
}

void ParticleEmitter::fly(const engine::DisplayObjectPtr& particle, engine::Point to, float alpha) const {
  // The rotation is an end angle, not an amount: a star that starts at 300 degrees and draws 100
  // turns back by 200 during its flight.
  const float spin = static_cast<float>(rnd(0, 255));
  // The tween's callback holds neither the particle nor the emitter, so it does not prolong the
  // life of either.
  std::weak_ptr<engine::DisplayObject> weak = particle;
  engine::transition().to(particle, {{"x", to.x}, {"y", to.y}, {"alpha", alpha}, {"rotation", spin}},
                          {.time = particleDuration, .easing = "outQuad", .onComplete = [weak] {
                             if (auto p = weak.lock()) p->removeSelf();
                           }});
}

void ParticleEmitter::setParameters(float radiusRange_, float thickness_, double particleDuration_, float initAlpha_,
                                    float endAlpha_, std::optional<std::string> particleImage_,
                                    float particleImageWidth_, float particleImageHeight_) {
  radiusRange = radiusRange_;
  thickness = thickness_;
  particleDuration = particleDuration_;
  initAlpha = initAlpha_;
  endAlpha = endAlpha_;
  particleImage = std::move(particleImage_);
  particleImageWidth = particleImageWidth_;
  particleImageHeight = particleImageHeight_;
}

namespace comp_lib_emitter {

ParticleEmitterPtr createEmitter(float radiusRange, float thickness, double particleDuration, float initAlpha,
                                 float endAlpha, std::optional<std::string> particleImage, float particleImageWidth,
                                 float particleImageHeight) {
  return makeEmitter<ParticleEmitter>(radiusRange, thickness, particleDuration, initAlpha, endAlpha,
                                      std::move(particleImage), particleImageWidth, particleImageHeight);
}

engine::TimerHandle burst(const ParticleEmitterPtr& emitter, const engine::GroupPtr& group, float x, float y,
                          int ticks, double apartMs, int perTick) {
  // Nothing is scheduled without an emitter or a group, and the caller gets an empty handle.
  if (!emitter || !group) return {};
  // The timer holds the emitter for the burst's length; the group only weakly, so a burst whose
  // group went away with its scene draws nothing more.
  std::weak_ptr<engine::Group> weak = group;
  // The total is ticks times perTick: 10 ticks of 3 give 30 particles. Once the group is gone the
  // remaining ticks still pass, without effect.
  return engine::timer().performWithDelay(
      apartMs,
      [emitter, weak, x, y, perTick] {
        auto g = weak.lock();
        if (!g || g->isRemoved()) return;
        for (int i = 0; i < perTick; ++i) emitter->emit(g, x, y);
      },
      ticks);
}

engine::GroupPtr starBurst(const engine::GroupPtr& parent, float x, float y) {
  auto emitter = createEmitter(60, 1, 800, 1, 0.3f, std::string(kStar), 8, 8);
  emitter->setColor(-1);
  auto group = engine::Group::create();
  // Without a parent the returned pointer is what keeps the group alive; if the caller drops it,
  // the burst finds no group and draws nothing.
  if (parent) parent->insert(group);
  burst(emitter, group, x, y);
  return group;
}

}  // namespace comp_lib_emitter
}  // namespace common
