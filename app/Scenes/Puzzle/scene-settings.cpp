/*
 * Builds a scene around a difficulty panel and gives its close button and the back key one shared
 * way out, goBack. The scene manager calls create to fill the view and then show; once the scene
 * is fully in, show clears away the other scenes and claims the back key. The target is looked up
 * at the moment of leaving, so it must still be set in the Director then.
 */
#include "Scenes/Puzzle/scene-settings.h"

#include <string>

#include "Classes/Background.h"
#include "Classes/Button.h"
#include "Classes/Util/Director.h"
#include "common/comp_backbutton.h"
#include "common/comp_tint_button.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"
#include "common/comp_sound-control.h"

namespace Scenes::Puzzle::scene_settings {

void goBack() {
  if (auto& director = G().Director) {
    // A copy: the change itself rewrites previousScene.
    const std::string target = director->previousScene;
    director->animateBottomTo(target);
  }
}

void SettingsScene::create(const engine::Record&) {
  auto& content = engine::Runtime::current()->content();
  const float W = content.visibleWidth();
  const float scale = static_cast<float>(G().globalScale);

  view()->insert(Classes::Background::construct());
  panel_ = view()->insert(comp_diff_settings::construct());

  const float w = kCloseW * scale, h = kCloseH * scale;
  close_ = view()->insert(common::comp_tint_button::picture(kClosePicture, w, h));
  // The position is the button's top-left corner, so half its size is taken off: at globalScale 1
  // that gives (W - 60, 20.5).
  close_->setPosition(W - kCloseInset - w / 2, kCloseInset - h / 2);
  close_->addTouchListener([](const engine::TouchEvent& e) {
    if (e.phase == "ended") {
      common::playSoundKey("button");
      goBack();
    }
    return true;
  });
}

void SettingsScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase != engine::ScenePhase::Did) return;
  manager().removeHidden();
  if (auto& bb = G().backbutton) {
    // Emptying the stack first leaves goBack as its sole handler.
    bb->reset();
    bb->push(goBack);
  }
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<SettingsScene>(kName);
}

}  // namespace Scenes::Puzzle::scene_settings
