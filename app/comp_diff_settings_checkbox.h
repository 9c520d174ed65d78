#pragma once
// The check box of the difficulty panel: a 200 × 200 touch area (hidden, still touchable, its
// top-left corner at the box's origin) and a tick group at (5, 10) with the pictures
// "Assets/check-on.png" and "Assets/check-off.png" at 25 × 25, both hidden until on() or off()
// first runs.
//
// A box is never unticked by touching it: toggle() only ticks an unticked box. At the end of
// every touch on its area the box toggles and then dispatches `onStateChanged` (no fields), also
// when it was already ticked, so the owner can save the choice again. The area takes every phase
// of every touch, so nothing beneath the box reacts.
#include <memory>
#include <string>

#include "engine/display/group.h"
#include "engine/display/shapes.h"

namespace comp_diff_settings {

class CheckBox : public engine::Group {
 public:
  static constexpr float kSize = 200;  // side of the touch area, the box's extent
  static constexpr float kTickX = 5, kTickY = 10, kTickSize = 25;
  static constexpr const char* kOnPicture = "Assets/check-on.png";
  static constexpr const char* kOffPicture = "Assets/check-off.png";

  static std::shared_ptr<CheckBox> create();

  void on();
  void off();
  // on() when unticked; nothing when ticked.
  void toggle();

  const std::string& state() const { return state_; }
  bool ticked() const { return state_ == "on"; }
  const engine::RectPtr& touchArea() const { return area_; }
  const engine::GroupPtr& tick() const { return tick_; }
  // The two pictures (null when a picture file is missing).
  const engine::DisplayObjectPtr& onPicture() const { return onPicture_; }
  const engine::DisplayObjectPtr& offPicture() const { return offPicture_; }

 private:
  void show(bool ticked);

  std::string state_ = "off";
  engine::RectPtr area_;
  engine::GroupPtr tick_;
  engine::DisplayObjectPtr onPicture_, offPicture_;
};

using CheckBoxPtr = std::shared_ptr<CheckBox>;

}  // namespace comp_diff_settings
