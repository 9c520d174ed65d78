#pragma once
// What the earlier puzzle scenes share: their backdrop, their back button, their pieces' drop
// shadow, where the scene names they were written for lead in this app, and their own handling
// of the device's back key.
//
// Targets: "scene-main-menu" and "scene1" are the puzzle menu ("Scenes.Puzzle.main-menu"),
// "scene-puzzle-pieces" the live play scene; any other name stays as it is. The scenes change
// scenes through the scene manager directly, with their own slides.
#include <functional>
#include <string>

#include "engine/core/record.h"
#include "engine/display/image.h"
#include "engine/input/input.h"

namespace Scenes::Puzzle::old {

constexpr double kSlideMs = 400;
constexpr float kBackW = 66, kBackH = 30, kBackInset = 10;

// The scene registered for a name of the earlier scenes.
std::string target(const std::string& name);
// Changes to target(name) with the effect, over kSlideMs.
void leave(const std::string& name, engine::Record params, const char* effect);

// The theme's "Background.jpg" when it ships, else "Assets/interface/Background.jpg", with its
// top-left corner at the origin and drawn at the visible area's size.
engine::ImagePtr backdrop();
// "Assets/interface/back.png" (66 × 30) with its bottom-right corner 10 units in from the visible
// area's; a blank of that size when the picture is missing.
engine::ImagePtr backButton();
// The picture again as its drop shadow: black at alpha 64/255, 1 unit right and down of its
// place, multiplied; nullptr when the picture cannot be read.
engine::ImagePtr dropShadow(const std::string& source);

// A key listener for the back key: a press sets `downPress` and is taken; a release while it is
// set is taken and calls onBack. Other keys are taken only when takeAll is set.
engine::ListenerId listenToBackKey(std::function<void()> onBack, bool takeAll = false);
void stopListening(engine::ListenerId& id);

}  // namespace Scenes::Puzzle::old
