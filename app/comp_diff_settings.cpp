/*
 * Builds the difficulty panel and keeps its two boxes exclusive. construct() inserts the veil
 * first so the group draws above it, wires each box to its partner, then ticks the one matching
 * the current difficulty. A later touch travels from the box's onStateChanged event to the
 * partner, G() and the saved preference.
 */
#include "comp_diff_settings.h"

#include <string>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "globals.h"

namespace comp_diff_settings {

namespace {

// Ticking `box` (or touching it again) makes `value` the difficulty.
void choose(const CheckBoxPtr& box, const CheckBoxPtr& other, const char* value) {
  // Each listener refers to the other box, so strong pointers here would tie the pair in a cycle.
  std::weak_ptr<CheckBox> weakOther = other;
  box->addEventListener("onStateChanged", [weakOther, value](const engine::Record&) {
    // The touched box has already ticked itself, and off() dispatches nothing, so the listeners
    // cannot trigger each other.
    if (auto o = weakOther.lock()) o->off();
    G().dificulty = value;
    savePref("dificulty", value);
    return true;
  });
}

}  // namespace

PanelPtr construct() {
  auto panel = std::make_shared<Panel>();
  auto& content = engine::Runtime::current()->content();
  const float W = content.visibleWidth(), H = content.visibleHeight();

  panel->veil_ = panel->insert(engine::Rect::create(W, H));
  panel->veil_->setAnchor(0, 0);
  panel->veil_->setFillColor(0, 0, 0);
  panel->veil_->setAlpha(kVeilAlpha);

  panel->group_ = panel->insert(engine::Group::create());
  if (auto picture = engine::Image::create("Assets/" + G().current_teheme + "/diff.png", kPictureW, kPictureH)) {
    picture->setAnchor(0, 0);
    panel->picture_ = panel->group_->insert(picture);
  }

  panel->easy_ = panel->group_->insert(CheckBox::create());
  panel->easy_->setPosition(kEasyX, kBoxY);
  panel->easy_->off();
  panel->hard_ = panel->group_->insert(CheckBox::create());
  panel->hard_->setPosition(kHardX, kBoxY);
  panel->hard_->off();

  choose(panel->easy_, panel->hard_, "easy");
  choose(panel->hard_, panel->easy_, "hard");

  if (G().dificulty == "hard") {
    panel->hard_->on();
    panel->easy_->off();
  } else {
    panel->easy_->on();
    panel->hard_->off();
  }

  // Centred by its bounds (the boxes reach 10 above the picture).
  const auto b = panel->group_->boundsIn(engine::Affine{});
  // With bounds from y -10 to 255 the middle is 122.5, so the origin lands at H / 2 - 122.5.
  panel->group_->setPosition(W / 2 - (b.xMin + b.xMax) / 2, H / 2 - (b.yMin + b.yMax) / 2);
  return panel;
}

}  // namespace comp_diff_settings
