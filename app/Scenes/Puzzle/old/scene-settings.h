#pragma once
// "Scenes.Puzzle.old.scene-settings": the earlier difficulty scene. Bottom to top: the backdrop
// (earlier.h), the difficulty panel (comp_diff_settings.h: the same boxes, event and saved
// `dificulty`) and the close button, "Assets/interface/close.png" at 33 × 34 centred at
// (content width − 30, 25). It reads no parameters.
//
// Any touch on the close button, from its first contact, slides down (400 ms) to the puzzle menu.
// The scene listens to the keys itself from its building until it is left, not through the
// back-key stack: a back key going down sets `downPress` and is taken, its release while that is
// set is taken and leaves like the close button; every other key (the volume keys) passes on.
// Entering hides the banner and frees every other scene.
#include "comp_diff_settings.h"
#include "engine/display/image.h"
#include "engine/scene/scene.h"

namespace Scenes::Puzzle::old::scene_settings {

constexpr const char* kName = "Scenes.Puzzle.old.scene-settings";
constexpr const char* kClosePicture = "Assets/interface/close.png";
constexpr float kCloseW = 33, kCloseH = 34, kCloseInsetX = 30, kCloseY = 25;

class EarlierSettingsScene : public engine::Scene {
 public:
  const comp_diff_settings::PanelPtr& panel() const { return panel_; }
  const engine::ImagePtr& closeButton() const { return close_; }

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;
  void hide(engine::ScenePhase phase) override;

 private:
  void close();

  comp_diff_settings::PanelPtr panel_;
  engine::ImagePtr close_;
  engine::ListenerId keys_ = 0;
};

void registerScene();

}  // namespace Scenes::Puzzle::old::scene_settings
