#pragma once
// Classes.BackButton: the back button of the menus, a scaled sheet button standing at the
// bottom-left corner (x 10, 5 above the bottom edge of the visible area). When a touch on it
// ends it slides up (Director.animateTopTo) to the given scene, handing on the same record that
// named its picture as that scene's parameters. The record's `name` is the frame; without one it
// draws "button-home".
#include <memory>
#include <string>

#include "Classes/Button.h"
#include "engine/core/record.h"

namespace Classes::BackButton {

constexpr const char* kDefaultFrame = "button-home";

ButtonPtr construct(const engine::GroupPtr& parent, const std::string& scene,
                    engine::Record params = engine::Record::object());

}  // namespace Classes::BackButton
