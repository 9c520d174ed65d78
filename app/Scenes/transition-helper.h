#pragma once
// The two transition scenes a finished game moves on through (the transition route, see
// Classes/Util/Director.h).
//
// "Scenes.transition-helper": the plain transition. It shows the app's backdrop, frees every
// other scene when entered and cross-fades on to the record's next_scene ("Scenes.landing" when
// there is none), handing the same record on; so a game named there is built anew.
//
// "Scenes.transition-helper-ADS": the advertising transition, opened as an overlay. A blue wipe
// covers the screen in 500 ms; then, when the ad facade has an interstitial, it is shown and the
// scene waits for the application event the interstitial causes (suspension) while a spinner
// turns for 2000 ms. The first application event, or the end of the turn, jumps to the plain
// transition with the same record.
//
// Both ignore the back key: their handler pushes itself again.
#include "engine/core/record.h"

namespace Scenes {

namespace transition_helper {
constexpr const char* kName = "Scenes.transition-helper";
void registerScene();
}  // namespace transition_helper

namespace transition_helper_ADS {
constexpr const char* kName = "Scenes.transition-helper-ADS";
void registerScene();
}  // namespace transition_helper_ADS

// The back-key handler of a transition: puts itself back on the stack.
void ignoreBackKey();
// The record's next_scene, or "Scenes.landing".
std::string nextSceneOf(const engine::Record& params);

}  // namespace Scenes
