#pragma once
// "Scenes.Shadow.main-menu": where the child picks a shadow slide. One page per slide, scaled
// globalScale + 0.2: the slide built with its silhouettes shown, shrunk to 282.09 × 211.57 at
// (6, 5) behind the 297 × 223 green frame, the page clipped by "thumb-clip" at 0.57 centred on
// the frame. Then the house-ad page when house ads are due, the page carousel (neighbours
// peeking), the home button and the more-apps button.
//
// A touch that lifts less than 20 units sideways from where it came down on a page plays
// "button", logs "Shadow Slide Selected i" and slides down to the slide; a larger move is a
// swipe for the carousel. Parameter slide_index (1..N) opens the carousel on that page at once.
// Entered: every other scene freed, the back-key stack emptied, one handler that slides down
// home. Left: the carousel is cleaned. Destroyed: the pages' contents go.
#include <memory>
#include <string>
#include <vector>

#include "Classes/Button.h"
#include "Classes/Slider.h"
#include "engine/scene/scene.h"

namespace Scenes::Shadow::main_menu {

constexpr const char* kName = "Scenes.Shadow.main-menu";
constexpr const char* kMoreAppsScene = "Scenes.scene-more-apps";
constexpr const char* kClip = "Assets/jigsaw/Common/thumb-clip.png";
constexpr const char* kFrame = "Assets/Interface/slider-big-green.png";
constexpr float kFrameW = 297, kFrameH = 223;
constexpr float kThumbW = 282.09366391184574f, kThumbH = 211.5702479338843f;
constexpr float kTapLimit = 20;
constexpr float kBannerW = 460.8f, kBannerH = 225;

class MainMenuScene : public engine::Scene {
 public:
  const Classes::SliderPtr& slider() const { return slider_; }
  const std::vector<engine::GroupPtr>& pages() const { return pages_; }
  const engine::GroupPtr& adPage() const { return adPage_; }
  const Classes::ButtonPtr& homeButton() const { return home_; }
  const Classes::ButtonPtr& moreAppsButton() const { return moreApps_; }

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;
  void hide(engine::ScenePhase phase) override;
  void destroy() override;

 private:
  engine::GroupPtr makePage(int index);

  Classes::SliderPtr slider_;
  std::vector<engine::GroupPtr> pages_;
  engine::GroupPtr adPage_;
  Classes::ButtonPtr home_, moreApps_;
};

void registerScene();

}  // namespace Scenes::Shadow::main_menu
