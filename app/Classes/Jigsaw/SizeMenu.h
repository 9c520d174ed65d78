#pragma once
// Classes.Jigsaw.SizeMenu: the earlier jigsaw's radial size picker, written for the sizes of the
// earlier start-up (main_old::size_conf(), the selected one in main_old::state()). Nothing in
// the app opens it.
//
// construct(x, y) returns the group (standing at the content origin) holding the size button
// centred at (x, y): kButtonPicture at 97 × 74 with the selected size's label picture
// (kLabelFolder + label + ".png") at 31 × 13, scaled 1.3 and tinted brown (43, 31, 20)/255.
//
// A touch that ends on the size button while the picker is in plays "buttons-click" and unfolds
// the picker around the button (RadialMenu, SettingsMenu_radial.h): the circle kCirclePicture at
// 200 × 200 and one round button per size record, the small circle kSizeCircle at 50 × 50 with the record's label at 24.8 × 10.4, at a radius of 150 and the angles
// −1.45 rad − 50° + k × (2.5π/4 / number of records). A size button is black on white, the
// selected size's white on black.
//
// While the picker is out and not moving:
//   - a touch that ends on a size button plays "buttons-click", makes that record the selected
//     size and saves the whole record under the preference "selected_size" (as the earlier
//     start-up reads it back), recolours the previous and the new choice, redraws the button's
//     label and, 200 ms later, dispatches "onSizeSelected" and folds the picker; the picker takes
//     no further touch meanwhile;
//   - a touch that ends on the veil or on the size button folds it.
// The back key stops every running tween of the app and then folds the picker.
#include <memory>
#include <string>
#include <vector>

#include "Classes/Jigsaw/SettingsMenu_radial.h"
#include "engine/display/group.h"
#include "engine/display/image.h"
#include "main_old.h"

namespace Classes::Jigsaw {

class SizeMenu : public engine::Group {
 public:
  static constexpr const char* kSelected = "onSizeSelected";
  static constexpr const char* kClick = "buttons-click";
  static constexpr const char* kButtonPicture = "Assets/Images/Common/button-size.png";
  static constexpr const char* kCirclePicture = "Assets/Images/Common/circle-big.png";
  static constexpr const char* kSizeCircle = "Assets/Images/Common/circle.png";
  static constexpr const char* kLabelFolder = "Assets/Images/Common/";
  static constexpr float kButtonW = 97, kButtonH = 74;
  static constexpr float kLabelW = 31, kLabelH = 13, kLabelScale = 1.3f;
  static constexpr float kSizeButton = 50, kSizeLabelW = 24.8f, kSizeLabelH = 10.4f;
  static constexpr float kCircle = 200, kRadius = 150;
  static constexpr double kPickDelayMs = 200;
  static constexpr float kTintR = 43 / 255.f, kTintG = 31 / 255.f, kTintB = 20 / 255.f;

  // The label picture of a size.
  static std::string labelPicture(const std::string& label);
  // The angle (radians) of size button k of n.
  static double angle(size_t k, size_t n);
  // A size record as it is saved under "selected_size".
  static engine::Record toRecord(const main_old::SizeRecord& size);

  static std::shared_ptr<SizeMenu> construct(float x, float y);

  // Redraws the size button's label for the selected size.
  void update_label();

  const engine::GroupPtr& sizeButton() const { return button_; }
  const engine::ImagePtr& label() const { return label_; }
  const RadialMenuPtr& menu() const { return menu_; }
  // The size buttons while the picker is out (each a group: circle, then label).
  const std::vector<engine::DisplayObjectPtr>& sizeButtons() const { return menu_->buttons(); }
  // Whether size button k shows the selected look (white on black).
  bool looksSelected(size_t k) const;

 private:
  void open();
  void pick(size_t k);
  void paint(size_t k, bool selected);

  float x_ = 0, y_ = 0;
  engine::GroupPtr button_;
  engine::ImagePtr label_;
  RadialMenuPtr menu_;
};

using SizeMenuPtr = std::shared_ptr<SizeMenu>;

}  // namespace Classes::Jigsaw
