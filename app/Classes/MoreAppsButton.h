#pragma once
// Classes.MoreAppsButton: the scaled sheet button "button-more-apps", centred at the bottom of
// the visible area, 10 above its edge. When a touch on it ends it slides up
// (Director.animateTopTo) to the given scene with the given parameters.
#include <memory>
#include <string>

#include "Classes/Button.h"
#include "engine/core/record.h"

namespace Classes::MoreAppsButton {

constexpr const char* kFrame = "button-more-apps";

ButtonPtr construct(const engine::GroupPtr& parent, const std::string& scene,
                    engine::Record params = engine::Record::object());

}  // namespace Classes::MoreAppsButton
