#pragma once
// "Scenes.Puzzle.scene-settings": the difficulty scene, opened by the puzzle menu's settings
// button. The shared backdrop, the difficulty panel (comp_diff_settings.h) and a close button,
// the picture "Assets/Interface/close.png" at 40 × 39 times globalScale, centred at
// (visible width − 40, 40). A touch that ends on the close button plays "button" and slides down
// to the scene this one was opened from (Director.previousScene); it reads no parameters and
// passes none, so the puzzle menu comes back on its first page.
//
// Built on every visit. Entering frees every other scene, empties the back-key stack and pushes
// one handler that slides down to Director.previousScene as it stands when the key is pressed.
#include "comp_diff_settings.h"
#include "engine/scene/scene.h"

namespace Scenes::Puzzle::scene_settings {

constexpr const char* kName = "Scenes.Puzzle.scene-settings";
constexpr const char* kClosePicture = "Assets/Interface/close.png";
constexpr float kCloseW = 40, kCloseH = 39;  // times globalScale
constexpr float kCloseInset = 40;           // the close button's centre from the top-right corner

class SettingsScene : public engine::Scene {
 public:
  const comp_diff_settings::PanelPtr& panel() const { return panel_; }
  const engine::DisplayObjectPtr& closeButton() const { return close_; }

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;

 private:
  comp_diff_settings::PanelPtr panel_;
  engine::DisplayObjectPtr close_;
};

// Slides down to Director.previousScene.
void goBack();

void registerScene();

}  // namespace Scenes::Puzzle::scene_settings
