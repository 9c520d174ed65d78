/*
 * Turns the car's position and speed into a stage position and a zoom, one frame at a time. A mode
 * name selects a constant set, which also decides the starting memory. Each step reads the
 * previous frame's memory, moves the stage, then sets the zoom, so the position is worked out with
 * the zoom of the frame before.
 */
#include "Classes/Games/Racing/CameraFollow.h"

#include <algorithm>

namespace Classes::Games::Racing {
namespace {

// One column per mode. The hill, monster and speed modes share everything but the zoom floor.
constexpr CameraConstants kRacing{.A = 50, .limitUsesZoom = false, .heightUsesZoom = false, .baseY = 240,
                                  .Kx = 0.05, .Ky = 0.05, .B = 1.4, .Zmin = 0.75, .Zmax = 1.5, .easing = 150,
                                  .startsAtRest = false};
constexpr CameraConstants kHill{.A = 80, .limitUsesZoom = true, .heightUsesZoom = true, .baseY = 180,
                                .Kx = 1.0 / 10, .Ky = 1.0 / 5, .B = 1.6, .Zmin = 0.9, .Zmax = 1.5, .easing = 150,
                                .startsAtRest = true};
constexpr CameraConstants kMonster = kHill;
constexpr CameraConstants kSpeed = [] {
  CameraConstants c = kHill;
  c.Zmin = 1.1;
  return c;
}();

}  // namespace

const CameraConstants& cameraConstants(const std::string& mode) {
  if (mode == "HillRacing") return kHill;
  if (mode == "MonsterRacing") return kMonster;
  if (mode == "SpeedRacing") return kSpeed;
  return kRacing;
}

CameraMemory cameraStartMemory(const CameraConstants& c) {
  if (!c.startsAtRest) return {};
  return {.lastX = 0.0, .lastY = std::nullopt, .lastScale = 1.0};
}

double zoomTarget(const CameraConstants& c, double speed) {
  // With the hill constants, speed 0 gives 1.6, cut to 1.5; speed 200 gives 1.2; speed 500 gives
  // 0.6, raised to 0.9.
  return std::max(c.Zmin, std::min(c.Zmax, c.B - speed / 500));
}

void cameraFollowStep(CameraSubject& s, const CameraConstants& c) {
  CameraMemory& m = s.memory();
  const double zoomBefore = m.lastScale.value_or(1);
  const double F = c.limitUsesZoom ? zoomBefore : 1;
  const double Y = c.heightUsesZoom ? c.baseY * std::max(1.0, 1.9 - zoomBefore) : c.baseY;

  double tx = std::max(std::min(s.minX(), 200 - s.bodyX()) - c.A, -(s.maxX() - s.screenWidth() / 2 * F));
  double ty = Y - (s.bodyY() + s.bodyHeight() / 2);
  // A race starting at rest has lastX but no lastY, so its first frame also jumps straight to the
  // target.
  if (m.lastX && m.lastY) {
    tx = *m.lastX + (tx - *m.lastX) * c.Kx;
    ty = *m.lastY + (ty - *m.lastY) * c.Ky;
  }
  s.moveStageTo(tx, ty);
  // Stores where the stage really ended up, which may differ from the requested tx and ty.
  m.lastX = s.stageX();
  m.lastY = s.stageY();

  double z = zoomTarget(c, s.getSpeed());
  if (m.lastScale) z = *m.lastScale + (z - *m.lastScale) / c.easing;
  s.setZoom(z);
  m.lastScale = z;
}

}  // namespace Classes::Games::Racing
