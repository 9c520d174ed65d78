#pragma once
// Classes.Games.Racing.UI.RacingUI: the car carousel and the level grid side by side (the grid
// 20 right of the carousel), scaled together to 70 % of the content area's height and centred on
// the screen. Choosing a level dispatches onSelectionFinish {level, car: the car on show}.
// Nothing opens it: every race starts with the saved car and level.
#include <memory>
#include <string>

#include "Classes/Games/Racing/UI/CarSelect.h"
#include "Classes/Games/Racing/UI/LevelSelect.h"
#include "engine/display/group.h"

namespace Classes::Games::Racing::UI {

class RacingUI : public engine::Group {
 public:
  static constexpr const char* kSelectionFinish = "onSelectionFinish";
  static constexpr float kGap = 20, kHeightShare = 0.7f;

  static std::shared_ptr<RacingUI> construct(const std::string& carName);

  CarSelectPtr carSelect;
  LevelSelectPtr levelSelect;
};

using RacingUIPtr = std::shared_ptr<RacingUI>;

}  // namespace Classes::Games::Racing::UI
