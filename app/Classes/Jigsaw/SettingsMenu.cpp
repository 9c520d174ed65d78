/*
 * Shows a corner settings button and, on request, unfolds a RadialMenu around it, reporting each
 * choice as a kSelected event with an action. SettingsMenu supplies the pictures, angles and
 * listeners; RadialMenu, which holds this group only weakly, does the movement and keeps the out
 * and busy state that touches here are checked against. Unfolding starts from showMenu(), not from
 * a touch on the settings button.
 */
#include "Classes/Jigsaw/SettingsMenu.h"

#include <cmath>
#include <numbers>

#include "common/comp_sound-control.h"
#include "common/picture_or_blank.h"
#include "engine/core/runtime.h"

namespace Classes::Jigsaw {

const std::vector<SettingsMenu::Item>& SettingsMenu::items() {
  static const std::vector<Item> list{{"info", kInfoPicture}, {"music", kMusicPicture}};
  return list;
}

// A quarter turn is divided by n, not n − 1, so the last button stops one step short of its end.
// With n = 2 the step is about 0.785: button 0 is at −2.9 and button 1 at about −2.115, both up
// and to the left of the centre.
double SettingsMenu::angle(size_t k, size_t n) {
  return kFirstAngle + static_cast<double>(k) * (std::numbers::pi / 2 / static_cast<double>(n));
}

std::shared_ptr<SettingsMenu> SettingsMenu::construct() {
  auto m = std::make_shared<SettingsMenu>();
  // Both steps need the shared pointer to exist: the menu stores its owner weakly and init() calls
  // shared_from_this().
  m->menu_ = RadialMenu::create(m);
  m->init();
  return m;
}

void SettingsMenu::init() {
  auto* rt = engine::Runtime::current();
  if (!rt || settingsMenuButton) return;
  const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
  settingsMenuButton = insert(common::pictureOrBlank(kSettingsPicture, kButton, kButton));
  settingsMenuButton->setAnchor(1, 1);
  settingsMenuButton->setPosition(W - kMargin, H - kMargin);
  std::weak_ptr<SettingsMenu> weak = std::static_pointer_cast<SettingsMenu>(shared_from_this());
  onTouchEnd(settingsMenuButton, [weak] {
    auto self = weak.lock();
    if (!self || self->isRemoved()) return;
    // While the menu moves, the button waits with the rest of it.
    if (self->menu_->isOut() && !self->menu_->isReady()) return;
    common::playSoundKey(kClick);
    self->dispatchEvent(engine::Record{{"name", kSelected}, {"action", "settings"}});
    if (self->menu_->isOut()) self->menu_->close(RadialMenu::Cause::Touch);
  });
}

void SettingsMenu::showMenu() {
  if (!settingsMenuButton || menu_->isOut()) return;
  // The button is anchored at its bottom-right corner, so its centre is taken from its bounds;
  // these are in content units, while open() wants the owner's.
  const auto b = settingsMenuButton->contentBounds();
  const engine::Point centre = contentToLocal({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2});
  std::weak_ptr<SettingsMenu> weak = std::static_pointer_cast<SettingsMenu>(shared_from_this());
  std::vector<engine::DisplayObjectPtr> buttons;
  std::vector<double> angles;
  for (size_t k = 0; k < items().size(); ++k) {
    const auto& item = items()[k];
    auto button = common::pictureOrBlank(item.picture, kButton, kButton);
    button->setAnchor(0.5f, 0.5f);
    onTouchEnd(button, [weak, action = item.action] {
      if (auto self = weak.lock(); self && !self->isRemoved() && self->menu_->isReady()) self->select(action);
    });
    buttons.push_back(button);
    angles.push_back(angle(k, items().size()));
  }
  menu_->open({centre, kCirclePicture, kCircle, kRadius}, std::move(buttons), angles, [weak] {
    if (auto self = weak.lock()) self->menu_->close(RadialMenu::Cause::BackKey);
  });
  settingsMenuButton->toFront();
}

void SettingsMenu::hideMenu() { menu_->close(RadialMenu::Cause::Owner); }

void SettingsMenu::select(const std::string& action) {
  dispatchEvent(engine::Record{{"name", kSelected}, {"action", action}});
  menu_->close(RadialMenu::Cause::Touch);
}


}  // namespace Classes::Jigsaw
