#pragma once
// "Scenes.demo": a small scene shown until the home screen exists: a little car drives along a
// road under the app's name, and bounces when tapped.
namespace Scenes::demo {
void registerScene();
}
