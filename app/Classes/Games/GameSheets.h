#pragma once
// The two picture sheets the game effects and the learning games draw from: the particle sheet
// "Assets/Cars/Games/Fx/FX" and the learning games' sheet "Assets/Cars/Games/Education/
// Education". Each is opened the first time a module asks for it and then kept for the rest of
// the run, as a service of the runtime (so a fresh runtime, as in each test, opens its own and
// no sheet outlives the renderer its texture belongs to).
#include "engine/core/runtime.h"
#include "engine/sheet/image_sheet.h"

namespace Classes::Games {

class GameSheets {
 public:
  static constexpr const char* kFx = "Assets/Cars/Games/Fx/FX.json";
  static constexpr const char* kEducation = "Assets/Cars/Games/Education/Education.json";

  explicit GameSheets(engine::Runtime&) {}

  // The current runtime's sheets; null (logged by the loader) when the files are missing.
  static const engine::ImageSheetPtr& fx() { return open(get().fx_, kFx); }
  static const engine::ImageSheetPtr& education() { return open(get().education_, kEducation); }

 private:
  struct Slot {
    engine::ImageSheetPtr sheet;
    bool tried = false;
  };
  static GameSheets& get() { return engine::Runtime::current()->service<GameSheets>(); }
  static const engine::ImageSheetPtr& open(Slot& s, const char* path) {
    if (!s.tried) {
      s.tried = true;
      s.sheet = engine::ImageSheet::load(path);
    }
    return s.sheet;
  }
  Slot fx_, education_;
};

}  // namespace Classes::Games
