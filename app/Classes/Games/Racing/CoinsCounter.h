#pragma once
// Classes.Games.Racing.CoinsCounter: the coin bank on screen during a race. Its parts, placed by
// their top-left corners (a race builds it while that is the default anchor; the counter sets the
// anchor of its parts itself so it reads the same whatever the default):
//   1. the background "coins-count-short.png", 126.25 × 40, at (0, 0);
//   2. the bank (global_coin_count of game_config) as white styled text, size 30, ending 21
//      before the background's right edge, at y 3;
//   3. the flash "coins-counter-single.png", 23 × 29, at (2.75, 1), screen-blended, opacity 0.
// The owner places the counter by its top-left corner.
#include <memory>

#include "Classes/Text.h"
#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/tween/tween.h"

namespace Classes::Games::Racing {

class CoinsCounter : public engine::Group {
 public:
  static constexpr const char* kBackground = "Assets/Cars/Games/Racing/UI/coins-count-short.png";
  static constexpr const char* kFlash = "Assets/Cars/Games/Racing/UI/coins-counter-single.png";
  static constexpr const char* kFont = "Doctor Soos Light 1.1.ttf";
  static constexpr float kWidth = 126.25f, kHeight = 40;
  static constexpr float kTextRightGap = 21, kTextY = 3;
  static constexpr float kFlashAlpha = 0.9f;
  static constexpr double kFlashMs = 200;

  // Shows the bank at this moment.
  static std::shared_ptr<CoinsCounter> construct();
  // Shows the bank again, right-aligned, and flashes (0.9 fading to 0 in 200 ms; a running
  // flash starts over).
  void update();
  // Cancels a running flash.
  void clean();

  engine::ImagePtr background, flash;
  Classes::TextPtr total;

 private:
  void placeTotal();
  engine::TweenHandle flashing_;
};

using CoinsCounterPtr = std::shared_ptr<CoinsCounter>;

}  // namespace Classes::Games::Racing
