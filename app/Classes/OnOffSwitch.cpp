/*
 * Keeps the state in one flag and derives the knob's place and the track's colour from it.
 * setState applies both at once; a touch passes through onTouch, which repaints at once, slides
 * the knob and then dispatches the event. Both paths cancel the slide in progress before they move
 * the knob.
 */
#include "Classes/OnOffSwitch.h"

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace Classes {

namespace {
// The app's near-black outline and the palette's green; the off track is a light grey.
constexpr engine::Color kOutline{0x2b / 255.f, 0x2b / 255.f, 0x2b / 255.f, 1};
constexpr engine::Color kOnTrack{0, 0xd0 / 255.f, 0, 1};
constexpr engine::Color kOffTrack{0xc8 / 255.f, 0xc8 / 255.f, 0xc8 / 255.f, 1};
constexpr float kOutlineWidth = 2.5f;
constexpr float kKnobInset = OnOffSwitch::kHeight / 2;  // knob centre's distance from either end
}  // namespace

// With a width of 80 and an inset of 20, the centre is at 60 while on and 20 while off.
float OnOffSwitch::knobX(bool isOn) { return isOn ? kWidth - kKnobInset : kKnobInset; }

std::shared_ptr<OnOffSwitch> OnOffSwitch::create(bool isOn) {
  auto s = std::make_shared<OnOffSwitch>();
  s->track_ = s->insert(engine::RoundedRect::create(kWidth, kHeight, kHeight / 2));
  s->track_->setAnchor(0, 0);
  s->track_->setStrokeColor(kOutline.r, kOutline.g, kOutline.b);
  s->track_->setStrokeWidth(kOutlineWidth);
  s->knob_ = s->insert(engine::Circle::create(kKnobRadius));
  s->knob_->setAnchor(0.5f, 0.5f);
  s->knob_->setFillColor(1, 1, 1);
  s->knob_->setStrokeColor(kOutline.r, kOutline.g, kOutline.b);
  s->knob_->setStrokeWidth(kOutlineWidth);
  s->knob_->setY(kHeight / 2);
  s->setState(isOn);
  std::weak_ptr<OnOffSwitch> weak = s;
  // The switch holds this listener, so capturing it strongly would form a cycle that keeps it
  // alive.
  s->addTouchListener([weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    return self && !self->isRemoved() ? self->onTouch(e) : true;
  });
  return s;
}

void OnOffSwitch::setState(bool isOn) {
  on_ = isOn;
  // A slide still running would move the knob away from the place set below.
  if (slide_) engine::transition().cancel(slide_);
  knob_->setX(knobX(on_));
  paintTrack();
}

void OnOffSwitch::paintTrack() {
  const auto& c = on_ ? kOnTrack : kOffTrack;
  track_->setFillColor(c.r, c.g, c.b);
}

bool OnOffSwitch::onTouch(const engine::TouchEvent& e) {
  if (e.phase == "began") {
    if (auto* rt = engine::Runtime::current())
      rt->service<engine::Input>().setFocus(shared_from_this(), e.id);
    return true;
  }
  if (e.phase != "ended" && e.phase != "cancelled") return true;
  // Focus is given back before the checks below, so a cancelled touch or one that slid off
  // releases it too.
  if (auto* rt = engine::Runtime::current()) rt->service<engine::Input>().setFocus(nullptr, e.id);
  if (e.phase == "cancelled") return true;
  // Only a lift over the track counts: sliding off the switch is a way to change one's mind.
  if (!track_->contentBounds().contains({e.x, e.y})) return true;
  on_ = !on_;
  paintTrack();
  if (slide_) engine::transition().cancel(slide_);
  slide_ = engine::transition().to(knob_, {{"x", knobX(on_)}}, {.time = kSlideMs, .easing = "outQuad"});
  // Sent last, so a listener that calls isOn() or setState() finds the new state and slide in
  // place.
  dispatchEvent(engine::Record{{"name", kRelease}, {"isOn", on_}});
  return true;
}

}  // namespace Classes
