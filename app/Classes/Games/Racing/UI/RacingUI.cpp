/*
 * Joins the two selectors into one group, fits it to the screen, and turns a chosen level into a
 * single event that also names the car. The steps depend on their order: place side by side,
 * measure, scale, then centre.
 */
#include "Classes/Games/Racing/UI/RacingUI.h"

#include "engine/core/runtime.h"

namespace Classes::Games::Racing::UI {

std::shared_ptr<RacingUI> RacingUI::construct(const std::string& carName) {
  auto self = std::make_shared<RacingUI>();
  self->carSelect = self->insert(CarSelect::construct(carName));
  self->levelSelect = self->insert(LevelSelect::construct());
  self->levelSelect->setX(self->carSelect->x() + self->carSelect->width() + kGap);

  engine::Runtime& rt = *engine::Runtime::current();
  const float height = self->height();
  if (height > 0) {
    // A group 280 high in content 400 high would get scale 1, since 0.7 × 400 = 280.
    const float scale = kHeightShare * rt.content().height() / height;
    self->setScale(scale, scale);
  }
  // Measured after scaling. Subtracting the box's minimum allows for bounds that do not start at
  // the group's origin.
  const auto box = self->contentBounds();
  self->setPosition(self->x() + (rt.content().visibleWidth() - box.width()) / 2 - box.xMin,
                    self->y() + (rt.content().visibleHeight() - box.height()) / 2 - box.yMin);

  std::weak_ptr<RacingUI> weak = self;
  self->levelSelect->addEventListener(LevelSelect::kLevelSelected, [weak](const engine::Record& e) {
    auto s = weak.lock();
    if (!s || s->isRemoved()) return false;
    // The car is read when the level is chosen, so later carousel moves count; a missing index
    // becomes level 1.
    s->dispatchEvent({{"name", kSelectionFinish}, {"level", e.value("index", 1)}, {"car", s->carSelect->getSelectedCar()}});
    return true;
  });
  return self;
}

}  // namespace Classes::Games::Racing::UI
