/*
 * Carries the player from one jigsaw picture to the next. Once the scene is fully shown it frees
 * the hidden scenes, settles which picture comes next and fades straight on to the jigsaw scene
 * with that picture's position and data.
 */
#include "Scenes/Jigsaw/transition-helper.h"

#include "Classes/Background.h"
#include "Classes/Util/Director.h"
#include "Scenes/Jigsaw/jigsaw.h"
#include "Scenes/transition-helper.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"

namespace Scenes::Jigsaw::transition_helper {

namespace {

class JigsawTransitionScene : public engine::Scene {
  void create(const engine::Record&) override { view()->insert(Classes::Background::construct()); }

  void show(engine::ScenePhase phase, const engine::Record& params) override {
    if (phase != engine::ScenePhase::Did) return;
    manager().removeHidden();
    engine::Record next{{"selected_object_index", 1}, {"selected_object_data", jigsaw::jigsawEntry(1)}};
    if (params.is_object() && params.contains("selected_object_index")) {
      // Position and data are replaced together. If the position comes without data, an empty
      // record is sent, so the first picture's data is never paired with another position.
      next["selected_object_index"] = params["selected_object_index"];
      next["selected_object_data"] = params.value("selected_object_data", engine::Record());
    }
    if (auto& director = G().Director) director->animateFadeTo(jigsaw::kName, next);
    Scenes::ignoreBackKey();
  }
};

}  // namespace

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<JigsawTransitionScene>(kName);
}

}  // namespace Scenes::Jigsaw::transition_helper
