/*
 * Supplies the shared parts of the game dialogs: a dimmed backdrop that blocks input, a panel with
 * a title, and buttons that report to their dialog. A dialog calls buildPanel first, adds its own
 * content to the panel, and calls placePanel last, since placement measures the filled panel.
 * Buttons are then animated by pairing hideForRise with rise.
 */
#include "Classes/Games/GameDialogs.h"

#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/render/effects.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace Classes::Games {

bool GameDialog::buildPanel(const std::string& picture, const std::string& titleFrame) {
  // shared_from_this needs an owning shared_ptr, so this cannot be called from a constructor.
  auto self = std::static_pointer_cast<engine::Group>(shared_from_this());
  setAlpha(0);  // invisible until show()
  sheet_ = GameDialogs::sheet();
  dim = GameDialogs::addDimLayer(self);
  panel = insert(engine::Group::create());
  panelBg = GameDialogs::addPicture(panel, sheet_, picture);
  title = GameDialogs::addPicture(panel, sheet_, titleFrame);
  // On false the dim layer and panel are already in the dialog.
  if (!panelBg || !title) return false;
  // Widths are unscaled, so the offset is scaled: (600 - 200) / 2 at 0.5 gives x = 100.
  title->setPosition((panelBg->width() - title->width()) / 2 * static_cast<float>(G().globalScale), 30);
  return true;
}

void GameDialog::placePanel(float share) {
  engine::Runtime& rt = *engine::Runtime::current();
  panel->setPosition((rt.content().visibleWidth() - panel->width()) / 2,
                     (rt.content().visibleHeight() - panel->height()) * share);
}

}  // namespace Classes::Games

namespace Classes::Games::GameDialogs {

engine::ImageSheetPtr sheet() { return engine::ImageSheet::load(kSheet); }

engine::RectPtr addDimLayer(const engine::GroupPtr& dialog) {
  engine::Runtime& rt = *engine::Runtime::current();
  auto dim = dialog->insert(0, engine::Rect::create(rt.content().visibleWidth(), rt.content().visibleHeight()));
  dim->setAnchor(0, 0);
  dim->setPosition(0, 0);
  const engine::Color brown{75 / 255.0f, 54 / 255.0f, 32 / 255.0f, 1};
  engine::Color inner = brown;
  inner.a = 0.75f;
  dim->setFillEffect(engine::FillEffect::radialGradient(inner, brown, 0.5f, 0.5f, 0.5f, 0.75f, 1));
  dim->setBlendMode(engine::BlendMode::Multiply);
  // Touches and taps are separate events, so both are taken to keep them from objects beneath the
  // dialog.
  dim->addTouchListener([](const engine::TouchEvent&) { return true; });
  dim->addTapListener([](const engine::TapEvent&) { return true; });
  return dim;
}

// Returns null before touching the parent, so a failure leaves no stray child.
engine::SheetImagePtr addPicture(const engine::GroupPtr& parent, const engine::ImageSheetPtr& sheet,
                                 const std::string& frame, float x, float y) {
  if (!sheet) return nullptr;
  auto pic = engine::SheetImage::create(sheet, frame);
  if (!pic) return nullptr;
  parent->insert(pic);
  pic->setAnchor(0, 0);
  pic->setPosition(x, y);
  const float s = static_cast<float>(G().globalScale);
  pic->setScale(s, s);
  return pic;
}

engine::SheetImagePtr addButton(const engine::GroupPtr& parent, const engine::ImageSheetPtr& sheet,
                                const std::string& frame, const std::string& section,
                                const std::weak_ptr<engine::Group>& dialog) {
  auto button = addPicture(parent, sheet, frame);
  if (!button) return nullptr;
  // Every phase is taken, but only "ended" acts; a cancelled touch does nothing. The weak pointer
  // avoids a cycle between dialog and button, and the click still sounds if the dialog is gone.
  button->addTouchListener([dialog, section](const engine::TouchEvent& e) {
    if (e.phase == "ended") {
      if (auto d = dialog.lock(); d && !d->isRemoved()) d->dispatchEvent({{"name", kButtonSelected}, {"section", section}});
      common::playSoundKey("button");
    }
    return true;
  });
  return button;
}

void hideForRise(const engine::DisplayObjectPtr& button) {
  button->setAlpha(0);
  // Each call adds kRise again, so call it once per rise.
  button->setY(button->y() + kRise);
}

void rise(const engine::DisplayObjectPtr& button, double delay) {
  // The target y is computed at the call, not when the delay ends, so moving the button in between
  // has no effect on where it lands.
  engine::transition().to(button, {{"y", button->y() - kRise}, {"alpha", 1}},
                          {.time = 400, .delay = delay, .easing = "outExpo",
                           .onStart = [] { common::playSoundKey("button-appearing"); }});
}

}  // namespace Classes::Games::GameDialogs
