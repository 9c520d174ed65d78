#pragma once
// "Scenes.landing": the home scene. For now only the app's title in the current language (the
// home screen's cards and footer come later).
namespace Scenes::landing {
constexpr const char* kName = "Scenes.landing";
void registerScene();
}  // namespace Scenes::landing
