#pragma once
// "Scenes.Puzzle.main-menu": the picture-puzzle menu. One thumbnail tile for every entry of
// puzzle_list (the theme's puzzles, then the spin puzzles won so far), ten to a page on the page
// carousel, then one house-ad page when house ads are due; around it the home, more-apps,
// settings and (while spin puzzles remain) spin buttons.
//
// Tile: a group with a hidden 118 × 118 square centred on its origin (every tile has the same
// extent) and the puzzle's thumbnail (frame of the sheet "mainmenu") at 0.8, its bottom centre at
// (0, 59); data() holds `name` (the puzzle id) and `index` (its position, from 1). Position i
// stands on page (i − 1) / 10 + 1 at column (i − 1) mod 5, row (i − 1) / 5 mod 2, its origin at
// (column × 128 + 59, row × 128).
//
// A touch on a tile selects it when it ends less than 5 units from where it began on both axes (a
// longer movement swipes the carousel): "button", the analytics event "puzzle_selection" with the
// id, and a slide down to the play scene with selected_object and selected_object_index.
//
// House-ad page (last, only when can_show_house_ad()): an invisible rectangle of the visible
// width and 0.7 of its height with its top-left corner at (0, −50), and one banner of
// app_banners, drawn at random, at 512 × 250 centred in it; data()["ad_page"] marks it. A tap on
// the banner (the tiles' rule) opens the store page of its apk, silently and unlogged. Turning to
// the ad page asks the ad facade to hide its banner, turning to a puzzle page to show it.
//
// Parameter bobject_index (a whole number, a position in puzzle_list): the carousel opens at once
// on that position's page; anything else is ignored.
//
// Buttons: home (BackButton "button-home", slides up home), more apps (slides up to the
// more-apps scene), settings ("Assets/settings.png" 55 × 55 at x 75, its bottom 5 above the
// bottom; acts silently at the end of any touch that ends on it, sliding down to the difficulty
// scene) and spin ("Scenes/SpinWheel/Images/btn-home-spin.png" 131 × 65, its bottom-right corner
// 20 from the right and 10 above the bottom; only when can_show_spin(); desaturated at 0.85 when
// !can_do_spin() but still active; "button" and a slide down to the spin wheel).
//
// Built on every entry. Entering frees every other scene, empties the back-key stack and pushes
// one handler that slides down home. Leaving stops the tiles taking touches, cleans the carousel
// and asks the ad facade to hide and load its panel.
#include <memory>
#include <string>
#include <vector>

#include "Classes/Button.h"
#include "Classes/Slider.h"
#include "engine/scene/scene.h"
#include "engine/sheet/image_sheet.h"

namespace Scenes::Puzzle::main_menu {

constexpr const char* kName = "Scenes.Puzzle.main-menu";
constexpr const char* kPlayScene = "Scenes.Puzzle.scene-puzzle-pieces";
constexpr const char* kSettingsScene = "Scenes.Puzzle.scene-settings";
constexpr const char* kSpinScene = "Scenes.SpinWheel.daily_spin";
constexpr const char* kMoreAppsScene = "Scenes.scene-more-apps";
constexpr const char* kSettingsPicture = "Assets/settings.png";
constexpr const char* kSpinPicture = "Scenes/SpinWheel/Images/btn-home-spin.png";

constexpr int kTilesPerPage = 10, kColumns = 5, kRows = 2;
constexpr float kTileSize = 118, kTileGap = 10, kThumbScale = 0.8f;
constexpr float kTapLimit = 5;  // movement on either axis from which a touch on a tile is no tap
constexpr float kBannerW = 512, kBannerH = 250;
constexpr float kSettingsSize = 55, kSettingsX = 75, kSettingsBottom = 5;
constexpr float kSpinW = 131, kSpinH = 65, kSpinRight = 20, kSpinBottom = 10;
constexpr float kSpinDimming = 0.85f;

// The page (1-based) and the tile's origin on it for a 1-based position.
struct TilePlace {
  int page;
  float x, y;
};
TilePlace tilePlace(int position);

class MainMenuScene : public engine::Scene {
 public:
  const Classes::SliderPtr& slider() const { return slider_; }
  // Page contents in page order (the ad page last, when there is one).
  const std::vector<engine::GroupPtr>& pages() const { return pages_; }
  // Every tile, in list order.
  const std::vector<engine::GroupPtr>& tiles() const { return tiles_; }
  const engine::GroupPtr& adPage() const { return adPage_; }
  const engine::DisplayObjectPtr& adBanner() const { return adBanner_; }
  const std::string& adApk() const { return adApk_; }
  const Classes::ButtonPtr& homeButton() const { return home_; }
  const Classes::ButtonPtr& moreAppsButton() const { return moreApps_; }
  const engine::DisplayObjectPtr& settingsButton() const { return settings_; }
  const engine::DisplayObjectPtr& spinButton() const { return spin_; }
  // What the latest page change asked of the ad facade: true after hideAd (ad page), false after
  // showAds (a puzzle page) and before any change.
  bool adsHidden() const { return adsHidden_; }

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;
  void hide(engine::ScenePhase phase) override;
  void destroy() override;

 private:
  engine::GroupPtr makeTile(const engine::ImageSheetPtr& sheet, const std::string& id, int position);
  void makeButtons();
  void onSlideJump(int page);

  engine::GroupPtr backdrop_;
  Classes::SliderPtr slider_;
  std::vector<engine::GroupPtr> pages_, tiles_;
  std::vector<engine::ListenerId> tileTaps_;
  engine::GroupPtr adPage_;
  engine::DisplayObjectPtr adBanner_;
  std::string adApk_;
  Classes::ButtonPtr home_, moreApps_;
  engine::DisplayObjectPtr settings_, spin_;
  bool adsHidden_ = false;
};

void registerScene();

}  // namespace Scenes::Puzzle::main_menu
