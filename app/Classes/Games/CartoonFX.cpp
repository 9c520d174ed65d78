/*
 * Turns a BurstParams record into a group of particles that animate and remove themselves. The
 * named bursts only fill in such a record, some of them drawing random values, and hand it to
 * emitSmallStars or emitConfetti. Those two create, scale, tint and position each particle, then
 * pass its end values to fly, which starts the tween. Randomness comes from the runtime's one
 * shared source, so adding, dropping or reordering a draw changes the values later draws receive.
 */
#include "Classes/Games/CartoonFX.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "Classes/Games/GameSheets.h"
#include "common/comp_sound-control.h"
#include "engine/display/shapes.h"
#include "engine/sheet/sheet_image.h"
#include "engine/tween/tween.h"

namespace Classes::Games::CartoonFX {

// pastel() indexes this table with r(0, 8), so its length and that range must change together.
const char* const kPastel[9] = {"ffb2b9", "ffe0b8", "ffffb7", "b8ffc8", "b9e1ff",
                                "d3dffa", "dec2e1", "f4d9e2", "f8e8de"};

namespace {

// r(a..b): a whole number from the runtime's random source; fractional bounds are rounded first.
int r(double a, double b) {
  // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3, so symmetric ranges stay
  // symmetric. A current runtime must exist, since the pointer is not checked.
  return engine::Runtime::current()->random().range(static_cast<int>(std::lround(a)),
                                                    static_cast<int>(std::lround(b)));
}

void tint(engine::DisplayObject& o, const std::string& hex) {
  // The red byte is highest: "ff8400" gives 1, 132 / 255 ≈ 0.52 and 0. Text that is not
  // hexadecimal parses as 0, which is black.
  const unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
  o.setFillColor(((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f);
}

std::string pastel() { return kPastel[r(0, 8)]; }

engine::DisplayObjectPtr picture(const std::string& frame) {
  const auto& sheet = GameSheets::fx();
  // Without the sheet the result is null, and both core bursts then skip the particle, so a burst
  // may come back empty but its group never null.
  if (!sheet) return nullptr;
  return engine::SheetImage::create(sheet, frame);
}

// What one particle does: hidden until its flight starts, then one tween to `to`, then gone.
void fly(const engine::DisplayObjectPtr& particle, int i, const BurstParams& p, engine::TweenProps to) {
  // The particle would otherwise stand still at its spawn point for its whole delay; particle 20
  // at a step of 45 ms waits 900 ms.
  particle->setVisible(false);
  engine::DisplayObjectRef weak = particle;
  engine::transition().to(particle, std::move(to),
                          {.time = p.time,
                           .delay = i * p.pDelay,
                           .easing = "outSine",
                           .onStart = [weak] {
                             if (auto o = weak.lock()) o->setVisible(true);
                           },
                           .onComplete = [weak] {
                             // The particle may already have been removed along with its burst, so
                             // it is checked before removing itself.
                             if (auto o = weak.lock(); o && !o->isRemoved()) o->removeSelf();
                           }});
}

// The frame at a random size in tenths, centred on a random point of the spawn area.
engine::DisplayObjectPtr place(const engine::GroupPtr& g, engine::DisplayObjectPtr o, const BurstParams& p) {
  g->insert(o);
  o->setAnchor(0.5f, 0.5f);
  // Sizes are drawn as whole tenths: 4..8 gives scales 0.4, 0.5 and so on up to 0.8.
  const float s = static_cast<float>(r(p.sizeMin, p.sizeMax)) / 10.0f;
  o->setScale(s, s);
  return o;
}

void spawnAt(engine::DisplayObject& o, const BurstParams& p) {
  // With xSpawn 100 and xSpawnVar 5 the particle starts at 95 to 105; a spread of 0 pins that axis
  // to the centre.
  o.setPosition(static_cast<float>(r(p.xSpawn - p.xSpawnVar, p.xSpawn + p.xSpawnVar)),
                static_cast<float>(r(p.ySpawn - p.ySpawnVar, p.ySpawn + p.ySpawnVar)));
}

// One row of the named point bursts: the travel is step × r(lo..hi) on each axis, drawn when the
// record is built; the spread is ± (xVar, yVar) around the point, the rotation 180.
struct PointBurst {
  // The bursts fill this by position, so reordering the fields would silently shift their numbers.
  int count;
  double time;
  float xVar, yVar;
  int step, xLo, xHi, yLo, yHi;
  int sizeMin, sizeMax;
  double pDelay;
};

BurstParams pointBurst(float x, float y, const PointBurst& b, std::optional<std::string> color, float endAlpha) {
  BurstParams p;
  p.count = b.count;
  p.time = b.time;
  p.xSpawn = x;
  p.ySpawn = y;
  p.xSpawnVar = b.xVar;
  p.ySpawnVar = b.yVar;
  // Drawn once per burst, this is a limit shared by its particles, not their travel. With step 10
  // and a draw of 17 the limit is 170, and emitSmallStars then picks each particle's own travel
  // from -170 to 170.
  p.xMax = static_cast<float>(b.step * r(b.xLo, b.xHi));
  p.yMax = static_cast<float>(b.step * r(b.yLo, b.yHi));
  p.rotation = 180;
  p.sizeMin = b.sizeMin;
  p.sizeMax = b.sizeMax;
  p.pDelay = b.pDelay;
  p.pImage = kStarSmall;
  p.color = std::move(color);
  p.endAlpha = endAlpha;
  return p;
}

// The circles that follow a set of stars or confetti around a shape: the same record as
// circles, flying 1500 ms at 2..4 tenths, up to 120 units up or down and xMax across.
BurstParams asCircles(BurstParams p, float xMax) {
  // Count, spawn area, rotation, delay step and colour carry over from the source record, so the
  // circles start in time with the set they follow.
  p.pImage = kCircle;
  p.time = 1500;
  p.sizeMin = 2;
  p.sizeMax = 4;
  p.xMax = xMax;
  p.yMax = 120;
  return p;
}

engine::GroupPtr withSound(const BurstParams& p) {
  // Played before any particle is made, so the pop is heard even if no picture can be created.
  common::playSoundKey(kPopSound);
  return emitSmallStars(p);
}

// The circle bursts share everything but their colours: one picture and one colour a burst.
engine::GroupPtr circlesFromPoint(float x, float y, const char* const (&colours)[4]) {
  // The end opacity of 50 is capped to 1 by emitSmallStars, so these circles do not fade.
  BurstParams p = pointBurst(x, y, {20, 1200, 5, 5, 10, 15, 20, 15, 20, 2, 4, 30}, std::nullopt, 50);
  p.pImage = r(0, 1) == 0 ? kStarSmall : kCircle;
  // The parameter type accepts only arrays of exactly four colours, which keeps this index in
  // range.
  p.color = colours[r(0, 3)];
  return withSound(p);
}

}  // namespace

engine::GroupPtr emitSmallStars(const BurstParams& p) {
  auto g = engine::Group::create();
  // Only the upper end is limited; a value below 1 passes through as the fade target.
  const float endAlpha = std::min(p.endAlpha.value_or(1.0f), 1.0f);
  for (int i = 1; i <= p.count; ++i) {
    auto o = picture(p.pImage);
    if (!o) continue;
    place(g, o, p);
    tint(*o, p.color ? *p.color : pastel());
    spawnAt(*o, p);
    // A negative limit would turn the range below round, so the sign is dropped: -90 still gives
    // -90..90.
    const float xm = std::fabs(p.xMax), ym = std::fabs(p.yMax);
    const float tx = o->x() + static_cast<float>(r(-xm, xm));
    const float ty = o->y() + static_cast<float>(r(-ym, ym));
    const float rot = static_cast<float>(r(-p.rotation, p.rotation));
    fly(o, i, p, {{"x", tx}, {"y", ty}, {"rotation", rot}, {"alpha", endAlpha}});
  }
  return g;
}

engine::GroupPtr emitConfetti(const BurstParams& p) {
  auto g = engine::Group::create();
  for (int i = 1; i <= p.count; ++i) {
    engine::DisplayObjectPtr o;
    if (p.pImage == kRect) {
      // The width is drawn in its own statement because C++ leaves the order of argument
      // evaluation open; this fixes width before height. Each side comes out between 10 and 30.
      const float w = static_cast<float>(5 * r(2, 6));
      o = engine::Rect::create(w, static_cast<float>(5 * r(2, 6)));
    } else {
      o = picture(p.pImage);
    }
    if (!o) continue;
    place(g, o, p);
    tint(*o, pastel());
    // The position must be set before fly is called, since the end point is computed from it.
    spawnAt(*o, p);
    const float rot = static_cast<float>(r(-p.rotation, p.rotation));
    fly(o, i, p, {{"x", o->x() + p.xMax}, {"y", o->y() + p.yMax}, {"rotation", rot}});
  }
  return g;
}

engine::GroupPtr emitConfettiAround(float left, float right, float top, float bottom) {
  // For left 100 and right 300 the half-width is 100 and the centre 200.
  const float hw = (right - left) / 2, cx = right - hw;
  const float hh = (bottom - top) / 2, cy = bottom - hh;
  struct Edge {
    float x, y, xVar, yVar, confettiX, confettiY, circleX;
  };
  // Spread lies along each edge and confetti travel points away from it, with y growing downward.
  // The left edge's circle travel can stay positive because emitSmallStars ignores its sign.
  const Edge edges[] = {
      {cx, top, hw, 0, 0, -150, 0},
      {cx, bottom, hw, 0, 0, 150, 0},
      {right, cy, 0, hh, 90, 0, 90},
      {left, cy, 0, hh, -90, 0, 90},
  };
  auto g = engine::Group::create();
  for (const Edge& e : edges) {
    const BurstParams confetti{.count = 20, .time = 1000, .xSpawn = e.x, .ySpawn = e.y, .xSpawnVar = e.xVar,
                               .ySpawnVar = e.yVar, .xMax = e.confettiX, .yMax = e.confettiY, .rotation = 180,
                               .sizeMin = 4, .sizeMax = 8, .pDelay = 45, .pImage = kRect};
    g->insert(emitConfetti(confetti));
    g->insert(emitSmallStars(asCircles(confetti, e.circleX)));
  }
  return g;
}

engine::GroupPtr emitSmallStarsAround(float x, float xVar, float y, float yVar) {
  auto g = engine::Group::create();
  for (const float centreY : {y, yVar}) {
    // Zero xMax keeps the stars from drifting sideways. The last star starts at 40 × 30 = 1200 ms
    // and ends at 2200; the last circle ends at 2700.
    const BurstParams stars{.count = 40, .time = 1000, .xSpawn = x, .ySpawn = centreY, .xSpawnVar = xVar,
                            .ySpawnVar = yVar, .xMax = 0, .yMax = 50, .rotation = 180, .sizeMin = 4, .sizeMax = 8,
                            .pDelay = 30, .pImage = kStarSmall};
    g->insert(emitSmallStars(stars));
    g->insert(emitSmallStars(asCircles(stars, 0)));
  }
  return g;
}

engine::GroupPtr emitMemoryStars(float x, float y) {
  // The travel limit is 75 to 100 on each axis, and the last star ends at 15 × 10 + 800 = 950 ms.
  return emitSmallStars(pointBurst(x, y, {15, 800, 5, 5, 5, 15, 20, 15, 20, 2, 3, 10}, "bbcd62", 0.1f));
}

engine::GroupPtr emitCardsStars(float x, float y) {
  return withSound(pointBurst(x, y, {20, 1200, 5, 5, 10, 15, 20, 15, 20, 2, 4, 10}, "bbcd62", 0.1f));
}

engine::GroupPtr emitSmallCirclesFromPointStrongColor(float x, float y) {
  static const char* const colours[4] = {"329e0c", "cd007d", "08b2dc", "ff8400"};
  return circlesFromPoint(x, y, colours);
}

engine::GroupPtr emitSmallCirclesFromPoint(float x, float y) {
  static const char* const colours[4] = {"ffd9eb", "ffffff", "fdffd9", "d9eeff"};
  return circlesFromPoint(x, y, colours);
}

engine::GroupPtr emitSmallStarsFromPoint(float x, float y, const engine::Record& /*options*/) {
  return emitSmallStars(pointBurst(x, y, {15, 800, 5, 5, 10, 10, 15, 10, 15, 2, 4, 20}, std::nullopt, 1));
}

engine::GroupPtr emitSmallStarsFromPointUpAndDown(float x, float y, const engine::Record& /*options*/) {
  // Spawns across a strip 200 wide and 10 high, with a higher limit vertically (150 to 200) than
  // sideways (50 to 80).
  return emitSmallStars(pointBurst(x, y, {30, 1200, 100, 5, 10, 5, 8, 15, 20, 2, 4, 20}, std::nullopt, 1));
}

engine::GroupPtr emitSmallStarsFromPointWithColor(float x, float y, const std::string& colourName) {
  static const std::pair<const char*, const char*> named[] = {
      {"red", "ffb2b9"}, {"yellow", "ffe0b8"}, {"green", "83d996"}, {"blue", "b9e1ff"}};
  // Stays empty when no name matches exactly, so "Red" also gets pastel stars.
  std::optional<std::string> colour;
  for (const auto& [name, hex] : named)
    if (colourName == name) colour = hex;
  return emitSmallStars(pointBurst(x, y, {30, 800, 20, 20, 5, 10, 15, 10, 15, 1, 2, 20}, colour, 1));
}

engine::GroupPtr emitHearts(float /*x*/, float /*y*/) {
  // Hearts start 160 ms apart and the last ends at 10 × 160 + 2500 = 4100 ms, faded out
  // completely. Scales run from 1.0 to 1.6.
  return emitSmallStars({.count = 10, .time = 2500, .xSpawn = 20, .ySpawn = 20, .xSpawnVar = 10, .ySpawnVar = 0,
                         .xMax = 50, .yMax = 150, .rotation = 40, .sizeMin = 10, .sizeMax = 16, .pDelay = 160,
                         .pImage = kHeart, .color = "ee6b86", .endAlpha = 0});
}

}  // namespace Classes::Games::CartoonFX
