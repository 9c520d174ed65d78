#pragma once
// Classes.Games.Racing.UI.LevelSelect: a grid of nine level buttons on a panel (nothing opens
// it: every race starts with the saved level).
//
// The panel's top-left corner is at the group's (0, 0); the buttons, three a row, spaced by their
// own size plus 10, are centred on it as a grid, each with its white number centred 5 below the
// button's centre. A touch ending on a button plays "button" and dispatches onLevelSelected
// {index: the level number}.
#include <memory>
#include <vector>

#include "Classes/Text.h"
#include "engine/display/group.h"
#include "engine/display/image.h"

namespace Classes::Games::Racing::UI {

class LevelSelect : public engine::Group {
 public:
  static constexpr const char* kLevelSelected = "onLevelSelected";
  static constexpr int kLevels = 9, kColumns = 3;
  static constexpr float kPanelWidth = 236.5f, kPanelHeight = 261.5f;
  static constexpr float kNodeWidth = 63.45f, kNodeHeight = 63, kSpacing = 10;

  static std::shared_ptr<LevelSelect> construct();

  struct LevelButton {
    engine::GroupPtr group;
    engine::ImagePtr node;
    Classes::TextPtr number;
  };
  engine::ImagePtr panel;
  engine::GroupPtr grid;
  std::vector<LevelButton> buttons;  // level i at i - 1
};

using LevelSelectPtr = std::shared_ptr<LevelSelect>;

}  // namespace Classes::Games::Racing::UI
