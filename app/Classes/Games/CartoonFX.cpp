#include "Classes/Games/CartoonFX.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "Classes/Games/GameSheets.h"
#include "common/comp_sound-control.h"
#include "engine/display/shapes.h"
#include "engine/sheet/sheet_image.h"
#include "engine/tween/tween.h"

namespace Classes::Games::CartoonFX {

const char* const kPastel[9] = {"ffb2b9", "ffe0b8", "ffffb7", "b8ffc8", "b9e1ff",
                                "d3dffa", "dec2e1", "f4d9e2", "f8e8de"};

namespace {

// r(a..b): a whole number from the runtime's random source; fractional bounds are rounded first.
int r(double a, double b) {
  return engine::Runtime::current()->random().range(static_cast<int>(std::lround(a)),
                                                    static_cast<int>(std::lround(b)));
}

void tint(engine::DisplayObject& o, const std::string& hex) {
  const unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
  o.setFillColor(((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f);
}

std::string pastel() { return kPastel[r(0, 8)]; }

engine::DisplayObjectPtr picture(const std::string& frame) {
  const auto& sheet = GameSheets::fx();
  if (!sheet) return nullptr;
  return engine::SheetImage::create(sheet, frame);
}

// What one particle does: hidden until its flight starts, then one tween to `to`, then gone.
void fly(const engine::DisplayObjectPtr& particle, int i, const BurstParams& p, engine::TweenProps to) {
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
                             if (auto o = weak.lock(); o && !o->isRemoved()) o->removeSelf();
                           }});
}

// The frame at a random size in tenths, centred on a random point of the spawn area.
engine::DisplayObjectPtr place(const engine::GroupPtr& g, engine::DisplayObjectPtr o, const BurstParams& p) {
  g->insert(o);
  o->setAnchor(0.5f, 0.5f);
  const float s = static_cast<float>(r(p.sizeMin, p.sizeMax)) / 10.0f;
  o->setScale(s, s);
  return o;
}

void spawnAt(engine::DisplayObject& o, const BurstParams& p) {
  o.setPosition(static_cast<float>(r(p.xSpawn - p.xSpawnVar, p.xSpawn + p.xSpawnVar)),
                static_cast<float>(r(p.ySpawn - p.ySpawnVar, p.ySpawn + p.ySpawnVar)));
}

// The table's point bursts: spawn ± (5, 5) and rotation 180 unless changed.
BurstParams pointBurst(float x, float y) {
  BurstParams p;
  p.xSpawn = x;
  p.ySpawn = y;
  p.xSpawnVar = 5;
  p.ySpawnVar = 5;
  p.rotation = 180;
  return p;
}

engine::GroupPtr withSound(const BurstParams& p) {
  common::playSoundKey(kPopSound);
  return emitSmallStars(p);
}

// The circle bursts share everything but their colours.
engine::GroupPtr circlesFromPoint(float x, float y, const char* const (&colours)[4]) {
  BurstParams p = pointBurst(x, y);
  p.count = 20;
  p.time = 1200;
  p.xMax = static_cast<float>(10 * r(15, 20));
  p.yMax = static_cast<float>(10 * r(15, 20));
  p.sizeMin = 2;
  p.sizeMax = 4;
  p.pDelay = 30;
  p.pImage = r(0, 1) == 0 ? kStarSmall : kCircle;
  p.color = colours[r(0, 3)];
  p.endAlpha = 50;
  return withSound(p);
}

}  // namespace

engine::GroupPtr emitSmallStars(const BurstParams& p) {
  auto g = engine::Group::create();
  const float endAlpha = std::min(p.endAlpha.value_or(1.0f), 1.0f);
  for (int i = 1; i <= p.count; ++i) {
    auto o = picture(p.pImage);
    if (!o) continue;
    place(g, o, p);
    tint(*o, p.color ? *p.color : pastel());
    spawnAt(*o, p);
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
      const float w = static_cast<float>(5 * r(2, 6));
      o = engine::Rect::create(w, static_cast<float>(5 * r(2, 6)));
    } else {
      o = picture(p.pImage);
    }
    if (!o) continue;
    place(g, o, p);
    tint(*o, pastel());
    spawnAt(*o, p);
    const float rot = static_cast<float>(r(-p.rotation, p.rotation));
    fly(o, i, p, {{"x", o->x() + p.xMax}, {"y", o->y() + p.yMax}, {"rotation", rot}});
  }
  return g;
}

engine::GroupPtr emitConfettiAround(float left, float right, float top, float bottom) {
  const float hw = (right - left) / 2, cx = right - hw;
  const float hh = (bottom - top) / 2, cy = bottom - hh;
  struct Edge {
    float x, xVar, y, yVar, confettiX, confettiY, circleX;
  };
  const Edge edges[] = {
      {cx, hw, top, 0, 0, -150, 0},
      {cx, hw, bottom, 0, 0, 150, 0},
      {right, 0, cy, hh, 90, 0, 90},
      {left, 0, cy, hh, -90, 0, 90},
  };
  auto g = engine::Group::create();
  for (const Edge& e : edges) {
    BurstParams p;
    p.count = 20;
    p.pDelay = 45;
    p.rotation = 180;
    p.xSpawn = e.x;
    p.xSpawnVar = e.xVar;
    p.ySpawn = e.y;
    p.ySpawnVar = e.yVar;
    p.pImage = kRect;
    p.time = 1000;
    p.sizeMin = 4;
    p.sizeMax = 8;
    p.xMax = e.confettiX;
    p.yMax = e.confettiY;
    g->insert(emitConfetti(p));
    p.pImage = kCircle;
    p.time = 1500;
    p.sizeMin = 2;
    p.sizeMax = 4;
    p.xMax = e.circleX;
    p.yMax = 120;
    g->insert(emitSmallStars(p));
  }
  return g;
}

