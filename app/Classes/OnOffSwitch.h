#pragma once
// Classes.OnOffSwitch: an on/off switch drawn with shapes. A rounded track (green while on,
// light grey while off, with the app's dark outline) and a round white knob that stands at the
// track's right end while on and at its left end while off. The switch is a group whose origin
// is the track's top-left corner, so it is placed and scaled like a picture anchored there.
//
// A touch that begins on the switch takes the touch focus; when it ends over the switch the state
// flips, the knob slides to its new end and the switch dispatches "onRelease" with `isOn` (the
// new state). A touch that is cancelled or lifts off the switch changes nothing. The switch takes
// every touch that reaches it, so nothing beneath it reacts.
#include <memory>

#include "engine/display/group.h"
#include "engine/display/shapes.h"
#include "engine/tween/tween.h"

namespace Classes {

class OnOffSwitch : public engine::Group {
 public:
  static constexpr const char* kRelease = "onRelease";
  static constexpr float kWidth = 80, kHeight = 40;
  static constexpr float kKnobRadius = 16;
  static constexpr double kSlideMs = 200;

  static std::shared_ptr<OnOffSwitch> create(bool isOn);

  bool isOn() const { return on_; }
  // Sets the state at once (no slide, no event).
  void setState(bool isOn);

  const engine::RoundedRectPtr& track() const { return track_; }
  const engine::CirclePtr& knob() const { return knob_; }
  // The knob's centre x for a state, in the switch's own units.
  static float knobX(bool isOn);

 private:
  bool onTouch(const engine::TouchEvent& e);
  void paintTrack();

  bool on_ = false;
  engine::RoundedRectPtr track_;
  engine::CirclePtr knob_;
  engine::TweenHandle slide_;
};

using OnOffSwitchPtr = std::shared_ptr<OnOffSwitch>;

}  // namespace Classes
