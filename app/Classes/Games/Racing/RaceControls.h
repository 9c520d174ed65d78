#pragma once
// The on-screen controls of a race and what touches on them do to the car.
//
// Each control is a group placed by its top-left corner with two pictures of one size at its
// origin: `normal` and `on` (the pressed look). The drive controls and the jump show `on` over
// `normal`; the hill pedals show `on` in place of `normal`. With u = globalScale × 1.25 and
// p = globalScale × 0.35, W × H the visible screen:
//   Plain  forward fw/fw-on (W - 85u, H - 85u), rew bw/bw-on left of it, jump (-20u, H - 85u);
//          pictures 100u × 102u from the plain game's UI folder
//   Pedals forward PedalAcc (W - 312p - 50, H - 421p), rew PedalBrake (50, H - 421p);
//          normal 312p × 421p, on 270p × 389p centred on normal's bottom edge
//   Lean   forward and rew as Plain with the speed game's pictures, then lean back rb/rb-on at
//          (0, H - 125) and lean forward rf/rf-on at (100u, H - 125)
//
// Touches come from the world-wide touch listener (every touch no display object claimed), each
// with its id; several may be down at once. A touch hits a control strictly inside its `normal`
// picture, so two neighbouring controls never share their common edge. Moves are ignored.
//   began: forward, jump, rew tested in that order (pedals: forward, rew), the first hit
//          decides: forward holds `accelerate` (reverse drive off, forward drive on), rew holds
//          `backward` (forward off, reverse on), jump jumps once. The lean controls are tested
//          apart: lean forward holds `rforward` (lean back off, lean forward on), lean back
//          `rrew` (the other way round).
//   ended or cancelled: `accelerate` stops both drives and calls endAcceleration, `backward`
//          stops both drives, a lean stops its own lean; the id is forgotten and the control's
//          `on` hidden; the jump's `on` is hidden at the end of every touch.
// So the control pressed last wins, and releasing either drive control stops all driving.
//
// A control is released whenever its touch ends or is cancelled, wherever the finger lifts: a
// dialog or a button above the race may claim that end, so every touch that began on a control
// is also watched (TouchEndWatch), and when its id is no longer down the end is handled as if
// the listener had heard it. A finger that stays down keeps its control, also while paused.
//
// The drive and lean steps call the car once a frame while registered (RaceFrameCallback).
// clean() removes the listener, the steps and the watches; nothing runs after it.
#include <map>
#include <memory>
#include <optional>

#include "Classes/Button.h"
#include "Classes/Games/Racing/Car.h"
#include "Classes/Games/Racing/RaceFrameCallback.h"
#include "Classes/Games/Racing/RaceModes.h"
#include "engine/display/group.h"
#include "engine/display/image.h"

namespace Classes::Games::Racing {

struct RaceControl {
  engine::GroupPtr group;
  engine::ImagePtr normal, on;
  bool onReplacesNormal = false;  // the pedals

  // Strictly inside `normal` at the group's position, in the group's parent's space.
  bool hit(float x, float y) const;
  void press();
  void release();
  bool pressed() const { return on && on->isVisible(); }
};

enum class Held { accelerate, backward, rforward, rrew };

class RaceControls {
 public:
  // Builds the controls of `kind` into `parent` (the race group), in their back-to-front order.
  RaceControls(ControlKind kind, const engine::GroupPtr& parent, std::weak_ptr<Car> car);
  RaceControls(const RaceControls&) = delete;
  RaceControls& operator=(const RaceControls&) = delete;

  // Starts listening to the world's touches.
  void listen();
  void clean();

  // --- for tests ---
  const RaceControl* forward() const { return opt(forward_); }
  const RaceControl* rew() const { return opt(rew_); }
  const RaceControl* jump() const { return opt(jump_); }
  const RaceControl* leanForward() const { return opt(leanForward_); }
  const RaceControl* leanBack() const { return opt(leanBack_); }
  std::optional<Held> held(int touchId) const;
  bool forwardDriving() const { return forwardDrive_.registered(); }
  bool reverseDriving() const { return reverseDrive_.registered(); }
  bool leaningForward() const { return leanForwardStep_.registered(); }
  bool leaningBack() const { return leanBackStep_.registered(); }

 private:
  static const RaceControl* opt(const std::optional<RaceControl>& c) { return c ? &*c : nullptr; }
  void onTouch(const engine::TouchEvent& e);
  void began(int id, float x, float y);
  void ended(int id);
  void hold(int id, Held what);

  ControlKind kind_;
  std::weak_ptr<engine::Group> parent_;
  std::weak_ptr<Car> car_;
  std::optional<RaceControl> forward_, rew_, jump_, leanForward_, leanBack_;
  std::map<int, Held> touchControl_;
  std::map<int, std::unique_ptr<Classes::TouchEndWatch>> watches_;
  RaceFrameCallback forwardDrive_, reverseDrive_, leanForwardStep_, leanBackStep_;
  std::shared_ptr<RaceControls*> self_;  // the touch listener's weak way back here
  engine::ListenerId listener_ = 0;
};

}  // namespace Classes::Games::Racing
