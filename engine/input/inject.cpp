// Injected input (tests and step scripts): the same queue and delivery as platform events.
#include <algorithm>
#include <cmath>

#include "engine/input/input.h"

namespace engine {

// Start and end coincide, so handleTouch finds a distance of 0 and sends a tap after "ended",
// unless input is blocked or the touch was ignored.
void Input::tap(float x, float y, int id) {
  post({Pending::Kind::Touch, "began", id, x, y, {}});
  post({Pending::Kind::Touch, "ended", id, x, y, {}});
  deliverQueued();
}

void Input::touchBegin(int id, float x, float y) {
  post({Pending::Kind::Touch, "began", id, x, y, {}});
  deliverQueued();
}

void Input::touchMove(int id, float x, float y) {
  post({Pending::Kind::Touch, "moved", id, x, y, {}});
  deliverQueued();
}

void Input::touchEnd(int id, float x, float y) {
  post({Pending::Kind::Touch, "ended", id, x, y, {}});
  deliverQueued();
}

void Input::touchCancel(int id) {
  // handleTouch keeps the latest position here; an id that is not down posts nothing.
  const auto it = touches_.find(id);
  if (it == touches_.end()) return;
  post({Pending::Kind::Touch, "cancelled", id, it->second.x, it->second.y, {}});
  deliverQueued();
}

namespace {
// The point at distance d along the polyline.
Point along(const std::vector<Point>& pts, float d) {
  // Uses up d segment by segment. For (0,0), (30,0), (30,40) and d = 50, the first segment takes
  // 30, and the remaining 20 of 40 gives (30,20).
  for (size_t i = 1; i < pts.size(); ++i) {
    const float seg = std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    // Repeated points make a segment of length zero, which must not become the divisor.
    if (d <= seg && seg > 0) {
      const float f = d / seg;
      return {pts[i - 1].x + (pts[i].x - pts[i - 1].x) * f, pts[i - 1].y + (pts[i].y - pts[i - 1].y) * f};
    }
    d -= seg;
  }
  // Reached when rounding leaves d slightly past the end, or when there is just one point; pts
  // must not be empty.
  return pts.back();
}
}  // namespace

void Input::drag(const std::vector<Point>& points, double ms, int id) {
  if (points.empty()) return;
  float total = 0;
  for (size_t i = 1; i < points.size(); ++i)
    total += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  touchBegin(id, points.front().x, points.front().y);
  // At least one frame runs, so even a duration of 0 sends a "moved" before the end.
  const int frames = std::max(1, static_cast<int>(std::lround(ms / Runtime::kFrameMs)));
  for (int i = 1; i <= frames; ++i) {
    // Distances are computed from i, not accumulated: a total of 70 over 4 frames gives 17.5, 35,
    // 52.5 and 70.
    const Point p = along(points, total * static_cast<float>(i) / static_cast<float>(frames));
    // Queued, so the frame's input phase delivers it with that frame's time.
    post({Pending::Kind::Touch, "moved", id, p.x, p.y, {}});
    rt_.step();
  }
  // The tap test compares only the first and last points, so a path that returns to within
  // kTapSlop of its start can also send a tap.
  touchEnd(id, points.back().x, points.back().y);
}

void Input::keyDown(const std::string& keyName) {
  // The id and coordinates are fillers; deliver passes only the phase and key name on for keys.
  post({Pending::Kind::Key, "down", 0, 0, 0, keyName});
  deliverQueued();
}

void Input::keyUp(const std::string& keyName) {
  post({Pending::Kind::Key, "up", 0, 0, 0, keyName});
  deliverQueued();
}

void Input::key(const std::string& keyName) {
  post({Pending::Kind::Key, "down", 0, 0, 0, keyName});
  post({Pending::Kind::Key, "up", 0, 0, 0, keyName});
  deliverQueued();
}

void Input::suspend() {
  post({Pending::Kind::System, "applicationSuspend", 0, 0, 0, {}});
  deliverQueued();
}

void Input::resume() {
  post({Pending::Kind::System, "applicationResume", 0, 0, 0, {}});
  deliverQueued();
}

}  // namespace engine
