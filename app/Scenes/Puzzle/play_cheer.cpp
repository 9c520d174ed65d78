#include "Scenes/Puzzle/play_cheer.h"

#include <string>

#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "globals.h"

namespace Scenes::Puzzle {

void play_cheer() {
  auto& sounds = G().sound_controls;
  auto* rt = engine::Runtime::current();
  if (!sounds || !rt) return;
  const auto names = get_random_cheer();
  if (!names || names->empty()) {
    sounds->play_effect("aplause");
    return;
  }
  const std::string& name = (*names)[static_cast<size_t>(rt->random().range(0, static_cast<int>(names->size()) - 1))];
  const std::string file = G().language + "/cheer/" + name + ".mp3";
  const std::string shipped = "Assets/" + G().current_teheme + "/sounds/Speech/" + file;
  const bool isShipped = rt->service<engine::FileAreas>().exists(engine::Area::Resources, shipped);
  sounds->prepare_effect({{"cheer", isShipped ? shipped : file}});
  sounds->play_effectseq({"cheer", "aplause"});
}

}  // namespace Scenes::Puzzle
