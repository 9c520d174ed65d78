#pragma once
// The racing camera: the per-frame step that scrolls the stage after the car and zooms it in
// while the car is slow and out while it is fast. A race registers it as a per-frame callback
// when it is built and unregisters it in its clean; it runs while the race is paused too.
//
// Once a frame, with the car body's anchor (bx, by) and height bh in stage coordinates:
//   tx = max(min(minX, 200 - bx) - A, -(maxX - W / 2 * F))
//   ty = Y - (by + bh / 2)
//   with lastX and lastY both set: tx = lastX + (tx - lastX) * Kx, ty = lastY + (ty - lastY) * Ky
//   the stage moves to (tx, ty) and its position becomes lastX, lastY
//   z = max(Zmin, min(1.5, B - speed / 500)); with lastScale set z = lastScale + (z - lastScale) / 150
//   the zoom group takes z (both axes) and lastScale becomes z
// The constants of each mode are the table in CameraFollow.cpp (cameraConstants). The step reads
// getSpeed exactly once a frame: the car samples its velocity on every fifth call only.
#include <optional>
#include <string>

namespace Classes::Games::Racing {

// The camera's memory of the previous frame (the stage's lastX, lastY and lastScale).
struct CameraMemory {
  std::optional<double> lastX, lastY, lastScale;
};

struct CameraConstants {
  double A;             // offset in the horizontal target
  bool limitUsesZoom;   // F is lastScale (else 1)
  bool heightUsesZoom;  // Y is baseY * max(1, 1.9 - lastScale) (else baseY)
  double baseY;         // height of the car's middle
  double Kx, Ky;        // smoothing per frame
  double B;             // zoom at speed 0 before the ceiling
  double Zmin;          // zoom floor
  double Zmax;          // zoom ceiling
  double easing;        // the zoom closes 1/easing of its gap per frame
  bool startsAtRest;    // the race starts with lastX 0 and lastScale 1 (else nothing set)
};

// The constants of a mode: "Racing", "HillRacing", "MonsterRacing" or "SpeedRacing"; any other
// name gets the plain racing mode's.
const CameraConstants& cameraConstants(const std::string& mode);
// The memory a race of these constants starts with.
CameraMemory cameraStartMemory(const CameraConstants& c);
// The zoom the step aims at for a speed.
double zoomTarget(const CameraConstants& c, double speed);

// What the step reads and moves: the stage, the car, the zoom group and the race's limits.
class CameraSubject {
 public:
  virtual ~CameraSubject() = default;
  virtual double stageX() const = 0;
  virtual double stageY() const = 0;
  virtual void moveStageTo(double x, double y) = 0;  // places the stage, moves the parallax, streams
  virtual double bodyX() const = 0;                  // the car body's anchor, stage coordinates
  virtual double bodyY() const = 0;
  virtual double bodyHeight() const = 0;
  virtual double getSpeed() = 0;
  virtual void setZoom(double z) = 0;  // the zoom group's horizontal and vertical scale
  virtual double minX() const = 0;     // first and last x of the ground
  virtual double maxX() const = 0;
  virtual double screenWidth() const = 0;  // W
  virtual CameraMemory& memory() = 0;
};

// One frame of the camera follow.
void cameraFollowStep(CameraSubject& subject, const CameraConstants& c);

}  // namespace Classes::Games::Racing
