/*
 * Builds a race's on-screen controls and turns touches on them into per-frame calls on the car. A
 * touch passes from the world listener through onTouch, which maps it into the race group's space,
 * to began, which notes what its id holds, switches the frame steps and starts a watch. Its end
 * reaches ended from the listener or the watch, and the id's entry in touchControl_ decides what
 * stops. listen() follows the constructor; clean() detaches everything again.
 */
#include "Classes/Games/Racing/RaceControls.h"

#include <functional>
#include <string>

#include "engine/input/input.h"
#include "globals.h"

namespace Classes::Games::Racing {
namespace {

constexpr char kPlainUi[] = "Assets/Cars/Games/Racing/UI/";
constexpr char kSpeedUi[] = "Assets/Cars/Games/SpeedRacing/UI/";
constexpr char kHillUi[] = "Assets/Cars/Games/HillClimb/UI/";

// Gives null when the image can't be made, so press, release and hit test for a missing picture.
// The anchor is set here and doesn't hang on the default one.
engine::ImagePtr picture(const engine::GroupPtr& group, const std::string& path, float w, float h, float x = 0,
                         float y = 0) {
  auto img = engine::Image::create(path, w, h);
  if (!img) return nullptr;
  img->setAnchor(0, 0);
  img->setPosition(x, y);
  group->insert(img);
  return img;
}

// A drive, jump or lean control: two pictures of 100u × 102u.
RaceControl button(const engine::GroupPtr& parent, const std::string& folder, const std::string& name, float x,
                   float y) {
  const float u = static_cast<float>(G().globalScale * 1.25);
  RaceControl c;
  c.group = parent->insert(engine::Group::create());
  c.group->setPosition(x, y);
  c.normal = picture(c.group, folder + name + ".png", 100 * u, 102 * u);
  c.on = picture(c.group, folder + name + "-on.png", 100 * u, 102 * u);
  if (c.on) c.on->setVisible(false);
  return c;
}

// A hill pedal: `on` is smaller and stands centred on the bottom edge of `normal`.
RaceControl pedal(const engine::GroupPtr& parent, const std::string& name, bool right, float W, float H) {
  const float p = static_cast<float>(G().globalScale * 0.35);
  const float w = 312 * p, h = 421 * p, onW = 270 * p, onH = 389 * p;
  RaceControl c;
  c.onReplacesNormal = true;
  c.group = parent->insert(engine::Group::create());
  c.group->setPosition(right ? W - w - 50 : 50, H - h);
  c.normal = picture(c.group, kHillUi + name + "Off.png", w, h);
  // At globalScale 1, p is 0.35: normal is 109.2 × 147.35 and on is 94.5 × 136.15, so on is
  // shifted by (7.35, 11.2).
  c.on = picture(c.group, kHillUi + name + "On.png", onW, onH, (w - onW) / 2, h - onH);
  if (c.on) c.on->setVisible(false);
  return c;
}

// A per-frame step: op on the car while the car lives.
std::function<void()> carStep(const std::weak_ptr<Car>& car, void (Car::*op)()) {
  return [car, op] {
    if (auto c = car.lock()) (c.get()->*op)();
  };
}

}  // namespace

bool RaceControl::hit(float x, float y) const {
  if (!group || !normal) return false;
  const float left = group->x(), top = group->y();
  return left < x && x < left + normal->width() && top < y && y < top + normal->height();
}

void RaceControl::press() {
  if (on) on->setVisible(true);
  if (onReplacesNormal && normal) normal->setVisible(false);
}

void RaceControl::release() {
  if (on) on->setVisible(false);
  if (onReplacesNormal && normal) normal->setVisible(true);
}

// The steps are made from car_ because the car parameter has been moved from by then. car_ must
// stay declared before the four callbacks, since members are initialised in declaration order.
RaceControls::RaceControls(ControlKind kind, const engine::GroupPtr& parent, std::weak_ptr<Car> car)
    : kind_(kind), parent_(parent), car_(std::move(car)),
      forwardDrive_(carStep(car_, &Car::accelerate)),
      reverseDrive_(carStep(car_, &Car::deaccelerate)),
      leanForwardStep_(carStep(car_, &Car::leanf)),
      leanBackStep_(carStep(car_, &Car::leanb)) {
  const engine::ContentArea& area = engine::Runtime::current()->content();
  const float W = area.visibleWidth(), H = area.visibleHeight();
  const float u = static_cast<float>(G().globalScale * 1.25);
  if (kind == ControlKind::Pedals) {
    forward_ = pedal(parent, "PedalAcc", true, W, H);
    rew_ = pedal(parent, "PedalBrake", false, W, H);
    return;
  }
  const std::string folder = kind == ControlKind::Lean ? kSpeedUi : kPlainUi;
  // With W = 800 and u = 1.25, forward starts at 693.75 and rew at 568.75: rew's width of 125 ends
  // exactly where forward begins, and forward runs 18.75 past the right edge.
  forward_ = button(parent, folder, "fw", W - 85 * u, H - 85 * u);
  rew_ = button(parent, folder, "bw", W - 85 * u - 100 * u, H - 85 * u);
  if (kind == ControlKind::Plain) {
    jump_ = button(parent, folder, "jump", -20 * u, H - 85 * u);
  } else {
    leanForward_ = button(parent, folder, "rf", 100 * u, H - 125);
    leanBack_ = button(parent, folder, "rb", 0, H - 125);
  }
}

void RaceControls::listen() {
  // self_ is the one strong owner of this pointer, so resetting it in clean() or destroying the
  // object makes the listener's lock fail, and a late touch does nothing.
  self_ = std::make_shared<RaceControls*>(this);
  engine::Input& input = engine::Runtime::current()->service<engine::Input>();
  listener_ = input.addTouchListener([&input, weak = std::weak_ptr<RaceControls*>(self_)](const engine::TouchEvent& e) {
    if (auto self = weak.lock()) (*self)->onTouch(e);
  });
}

void RaceControls::clean() {
  // A zero listener_ means none is registered, so a second clean() skips the removal.
  if (listener_)
    if (auto* rt = engine::Runtime::current()) rt->service<engine::Input>().removeTouchListener(listener_);
  listener_ = 0;
  self_.reset();
  forwardDrive_.unregister();
  reverseDrive_.unregister();
  leanForwardStep_.unregister();
  leanBackStep_.unregister();
  watches_.clear();
}

std::optional<Held> RaceControls::held(int touchId) const {
  const auto it = touchControl_.find(touchId);
  if (it == touchControl_.end()) return std::nullopt;
  return it->second;
}

void RaceControls::onTouch(const engine::TouchEvent& e) {
  if (e.phase == "began") {
    auto parent = parent_.lock();
    // hit compares against group positions, which are in the parent's space, so the touch is
    // converted first; with the parent gone the raw point is used.
    const engine::Point p = parent ? parent->contentToLocal({e.x, e.y}) : engine::Point{e.x, e.y};
    began(e.id, p.x, p.y);
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    ended(e.id);
  }
}

void RaceControls::began(int id, float x, float y) {
  bool onControl = true;
  if (forward_ && forward_->hit(x, y)) {
    hold(id, Held::accelerate);
    // The opposite drive goes off first, so the two are never registered together; registerOnce
    // keeps a second finger on the same control from doubling the calls per frame.
    reverseDrive_.unregister();
    forwardDrive_.registerOnce();
    forward_->press();
  } else if (jump_ && jump_->hit(x, y)) {
    jump_->press();
    if (auto c = car_.lock()) c->jump();
  } else if (rew_ && rew_->hit(x, y)) {
    rew_->press();
    hold(id, Held::backward);
    forwardDrive_.unregister();
    reverseDrive_.registerOnce();
  } else {
    onControl = false;
  }
  // The lean test stands apart from the drive test: one touch may do both.
  if (leanForward_ && leanForward_->hit(x, y)) {
    hold(id, Held::rforward);
    leanBackStep_.unregister();
    leanForwardStep_.registerOnce();
    leanForward_->press();
    onControl = true;
  } else if (leanBack_ && leanBack_->hit(x, y)) {
    hold(id, Held::rrew);
    leanForwardStep_.unregister();
    leanBackStep_.registerOnce();
    leanBack_->press();
    onControl = true;
  }
  if (!onControl) return;
  // The end of this touch may be claimed by whatever lies under the finger when it lifts.
  auto& watch = watches_[id];
  if (!watch) watch = std::make_unique<Classes::TouchEndWatch>();
  watch->start(id, [this, id] { ended(id); });
}

void RaceControls::hold(int id, Held what) { touchControl_[id] = what; }

void RaceControls::ended(int id) {
  watches_.erase(id);
  // Must come before the lookup: a touch that only jumped has no entry and would otherwise return
  // with the picture still pressed.
  if (jump_) jump_->release();
  const auto it = touchControl_.find(id);
  // Touches that began off the controls leave here, as does a second report of an end already
  // handled.
  if (it == touchControl_.end()) return;
  const Held what = it->second;
  touchControl_.erase(it);
  switch (what) {
    case Held::accelerate:
      // Both drives stop whatever another finger holds: press forward, then rew with a second
      // finger, lift the first, and reverse stops though its touch is still down. Driving again
      // takes a new press.
      forwardDrive_.unregister();
      reverseDrive_.unregister();
      if (auto c = car_.lock()) c->endAcceleration();
      if (forward_) forward_->release();
      break;
    case Held::backward:
      forwardDrive_.unregister();
      reverseDrive_.unregister();
      if (rew_) rew_->release();
      break;
    case Held::rforward:
      leanForwardStep_.unregister();
      if (leanForward_) leanForward_->release();
      break;
    case Held::rrew:
      leanBackStep_.unregister();
      if (leanBack_) leanBack_->release();
      break;
  }
}

}  // namespace Classes::Games::Racing
