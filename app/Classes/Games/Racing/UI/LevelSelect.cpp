/*
 * Builds the level grid in one pass: the background, then a group holding one touchable group per
 * level, which is centred once the loop is done. A finished touch on a button becomes a sound and
 * an event carrying that button's level number. No chosen level is stored here, so a listener has
 * to act on the event.
 */
#include "Classes/Games/Racing/UI/LevelSelect.h"

#include <string>

#include "Classes/Games/Racing/UI/CarSelect.h"
#include "common/comp_sound-control.h"

namespace Classes::Games::Racing::UI {

std::shared_ptr<LevelSelect> LevelSelect::construct() {
  auto self = std::make_shared<LevelSelect>();
  // A picture that cannot be created is left out; the grid is still placed by the panel's
  // constants.
  if ((self->panel = engine::Image::create(std::string(kFolder) + "Level-Select-Panel.png", kPanelWidth, kPanelHeight))) {
    self->panel->setAnchor(0, 0);
    self->insert(self->panel);
  }
  self->grid = self->insert(engine::Group::create());
  // The listeners live inside this object, so a shared pointer in them would keep it alive for
  // good.
  std::weak_ptr<LevelSelect> weak = self;
  for (int level = 1; level <= kLevels; ++level) {
    LevelButton b{self->grid->insert(engine::Group::create()), nullptr, nullptr};
    // Level 6 has column 5 % 3 = 2 and row 5 / 3 = 1, which puts it at (146.9, 73).
    b.group->setPosition(static_cast<float>((level - 1) % kColumns) * (kNodeWidth + kSpacing),
                         static_cast<float>((level - 1) / kColumns) * (kNodeHeight + kSpacing));
    if ((b.node = engine::Image::create(std::string(kFolder) + "Stage-Node-Passed.png", kNodeWidth, kNodeHeight))) {
      b.node->setAnchor(0, 0);
      b.group->insert(b.node);
    }
    b.number = Classes::Text::renderWithStyle(
        std::to_string(level), 55, {.font = "DoctorSoosBold.ttf", .ax = 0.5f, .ay = 0.5f, .shadow = false, .color = "ffffff"});
    b.number->setPosition(kNodeWidth / 2, kNodeHeight / 2 + 5);
    b.group->insert(b.number);
    b.group->addTouchListener([weak, level](const engine::TouchEvent& e) {
      if (e.phase != "ended") return false;
      if (auto s = weak.lock(); s && !s->isRemoved()) {
        common::playSoundKey("button");
        s->dispatchEvent({{"name", kLevelSelected}, {"index", level}});
      }
      return true;
    });
    self->buttons.push_back(b);
  }
  // The grid's own size (its buttons' boxes), not its bounds: a number's text may overhang.
  const float gridWidth = kColumns * kNodeWidth + (kColumns - 1) * kSpacing;
  // Rounds up, so a partly filled last row counts: 9 levels give 3 rows, 10 would give 4.
  const int rows = (kLevels + kColumns - 1) / kColumns;
  const float gridHeight = static_cast<float>(rows) * kNodeHeight + static_cast<float>(rows - 1) * kSpacing;
  self->grid->setPosition((kPanelWidth - gridWidth) / 2, (kPanelHeight - gridHeight) / 2);
  return self;
}

}  // namespace Classes::Games::Racing::UI
