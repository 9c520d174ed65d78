#pragma once
// The difficulty panel (module comp_diff_settings): a black veil over the whole visible area at
// 0.8, and above it the panel group: the theme's picture "Assets/" + current_teheme + "/diff.png"
// at 496.25 × 255 (top-left corner at the group's origin) with a check box over each of its two
// choices, "easy" at (10, -10) and "hard" at (300, -10) (the easy box's x plus 1.25 times a box's
// extent plus 40). The group is centred on the visible area by its bounds.
//
// The two boxes are a radio pair: ticking one unticks the other, sets G().dificulty and saves the
// preference "dificulty" at once; touching the ticked box saves the same value again. The panel
// opens with the box of the current G().dificulty ticked ("hard", else "easy").
#include <memory>

#include "comp_diff_settings_checkbox.h"
#include "engine/display/group.h"
#include "engine/display/shapes.h"

namespace comp_diff_settings {

constexpr float kPictureW = 496.25f, kPictureH = 255;
constexpr float kEasyX = 10, kBoxY = -10;
constexpr float kHardX = kEasyX + 1.25f * CheckBox::kSize + 40;  // 300
constexpr float kVeilAlpha = 0.8f;

class Panel : public engine::Group {
 public:
  const engine::RectPtr& veil() const { return veil_; }
  const engine::GroupPtr& panelGroup() const { return group_; }
  const CheckBoxPtr& easyBox() const { return easy_; }
  const CheckBoxPtr& hardBox() const { return hard_; }
  // The panel's picture (null when its file is missing).
  const engine::DisplayObjectPtr& picture() const { return picture_; }

 private:
  friend std::shared_ptr<Panel> construct();
  engine::RectPtr veil_;
  engine::GroupPtr group_;
  CheckBoxPtr easy_, hard_;
  engine::DisplayObjectPtr picture_;
};

using PanelPtr = std::shared_ptr<Panel>;

// The panel, veil included, ready to be inserted into a scene.
PanelPtr construct();

}  // namespace comp_diff_settings
