/*
 * Throws small coloured rectangles and moves each one itself, without a physics body or a tween.
 * emit draws the size, colour and throw, keeps the motion in a shared Flight and registers a frame
 * listener that advances it. The listener unregisters itself when the piece is too old, has fallen
 * out of sight or was removed elsewhere. The lifetime is copied at emit, so changing the emitter
 * later does not affect pieces in flight.
 */
#include "common/comp_confetti_emitter.h"

#include <cmath>
#include <numbers>

#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "globals.h"

namespace common {

namespace {

constexpr float kGravity = 450;     // units / s²
constexpr float kDrag = 6;          // per second: with gravity, a fall of 75 units / s at most
constexpr float kScatter = 30;      // degrees either side of the throw

// A palette colour "rrggbb" as channels 0..1 (white when it is not one).
engine::Color paletteColour(const std::string& hex) {
  // The length is checked first because stoul takes text of other lengths too. "ff8000" gives red
  // 1, green about 0.5 and blue 0.
  if (hex.size() != 6) return {};
  try {
    const unsigned long v = std::stoul(hex, nullptr, 16);
    return {((v >> 16) & 0xff) / 255.f, ((v >> 8) & 0xff) / 255.f, (v & 0xff) / 255.f, 1};
  } catch (...) {
    return {};
  }
}

// The motion of one piece, advanced every frame.
struct Flight {
  float vx = 0, vy = 0;     // units / s
  float sway = 0;           // phase of the side-to-side sway (radians)
  float swayRate = 0;       // radians / s
  float flip = 0;           // flipping rate (radians / s), the piece's height turns with it
  float height = 0;
  // Both are in milliseconds: born gives the age, last the length of the frame step.
  double born = 0, last = 0;
};

}  // namespace

void ConfettiEmitter::emit(const engine::GroupPtr& group, std::optional<float> x, std::optional<float> y,
                           float extra) {
  engine::Runtime* rt = engine::Runtime::current();
  if (!isactive || !x || !group || !rt) return;
  auto& random = rt->random();
  const auto& colours = G().colors;
  auto piece = engine::Rect::create(static_cast<float>(random.range(8, 14)), static_cast<float>(random.range(4, 8)));
  if (!colours.empty()) {
    const auto c = paletteColour(colours[static_cast<size_t>(random.range(0, static_cast<int>(colours.size()) - 1))]);
    piece->setFillColor(c.r, c.g, c.b);
  }
  piece->setAnchor(0.5f, 0.5f);
  piece->setPosition(*x, y.value_or(0));
  piece->setRotation(static_cast<float>(random.range(0, 359)));
  group->insert(piece);

  auto flight = std::make_shared<Flight>();
  // With extra 90 and a scatter of -30 the angle is 60 degrees; at speed 500 that gives vx about
  // 433 and vy -250, upwards because y grows downwards.
  const float angle = (extra + static_cast<float>(random.range(-kScatter, kScatter))) * std::numbers::pi_v<float> / 180;
  const float speed = static_cast<float>(random.range(400, 700));
  flight->vx = std::sin(angle) * speed;
  flight->vy = -std::cos(angle) * speed;
  // 0 to 6.28 is a full circle of phase, so pieces thrown together do not sway in step.
  flight->sway = static_cast<float>(random.range(0, 628)) / 100;
  flight->swayRate = static_cast<float>(random.range(30, 60)) / 10;
  flight->flip = static_cast<float>(random.range(40, 90)) / 10;
  flight->height = piece->height();
  flight->born = flight->last = rt->now();

  const double lifetime = particleDuration;
  std::weak_ptr<engine::Rect> weak = piece;
  // The id is known only after registration returns, so the callback shares a box that is filled
  // afterwards.
  auto hook = std::make_shared<engine::HookId>(0);
  *hook = rt->addEnterFrameListener([weak, flight, lifetime, hook, rt](double now) {
    auto p = weak.lock();
    const auto parent = p ? p->parent() : nullptr;
    auto stop = [&] {
      rt->removeFrameHook(*hook);
      if (p && !p->isRemoved()) p->removeSelf();
    };
    // A piece taken away by other code ends here as well, or its listener would run on for
    // nothing.
    if (!p || p->isRemoved() || !parent || now - flight->born >= lifetime) return stop();
    const float dt = static_cast<float>(now - flight->last) / 1000;
    flight->last = now;
    // Exponential damping does not depend on the frame rate: one step of 0.1 s keeps about 0.55 of
    // vx, and so do two of 0.05 s.
    const float keep = std::exp(-kDrag * dt);
    flight->vx *= keep;
    flight->vy = flight->vy * keep + kGravity * dt * keep;
    flight->sway += flight->swayRate * dt;
    // The sway is added to the position and not to vx, so drag does not wear it down.
    p->setPosition(p->x() + (flight->vx + 40 * std::cos(flight->sway)) * dt, p->y() + flight->vy * dt);
    p->setRotation(p->rotation() + 90 * std::sin(flight->sway) * dt);
    // At flip 5 and an age of 200 ms the factor is cos(1), about 0.54, so a height of 6 shows as
    // 3.2. The floor of 0.5 keeps an edge-on piece from reaching zero height.
    p->setHeight(std::max(0.5f, flight->height * std::abs(std::cos(flight->flip * static_cast<float>(now - flight->born) / 1000))));
    // Below the visible area: gone for good, it only falls further.
    if (p->contentBounds().yMin > rt->content().visibleHeight()) stop();
  });
}

namespace comp_confetti_emitter {

ConfettiEmitterPtr createEmitter(float radiusRange, float thickness, double particleDuration, float initAlpha,
                                 float endAlpha, std::optional<std::string> particleImage, float particleImageWidth,
                                 float particleImageHeight) {
  auto e = std::make_shared<ConfettiEmitter>();
  e->setParameters(radiusRange, thickness, particleDuration, initAlpha, endAlpha, std::move(particleImage),
                   particleImageWidth, particleImageHeight);
  return e;
}

}  // namespace comp_confetti_emitter
}  // namespace common
