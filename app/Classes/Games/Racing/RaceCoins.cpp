/*
 * Banks collected coins and shows them flying to the counter, as two independent steps. The insert
 * functions change the saved bank even with no race set, while the effects need the race given to
 * defineCoinOperations and do nothing once it is gone.
 */
#include "Classes/Games/Racing/RaceCoins.h"

#include "Classes/Games/Racing/GameConfig.h"
#include "Classes/Games/Racing/Racing.h"
#include "engine/display/image.h"
#include "engine/display/stage.h"
#include "engine/tween/tween.h"

namespace Classes::Games::Racing {
namespace {

std::weak_ptr<Racing>& coinRace() {
  static std::weak_ptr<Racing> race;
  return race;
}

void flyCoin(const char* path, float w, float h, double x, double y) {
  auto race = coinRace().lock();
  if (!race || !race->stage() || !race->counter()) return;
  engine::GroupPtr top = race->parent();
  if (!top) top = engine::Runtime::current()->stagePtr();
  auto coin = engine::Image::create(path, w, h);
  if (!coin) return;
  coin->setAnchor(0.5f, 0.5f);
  const auto [sx, sy] = race->stage()->getXY();
  // Shifts the point by the stage's scroll, since the coin is inserted outside the stage: x 900
  // with the stage at -700 starts at 200.
  coin->setPosition(static_cast<float>(x + sx), static_cast<float>(y + sy));
  top->insert(coin);
  const auto& counter = race->counter();
  std::weak_ptr<engine::Image> weakCoin = coin;
  std::weak_ptr<CoinsCounter> weakCounter = counter;
  auto gone = [weakCoin] {
    if (auto c = weakCoin.lock()) c->removeSelf();
  };
  // The target is fixed at launch. Landing updates the counter, if it still exists, and removes
  // the coin; a cancelled flight only removes the coin.
  engine::transition().to(coin, {{"x", counter->x() + 8}, {"y", counter->y() + 10}},
                          {.time = kCoinFlightMs,
                           .easing = "outSine",
                           .onComplete =
                               [weakCounter, gone] {
                                 if (auto c = weakCounter.lock()) c->update();
                                 gone();
                               },
                           .onCancel = gone});
}

}  // namespace

void defineCoinOperations(const std::weak_ptr<Racing>& race) { coinRace() = race; }

void insert_coin() { bankCoins(kCoinValue); }
void insert_big_coin() { bankCoins(kBigCoinValue); }
void create_coin_effect(double x, double y) { flyCoin(kCoinPicture, 24, 30, x, y); }
void create_big_coin_effect(double x, double y) { flyCoin(kBigCoinPicture, 46, 58, x, y); }

}  // namespace Classes::Games::Racing
