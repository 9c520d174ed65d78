#pragma once
// The scene navigator (global `Director`): every change of scene goes through it. Each direction
// has a fixed effect of 400 ms; an overlay opens at once and a jump has no effect. It remembers
// where the user came from (previousScene) and hands the optional SceneParams record to the scene
// it opens. Every operation first applies the immersive full-screen mode again.
//
//   operation        effect       previousScene
//   animateLeftTo    slide left   the scene being left
//   animateRightTo   slide right  the scene being left
//   animateBottomTo  slide down   the scene being left
//   animateTopTo     slide up     the scene being left
//   animateFadeTo    cross-fade   the scene being left
//   showOverlay      at once      the scene under the overlay (which stays current)
//   jumpToScene      none         unchanged
//
// The transition route, by which a finished game moves on: when an interstitial is loaded and the
// ad facade's minute has passed, the advertising transition "Scenes.transition-helper-ADS" opens
// as an overlay; otherwise a next or replay button cross-fades to the plain transition (the
// jigsaw names its own) and a back or home button slides straight up to its target.
#include <string>

#include "engine/core/record.h"

namespace Classes::Util {

class Director {
 public:
  static constexpr double kEffectMs = 400;
  static constexpr const char* kAdsTransition = "Scenes.transition-helper-ADS";
  static constexpr const char* kPlainTransition = "Scenes.transition-helper";

  std::string previousScene = "Scenes.landing";
  const std::string home = "Scenes.landing";
  std::string currentScene = "Scenes.landing";  // the target of the last change

  void animateLeftTo(std::string scene, engine::Record params = engine::Record::object());
  void animateRightTo(std::string scene, engine::Record params = engine::Record::object());
  void animateBottomTo(std::string scene, engine::Record params = engine::Record::object());
  void animateTopTo(std::string scene, engine::Record params = engine::Record::object());
  void animateFadeTo(std::string scene, engine::Record params = engine::Record::object());
  void showOverlay(const std::string& scene, engine::Record params = engine::Record::object());
  void jumpToScene(const std::string& scene, engine::Record params = engine::Record::object());

  // The transition route's test: an interstitial is loaded and may be shown now.
  static bool interstitialDue();
  // Next or replay: params gets next_scene = target; the advertising transition when due, else
  // a cross-fade to plainTransition.
  void routeNext(const std::string& target, engine::Record params = engine::Record::object(),
                 const std::string& plainTransition = kPlainTransition);
  // Back or home: the advertising transition when due (next_scene = target), else a slide up
  // straight to the target with the other fields.
  void routeBack(const std::string& target, engine::Record params = engine::Record::object());

 private:
  // The name is taken by value: callers pass previousScene, which a change rewrites.
  void change(std::string scene, engine::Record params, const char* effect, double ms, bool remember);
};

}  // namespace Classes::Util
