/*
 * Builds the button at full size and measures it, then shrinks it, makes it transparent and lets
 * two tweens bring it to its final look side by side.
 */
#include "Classes/NextButton.h"

#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween.h"

namespace Classes::NextButton {

ButtonPtr appear(const engine::GroupPtr& parent, std::function<void()> act) {
  auto next = Button::constructFromSheet({.off = "button-next", .on = "button-next", .parent = parent, .sc = 1});
  const auto& content = engine::Runtime::current()->content();
  const float w = next->width(), h = next->height();
  const float x = content.visibleWidth() - 70, y = (content.visibleHeight() - 30) / 2;
  // Grows about its own centre from half size: the origin is its top-left corner.
  next->setScale(0.5f, 0.5f);
  // A quarter of the size keeps the centre still: with w = 100 the half-size button spans x + 25
  // to x + 75, centred on x + 50 like the full one.
  next->setPosition(x + w / 4, y + h / 4);
  next->setAlpha(0);
  auto& tweens = engine::transition();
  tweens.to(next, {{"alpha", 1}}, {.time = 500});
  tweens.to(next, {{"xScale", 1}, {"yScale", 1}, {"x", x}, {"y", y}}, {.time = 1000, .easing = "outBack"});
  common::playSoundKey("bubble-pop");
  next->onRelease(std::move(act));
  return next;
}

}  // namespace Classes::NextButton
