/*
 * Builds a sheet button in the bottom-left corner whose release asks the Director for a scene
 * change, passing the construction record along.
 */
#include "Classes/BackButton.h"

#include "Classes/Util/Director.h"
#include "engine/core/runtime.h"
#include "globals.h"

namespace Classes::BackButton {

ButtonPtr construct(const engine::GroupPtr& parent, const std::string& scene, engine::Record params) {
  std::string frame = kDefaultFrame;
  if (const auto it = params.find("name"); it != params.end() && it->is_string()) frame = it->get<std::string>();
  auto button = Button::constructFromSheet({.off = frame, .on = frame, .parent = parent, .sc = 1});
  const float H = engine::Runtime::current()->content().visibleHeight();
  button->setPosition(10, H - button->height() - 5);
  // The record is moved only after its name was read above. The Director is looked up at release
  // time; without one nothing happens.
  button->onRelease([scene, params = std::move(params)] {
    if (const auto& director = G().Director) director->animateTopTo(scene, params);
  });
  return button;
}

}  // namespace Classes::BackButton
