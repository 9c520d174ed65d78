#pragma once
// "Scenes.scene-more-apps": the maker's other apps as large banners, one a page on the slide view
// (common/comp_slideView_info.h) with page dots and previous and next buttons. A tap on a banner
// logs "App Link Open " + its package id and opens the store page of that app.
//
// Each visit counts one in the preference more_apps_count. From the fourth visit ever, the first
// visit of each run shuffles the theme's banner list itself (app_banners) and remembers that for
// the rest of the run (has_shuffled), so later visits of the run show the same order.
//
// Touches:
//   - a banner never holds the touch (the slide view beneath drags the pages with it); a touch
//     that went down on it and lifts over it less than 10 units sideways from where it went down
//     is a tap;
//   - the back button is a hand-drawn button (common/comp_tint_button.h): a lift less than 15
//     units sideways plays "button", pops the back-key handler and slides down to the scene it
//     came from (Director.previousScene).
// Entering frees every other scene, pushes the going-back handler (silent; the stack below is
// kept), logs "More Apps Show" and hides the banner advertisement (which does nothing).
#include <memory>
#include <string>
#include <vector>

#include "common/comp_slideView_info.h"
#include "engine/scene/scene.h"

namespace engine {
class Runtime;
}

namespace Scenes::scene_more_apps {

constexpr const char* kName = "Scenes.scene-more-apps";
constexpr float kBannerW = 614.4f, kBannerH = 300;
constexpr float kTapLimit = 10;       // sideways distance from which a banner touch is no tap
constexpr int kShuffleAfterVisits = 3;

// What the scene keeps for the rest of the run: whether the banners were shuffled. A service of
// the runtime, so it ends with the run.
struct MoreAppsMemory {
  explicit MoreAppsMemory(engine::Runtime&) {}
  bool has_shuffled = false;
};
MoreAppsMemory& memory();

// The navigator's slide down to the scene this one was opened from.
void goBack();

class MoreAppsScene : public engine::Scene {
 public:
  const common::comp_slideView_info::SlideViewPtr& slideView() const { return slides_; }
  // The banner pictures in page order; each carries its package id in data()["apk"].
  const std::vector<engine::DisplayObjectPtr>& banners() const { return banners_; }
  const engine::DisplayObjectPtr& backButton() const { return back_; }

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;

 private:
  engine::GroupPtr makePage(const engine::Record& banner, float W, float H);

  common::comp_slideView_info::SlideViewPtr slides_;
  std::vector<engine::DisplayObjectPtr> banners_;
  engine::DisplayObjectPtr back_;
};

void registerScene();

}  // namespace Scenes::scene_more_apps
