#pragma once
// What the game menus (picture puzzle, jigsaw, shadow matching) share: the home and more-apps
// corner buttons, a thumbnail framed and clipped by a mask, the tap rule of a thumbnail on a
// swiping page, and what a menu does when it is entered and left.
#include <functional>
#include <string>

#include "Classes/Button.h"
#include "Classes/Slider.h"
#include "engine/display/group.h"
#include "engine/display/mask.h"
#include "engine/scene/scene_manager.h"

namespace Scenes::game_menu {

struct CornerButtons {
  Classes::ButtonPtr home, moreApps;
};

// The home button (named "button-home", back to the Director's home) and the more-apps button.
CornerButtons cornerButtons(const engine::GroupPtr& view, const std::string& moreAppsScene);

// A group clipped by `clip` (centred on the frame at clipScale) holding `content` (when given)
// under the picture `frame` (frameW × frameH, its top-left corner at the group's origin).
engine::MaskedGroupPtr framedClip(const engine::DisplayObjectPtr& content, const std::string& frame, float frameW,
                                  float frameH, const std::string& clip, float clipScale);

// A thumbnail's tap: a touch that ends less than `limit` units sideways from where it began on
// the thumbnail (up and down do not count) runs fn. hasBegan and xStart live on the thumbnail's
// data while such a touch goes on; a cancelled touch forgets nothing. The touch is never taken,
// so a swipe still turns the page.
engine::ListenerId addThumbTap(const engine::GroupPtr& thumb, float limit, std::function<void()> fn);

// Entered: every other scene freed, the back-key stack emptied and one handler pushed that
// slides down home; with showPanel, the advertising panel shows.
void entered(engine::SceneManager& manager, bool showPanel);

// Left: the carousel is cleaned, the advertising panel hidden and the next one loaded.
void left(const Classes::SliderPtr& slider);

}  // namespace Scenes::game_menu
