/*
 * Assembles the pause dialog on top of the shared panel and plays its entrance. Construction goes
 * from panel to button row to placement, and stops early with a partly built dialog when a picture
 * is missing. The entrance therefore checks each button before using it.
 */
#include "Classes/Games/PauseDialog.h"

#include "Classes/Games/GameDialogs.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace Classes::Games {

std::shared_ptr<PauseDialog> PauseDialog::construct(bool noReplay) {
  namespace D = GameDialogs;
  auto d = std::make_shared<PauseDialog>();
  d->noReplay = noReplay;
  if (!d->buildPanel("pausedbg", "Paused")) return d;
  const auto& sheet = d->sheet_;
  const float gs = static_cast<float>(G().globalScale);
  const float bgW = d->panelBg->width();  // unscaled

  d->buttonRow = d->panel->insert(engine::Group::create());
  std::weak_ptr<engine::Group> weak = d;
  d->home = D::addButton(d->buttonRow, sheet, "btn-tomenu", "Home", weak);
  d->replay = D::addButton(d->buttonRow, sheet, "btn-replay", "Replay", weak);
  d->resume = D::addButton(d->buttonRow, sheet, "btn-play", "Resume", weak);
  if (!d->home || !d->replay || !d->resume) return d;
  // width() is unscaled, so it is multiplied by gs: with home at 0, 100 wide and gs 0.5, replay
  // lands at 0 + 50 + 20 = 70.
  d->replay->setX(d->home->x() + d->home->width() * gs + 20);
  d->resume->setX(d->replay->x() + d->replay->width() * gs + 20);
  if (noReplay) {
    d->resume->setX(d->replay->x());
    d->replay->setVisible(false);
  }
  d->buttonRow->setPosition((bgW * gs - d->buttonRow->width()) / 2, 103);

  d->placePanel(0.6f);
  return d;
}

void PauseDialog::show() {
  struct Rise {
    engine::SheetImagePtr button;
    double delay;
  };
  std::vector<Rise> rises;
  if (home) rises.push_back({home, 0});
  if (replay && !noReplay) rises.push_back({replay, 150});
  if (resume) rises.push_back({resume, 300});
  // The buttons are hidden before the fade starts, otherwise they would appear with the panel and
  // then jump down to rise.
  for (const auto& r : rises) GameDialogs::hideForRise(r.button);
  engine::transition().to(shared_from_this(), {{"alpha", 1}},
                          {.time = 400, .easing = "outExpo", .onComplete = [rises] {
                             for (const auto& r : rises) GameDialogs::rise(r.button, r.delay);
                           }});
}

}  // namespace Classes::Games
