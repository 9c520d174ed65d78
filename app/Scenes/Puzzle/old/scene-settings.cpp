/*
 * Builds the earlier difficulty scene and sends both ways out, the close button and the back key,
 * through one close(). The key listening begun in create() ends in hide().
 */
#include "Scenes/Puzzle/old/scene-settings.h"

#include "Scenes/Puzzle/old/earlier.h"
#include "common/comp_ads.h"
#include "common/picture_or_blank.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"

namespace Scenes::Puzzle::old::scene_settings {

void EarlierSettingsScene::create(const engine::Record&) {
  auto& content = engine::Runtime::current()->content();
  view()->insert(old::backdrop());
  panel_ = view()->insert(comp_diff_settings::construct());
  close_ = view()->insert(common::pictureOrBlank(kClosePicture, kCloseW, kCloseH));
  close_->setPosition(content.width() - kCloseInsetX, kCloseY);
  // Leaves on the first contact, and takes the other phases of the touch as well by returning
  // true.
  close_->addTouchListener([this](const engine::TouchEvent& e) {
    if (e.phase == "began") close();
    return true;
  });
  keys_ = listenToBackKey([this] { close(); });
}

void EarlierSettingsScene::close() {
  leave("scene-main-menu", engine::Record::object(), "slideDown");
}

void EarlierSettingsScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase != engine::ScenePhase::Did) return;
  if (auto& ads = G().ads) ads->hideAd();
  manager().removeHidden();
}

void EarlierSettingsScene::hide(engine::ScenePhase phase) {
  // The keys are let go as the leaving begins, so another back key cannot call close() again
  // during the slide.
  if (phase == engine::ScenePhase::Will) stopListening(keys_);
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<EarlierSettingsScene>(kName);
}

}  // namespace Scenes::Puzzle::old::scene_settings
