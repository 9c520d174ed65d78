#pragma once
// Classes.Jigsaw.Settings: the jigsaw options panel the menu's settings button opens. A size
// list ("3x3", "4x3", "4x4", "5x4") and four check boxes (overlay, border, autosnap, hint).
// Every choice is saved at once (the size label under "selected_size", each option's boolean
// under its own name) and applied to the running selected_size and config; the panel plays no
// sound and does not use the back key.
//
// Layout (panel units, top-left corners): over a veil covering the visible area (a radial
// gradient of brown 75/54/32 from alpha 0.75 in the middle to 1 outside, multiply, swallowing
// every touch and tap), the panel picture 531.25 × 426.7 centred horizontally and 10 below the
// middle; in it the size list at (43, 100), options 47.6 apart, each a hidden but touchable
// highlight 149.6 × 47.6 with its label (65 × 34 at 0.85) centred on it; the toggles at
// (240, 100), 10 apart, each row its label at 0.85, a 250 × 47.6 touch rectangle at (0, −10) and
// its 47.6 box centred at (220, 15); the close button 51 × 52.2 centred on the panel's top-right
// corner, which dispatches "onClose" on the panel when a touch on it ends. The owner removes it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"

namespace Classes::Jigsaw {

class SizeOption : public engine::Group {
 public:
  std::string value;
  void on();
  void off();
  bool isOn() const;
  engine::DisplayObjectPtr highlight;
};
using SizeOptionPtr = std::shared_ptr<SizeOption>;

class SizeList : public engine::Group {
 public:
  void resetButtions();
  void setSelections(const std::string& label);
  void getSelections() {}
  const std::vector<SizeOptionPtr>& options() const { return options_; }

 private:
  friend class Settings;
  std::vector<SizeOptionPtr> options_;
};

class CheckBox : public engine::Group {
 public:
  bool isOn() const { return on_; }
  void on();
  void off();

 private:
  friend class Settings;
  engine::ImagePtr onImage_, offImage_;
  bool on_ = false;
};
using CheckBoxPtr = std::shared_ptr<CheckBox>;

struct ToggleRow {
  std::string option;
  engine::GroupPtr row;
  CheckBoxPtr box;
};

class Settings : public engine::Group {
 public:
  static constexpr const char* kClose = "onClose";
  static constexpr float kPanelW = 531.25f, kPanelH = 426.7f, kLabelScale = 0.85f;

  static std::shared_ptr<Settings> construct();

  const engine::RectPtr& veil() const { return veil_; }
  const engine::GroupPtr& panel() const { return panel_; }
  const std::shared_ptr<SizeList>& sizeList() const { return sizes_; }
  const std::vector<ToggleRow>& toggles() const { return toggles_; }
  const engine::DisplayObjectPtr& closeButton() const { return close_; }

 private:
  void makeSizeList();
  void makeToggles();
  void choose(const SizeOptionPtr& option);
  void toggle(const ToggleRow& row);

  engine::RectPtr veil_;
  engine::GroupPtr panel_;
  std::shared_ptr<SizeList> sizes_;
  std::vector<ToggleRow> toggles_;
  engine::DisplayObjectPtr close_;
};

using SettingsPtr = std::shared_ptr<Settings>;

// The config field an option key names (overlay, border, autosnap, hint); nullptr otherwise.
bool* configField(const std::string& option);

}  // namespace Classes::Jigsaw
