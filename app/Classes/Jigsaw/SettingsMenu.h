#pragma once
// Classes.Jigsaw.SettingsMenu: the earlier jigsaw's corner settings button, with a radial menu
// of its own. Nothing in the app opens either.
//
// construct() returns the group (standing at the content origin); its init() adds the settings
// button, the picture kSettingsPicture at 38 × 38 with its bottom-right corner 8 units in from the
// visible area's bottom-right corner (field settingsMenuButton). When a touch on it ends, the
// sound "buttons-click" plays and the group dispatches "onSettingSelected" with `action`
// "settings".
//
// The radial menu opens only through showMenu(): around the settings button's centre, the circle
// kCirclePicture at 300 × 300 and the round 38 × 38 buttons "info" and "music" (kInfoPicture,
// kMusicPicture) on a radius of 125, from the angle −2.9 rad in steps of a quarter turn divided
// by the number of buttons, with the timings of RadialMenu (SettingsMenu_radial.h). While it is
// out and not moving: a touch that ends on one of its buttons dispatches "onSettingSelected" with
// that button's action and folds the menu, and a touch that ends on the veil or on the settings
// button (brought above the veil while the menu is out) folds it too. The back key folds it.
//
// "buttons-click" is a key that start-up does not bind, so it plays nothing unless a caller binds
// it.
#include <memory>
#include <string>
#include <vector>

#include "Classes/Jigsaw/SettingsMenu_radial.h"
#include "engine/display/group.h"

namespace Classes::Jigsaw {

class SettingsMenu : public engine::Group {
 public:
  static constexpr const char* kSelected = "onSettingSelected";
  static constexpr const char* kClick = "buttons-click";
  static constexpr const char* kSettingsPicture = "Assets/jigsaw/Common/buttons/settings.png";
  static constexpr const char* kCirclePicture = "Assets/jigsaw/Common/circle-big.png";
  static constexpr const char* kInfoPicture = "Assets/jigsaw/Common/button-parrents.png";
  static constexpr const char* kMusicPicture = "Assets/jigsaw/Common/button-music-on.png";
  static constexpr float kButton = 38, kMargin = 8;
  static constexpr float kCircle = 300, kRadius = 125;
  static constexpr double kFirstAngle = -2.9;

  struct Item {
    std::string action;
    std::string picture;
  };
  // The radial menu's buttons, in order.
  static const std::vector<Item>& items();
  // The angle (radians) of button k of n.
  static double angle(size_t k, size_t n);

  static std::shared_ptr<SettingsMenu> construct();
  void init();

  // Unfolds the radial menu (nothing when it is out already).
  void showMenu();
  // Folds it (nothing when it is not out or already folding).
  void hideMenu();

  engine::DisplayObjectPtr settingsMenuButton;
  const RadialMenuPtr& menu() const { return menu_; }

 private:
  void select(const std::string& action);
  RadialMenuPtr menu_;
};

using SettingsMenuPtr = std::shared_ptr<SettingsMenu>;

}  // namespace Classes::Jigsaw
