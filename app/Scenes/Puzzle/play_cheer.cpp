/*
 * Draws one cheer name, works out where its recording lies, binds that path to the key "cheer" and
 * plays it before the applause.
 */
#include "Scenes/Puzzle/play_cheer.h"

#include <string>

#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "globals.h"

namespace Scenes::Puzzle {

void play_cheer(CheerFile form, bool applauseAlone) {
  auto& sounds = G().sound_controls;
  auto* rt = engine::Runtime::current();
  if (!sounds || !rt) return;
  const auto names = get_random_cheer();
  if (!names || names->empty()) {
    if (applauseAlone) sounds->play_effect("aplause");
    return;
  }
  // Both ends of the range can be drawn, hence the minus 1: five names give 0 to 4. The empty list
  // has already returned above.
  const std::string& name = (*names)[static_cast<size_t>(rt->random().range(0, static_cast<int>(names->size()) - 1))];
  const std::string file = G().language + "/cheer/" + name + ".mp3";
  const std::string shipped = "Assets/" + G().current_teheme + "/sounds/Speech/" + file;
  std::string bound;
  if (form == CheerFile::ByLangDir)
    bound = G().lang_dir == engine::Area::Resources ? shipped : G().lang_path + "/cheer/" + name + ".mp3";
  else
    bound = rt->service<engine::FileAreas>().exists(engine::Area::Resources, shipped) ? shipped : file;
  // The binding comes first because the sequence names its sounds by key.
  sounds->prepare_effect({{"cheer", bound}});
  sounds->play_effectseq({"cheer", "aplause"});
}

}  // namespace Scenes::Puzzle
