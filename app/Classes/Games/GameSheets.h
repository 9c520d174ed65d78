#pragma once
// The two picture sheets the game effects and the learning games draw from: the particle sheet
// "Assets/Cars/Games/Fx/FX" and the learning games' sheet "Assets/Cars/Games/Education/
// Education". Each is shared while something draws from it and opened again when asked for after
// the last user is gone, so the home screen holds neither once the games are left. The slots are
// a service of the runtime (a fresh runtime, as in each test, opens its own). A sheet whose files
// are missing is asked for once.
#include "engine/core/runtime.h"
#include "engine/sheet/image_sheet.h"

namespace Classes::Games {

class GameSheets {
 public:
  static constexpr const char* kFx = "Assets/Cars/Games/Fx/FX.json";
  static constexpr const char* kEducation = "Assets/Cars/Games/Education/Education.json";

  explicit GameSheets(engine::Runtime&) {}

  // The current runtime's sheets; null (logged by the loader) when the files are missing.
  static engine::ImageSheetPtr fx() { return open(get().fx_, kFx); }
  static engine::ImageSheetPtr education() { return open(get().education_, kEducation); }

 private:
  struct Slot {
    std::weak_ptr<engine::ImageSheet> sheet;
    bool missing = false;
  };
  static GameSheets& get() { return engine::Runtime::current()->service<GameSheets>(); }
  static engine::ImageSheetPtr open(Slot& s, const char* path) {
    if (auto sheet = s.sheet.lock()) return sheet;
    if (s.missing) return nullptr;
    auto sheet = engine::ImageSheet::load(path);
    s.missing = !sheet;
    s.sheet = sheet;
    return sheet;
  }
  Slot fx_, education_;
};

}  // namespace Classes::Games
