/*
 * Measures the button after it is built to place it, then attaches a release handler holding its
 * own copies of the scene name and parameters, which outlive this call.
 */
#include "Classes/MoreAppsButton.h"

#include "Classes/Util/Director.h"
#include "engine/core/runtime.h"
#include "globals.h"

namespace Classes::MoreAppsButton {

ButtonPtr construct(const engine::GroupPtr& parent, const std::string& scene, engine::Record params) {
  auto button = Button::constructFromSheet({.off = kFrame, .on = kFrame, .parent = parent, .sc = 1});
  const auto& content = engine::Runtime::current()->content();
  button->setPosition((content.visibleWidth() - button->width()) * 0.5f,
                      content.visibleHeight() - button->height() - 10);
  button->onRelease([scene, params = std::move(params)] {
    // Looked up at release time, so a release while no director exists does nothing.
    if (const auto& director = G().Director) director->animateTopTo(scene, params);
  });
  return button;
}

}  // namespace Classes::MoreAppsButton
