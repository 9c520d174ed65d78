#pragma once
// "Scenes.Jigsaw.main-menu": where the child picks the jigsaw picture. The pictures of
// themeConf.jigsaw as thumbnails, four to a page on the page carousel, then a house-ad page when
// house ads are due; the home button, the more-apps button and the settings button that opens
// the options panel (Classes/Jigsaw/Settings.h) above the menu.
//
// Thumbnail: a group scaled by globalScale × 0.9 holding, clipped by the mask
// "Assets/jigsaw/Common/thumb-clip.png" (centred on the frame, at 0.57), the picture
// "Assets/<theme>/Jigsaw/Thumbs/<name>.png" 166.4 × 124.8 at (4, 4) under the frame
// "Assets/Interface/slider-big-white.png" 175.23 × 131.57 at (0, 0). Entry i stands on page
// ceil(i / 4) at (0, 0), (216, 0), (0, 157.5) or (216, 157.5). A touch that ends less than 20
// units sideways from where it began on the thumbnail (up and down do not count) plays
// "button", logs "Jigsaw <name> Selected" and slides down to the jigsaw with
// selected_object_index and selected_object_data; the touch is not taken, so a swipe still
// turns the page. A cancelled touch forgets nothing.
//
// Parameter selected_object_index (a whole number): the carousel opens at once on its page.
// Entered: every other scene freed, the back-key stack emptied and one handler pushed that slides
// down home. Left: the thumbnails stop taking touches, the carousel is cleaned. Built anew on
// every entry, so the ad page and its banner are decided each time.
#include <memory>
#include <string>
#include <vector>

#include "Classes/Button.h"
#include "Classes/Jigsaw/Settings.h"
#include "Classes/Slider.h"
#include "engine/scene/scene.h"

namespace Scenes::Jigsaw::main_menu {

constexpr const char* kName = "Scenes.Jigsaw.main-menu";
constexpr const char* kMoreAppsScene = "Scenes.scene-more-apps";
constexpr const char* kSettingsPicture = "Assets/Interface/settings.png";
constexpr const char* kClip = "Assets/jigsaw/Common/thumb-clip.png";
constexpr const char* kFrame = "Assets/Interface/slider-big-white.png";
constexpr int kPerPage = 4;
constexpr float kTapLimit = 20;
constexpr float kBannerW = 460.8f, kBannerH = 225;

// The page (from 1) and the thumbnail's place on it for a position (from 1).
struct ThumbPlace {
  int page;
  float x, y;
};
ThumbPlace thumbPlace(int position);

class MainMenuScene : public engine::Scene {
 public:
  const Classes::SliderPtr& slider() const { return slider_; }
  const std::vector<engine::GroupPtr>& pages() const { return pages_; }
  const std::vector<engine::GroupPtr>& thumbnails() const { return thumbs_; }
  const engine::GroupPtr& adPage() const { return adPage_; }
  const engine::DisplayObjectPtr& adBanner() const { return adBanner_; }
  const std::string& adApk() const { return adApk_; }
  const Classes::ButtonPtr& homeButton() const { return home_; }
  const Classes::ButtonPtr& moreAppsButton() const { return moreApps_; }
  const engine::DisplayObjectPtr& settingsButton() const { return settings_; }
  // The options panel while it is open.
  const Classes::Jigsaw::SettingsPtr& panel() const { return panel_; }

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;
  void hide(engine::ScenePhase phase) override;
  void destroy() override;

 private:
  engine::GroupPtr makeThumbnail(const engine::Record& entry, int position);
  void makeButtons();
  void openPanel();

  engine::GroupPtr backdrop_;
  Classes::SliderPtr slider_;
  std::vector<engine::GroupPtr> pages_, thumbs_;
  std::vector<engine::ListenerId> thumbTouches_;
  engine::GroupPtr adPage_;
  engine::DisplayObjectPtr adBanner_;
  std::string adApk_;
  Classes::ButtonPtr home_, moreApps_;
  engine::DisplayObjectPtr settings_;
  Classes::Jigsaw::SettingsPtr panel_;
};

void registerScene();

}  // namespace Scenes::Jigsaw::main_menu
