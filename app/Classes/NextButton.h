#pragma once
// The next button a finished game shows (shadow matching, memory): the "button-next" sheet button
// at (visible width − 70, (visible height − 30) / 2), fading in over 500 ms while it grows from
// half size about its own centre over 1000 ms (out-back), with "bubble-pop". `act` runs when it
// is released; the caller holds what it needs weakly.
#include <functional>

#include "Classes/Button.h"
#include "engine/display/group.h"

namespace Classes::NextButton {

ButtonPtr appear(const engine::GroupPtr& parent, std::function<void()> act);

}  // namespace Classes::NextButton