engine::GroupPtr emitSmallStarsAround(float x, float xVar, float y, float yVar) {
  auto g = engine::Group::create();
  for (const float centreY : {y, yVar}) {
    BurstParams p;
    p.count = 40;
    p.time = 1000;
    p.xSpawn = x;
    p.xSpawnVar = xVar;
    p.ySpawn = centreY;
    p.ySpawnVar = yVar;
    p.xMax = 0;
    p.yMax = 50;
    p.rotation = 180;
    p.sizeMin = 4;
    p.sizeMax = 8;
    p.pDelay = 30;
    p.pImage = kStarSmall;
    g->insert(emitSmallStars(p));
    p.pImage = kCircle;
    p.time = 1500;
    p.sizeMin = 2;
    p.sizeMax = 4;
    p.yMax = 120;
    g->insert(emitSmallStars(p));
  }
  return g;
}

engine::GroupPtr emitMemoryStars(float x, float y) {
  BurstParams p = pointBurst(x, y);
  p.count = 15;
  p.time = 800;
  p.xMax = static_cast<float>(5 * r(15, 20));
  p.yMax = static_cast<float>(5 * r(15, 20));
  p.sizeMin = 2;
  p.sizeMax = 3;
  p.pDelay = 10;
  p.pImage = kStarSmall;
  p.color = "bbcd62";
  p.endAlpha = 0.1f;
  return emitSmallStars(p);
}

engine::GroupPtr emitCardsStars(float x, float y) {
  BurstParams p = pointBurst(x, y);
  p.count = 20;
  p.time = 1200;
  p.xMax = static_cast<float>(10 * r(15, 20));
  p.yMax = static_cast<float>(10 * r(15, 20));
  p.sizeMin = 2;
  p.sizeMax = 4;
  p.pDelay = 10;
  p.pImage = kStarSmall;
  p.color = "bbcd62";
  p.endAlpha = 0.1f;
  return withSound(p);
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
  BurstParams p = pointBurst(x, y);
  p.count = 15;
  p.time = 800;
  p.xMax = static_cast<float>(10 * r(10, 15));
  p.yMax = static_cast<float>(10 * r(10, 15));
  p.sizeMin = 2;
  p.sizeMax = 4;
  p.pDelay = 20;
  p.pImage = kStarSmall;
  p.endAlpha = 1;
  return emitSmallStars(p);
}

engine::GroupPtr emitSmallStarsFromPointUpAndDown(float x, float y, const engine::Record& /*options*/) {
  BurstParams p = pointBurst(x, y);
  p.count = 30;
  p.time = 1200;
  p.xSpawnVar = 100;
  p.xMax = static_cast<float>(10 * r(5, 8));
  p.yMax = static_cast<float>(10 * r(15, 20));
  p.sizeMin = 2;
  p.sizeMax = 4;
  p.pDelay = 20;
  p.pImage = kStarSmall;
  p.endAlpha = 1;
  return emitSmallStars(p);
}

engine::GroupPtr emitSmallStarsFromPointWithColor(float x, float y, const std::string& colourName) {
  BurstParams p = pointBurst(x, y);
  p.count = 30;
  p.time = 800;
  p.xSpawnVar = 20;
  p.ySpawnVar = 20;
  p.xMax = static_cast<float>(5 * r(10, 15));
  p.yMax = static_cast<float>(5 * r(10, 15));
  p.sizeMin = 1;
  p.sizeMax = 2;
  p.pDelay = 20;
  p.pImage = kStarSmall;
  p.endAlpha = 1;
  if (colourName == "red") p.color = "ffb2b9";
  else if (colourName == "yellow") p.color = "ffe0b8";
  else if (colourName == "green") p.color = "83d996";
  else if (colourName == "blue") p.color = "b9e1ff";
  return emitSmallStars(p);
}

engine::GroupPtr emitHearts(float /*x*/, float /*y*/) {
  BurstParams p;
  p.count = 10;
  p.time = 2500;
  p.xSpawn = 20;
  p.ySpawn = 20;
  p.xSpawnVar = 10;
  p.ySpawnVar = 0;
  p.xMax = 50;
  p.yMax = 150;
  p.rotation = 40;
  p.sizeMin = 10;
  p.sizeMax = 16;
  p.pDelay = 160;
  p.pImage = kHeart;
  p.color = "ee6b86";
  p.endAlpha = 0;
  return emitSmallStars(p);
}

}  // namespace Classes::Games::CartoonFX
