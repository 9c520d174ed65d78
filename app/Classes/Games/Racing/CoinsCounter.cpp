/*
 * Builds the coin display from two optional pictures and a text, and refreshes it on request. The
 * amount is read from the game config at construction and at each update, so coins must be banked
 * before update is called.
 */
#include "Classes/Games/Racing/CoinsCounter.h"

#include "Classes/Games/Racing/GameConfig.h"

namespace Classes::Games::Racing {

std::shared_ptr<CoinsCounter> CoinsCounter::construct() {
  auto counter = std::make_shared<CoinsCounter>();
  if ((counter->background = engine::Image::create(kBackground, kWidth, kHeight))) {
    counter->background->setAnchor(0, 0);
    counter->insert(counter->background);
  }
  counter->total = Classes::Text::renderWithStyle(coinText(global_coin_count()), 30, {.font = kFont, .color = "ffffff"});
  counter->insert(counter->total);
  counter->placeTotal();
  if ((counter->flash = engine::Image::create(kFlash, 23, 29))) {
    counter->flash->setAnchor(0, 0);
    counter->flash->setPosition(2.75f, 1);
    counter->flash->setBlendMode(engine::BlendMode::Screen);
    counter->flash->setAlpha(0);
    counter->insert(counter->flash);
  }
  return counter;
}

// Must run after each text change, since the width moves the left edge: a text 30 wide starts at
// 126.25 - 30 - 21 = 75.25.
void CoinsCounter::placeTotal() { total->setPosition(kWidth - total->width() - kTextRightGap, kTextY); }

void CoinsCounter::update() {
  total->setText(coinText(global_coin_count()));
  placeTotal();
  // Without the flash picture the amount is still refreshed.
  if (!flash) return;
  // Stops the old fade first, so it can't go on lowering the opacity set next.
  engine::transition().cancel(flashing_);
  flash->setAlpha(kFlashAlpha);
  flashing_ = engine::transition().to(flash, {{"alpha", 0}}, {.time = kFlashMs});
}

void CoinsCounter::clean() { engine::transition().cancel(flashing_); }

}  // namespace Classes::Games::Racing
