/*
 * The record given to show serves twice: nextSceneOf reads the target from it, and the director
 * then receives the whole record for that scene. The advertising transition ends by jumping to
 * this scene and shares ignoreBackKey.
 */
#include "Scenes/transition-helper.h"

#include "Classes/Background.h"
#include "Classes/Util/Director.h"
#include "common/comp_backbutton.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"

namespace Scenes {

void ignoreBackKey() {
  if (auto& bb = G().backbutton) bb->push(ignoreBackKey);
}

std::string nextSceneOf(const engine::Record& params) {
  // Tested first because find is meant for objects. A next_scene that is missing, empty or not a
  // string, such as 5, gives the landing scene.
  if (params.is_object()) {
    const auto it = params.find("next_scene");
    if (it != params.end() && it->is_string() && !it->get<std::string>().empty()) return it->get<std::string>();
  }
  return "Scenes.landing";
}

namespace transition_helper {
namespace {

class TransitionScene : public engine::Scene {
  void create(const engine::Record&) override {
    view()->insert(Classes::Background::construct());
  }

  void show(engine::ScenePhase phase, const engine::Record& params) override {
    if (phase != engine::ScenePhase::Did) return;
    manager().removeHidden();
    if (auto& director = G().Director) director->animateFadeTo(nextSceneOf(params), params);
    ignoreBackKey();
  }
};

}  // namespace

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<TransitionScene>(kName);
}

}  // namespace transition_helper
}  // namespace Scenes
