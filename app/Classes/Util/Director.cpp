/*
 * Moves the app between scenes. The animated moves and the jump end in change(), which notes where
 * the user was and where they go before it calls the scene manager; showOverlay() keeps the same
 * notes for overlays. The two routes sit on top and choose between them by interstitialDue().
 * Without a current runtime nothing opens and both names stay as they were.
 */
#include "Classes/Util/Director.h"

#include "common/comp_ads.h"
#include "common/comp_device.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"

namespace Classes::Util {

namespace {
engine::SceneManager* scenes() {
  auto* rt = engine::Runtime::current();
  return rt ? &rt->service<engine::SceneManager>() : nullptr;
}
engine::Record orEmpty(engine::Record params) { return params.is_object() ? params : engine::Record::object(); }
}  // namespace

void Director::change(std::string scene, engine::Record params, const char* effect, double ms,
                      bool remember) {
  common::applyImmersiveMode();
  auto* sm = scenes();
  if (!sm) return;
  // Read before gotoScene(), while the manager still names the scene being left. A jump skips
  // this, so previousScene keeps its older value.
  if (remember) previousScene = sm->currentSceneName();
  currentScene = scene;
  sm->gotoScene(scene, orEmpty(std::move(params)), effect, ms);
}

void Director::animateLeftTo(std::string s, engine::Record p) { change(std::move(s), std::move(p), "slideLeft", kEffectMs, true); }
void Director::animateRightTo(std::string s, engine::Record p) { change(std::move(s), std::move(p), "slideRight", kEffectMs, true); }
void Director::animateBottomTo(std::string s, engine::Record p) { change(std::move(s), std::move(p), "slideDown", kEffectMs, true); }
void Director::animateTopTo(std::string s, engine::Record p) { change(std::move(s), std::move(p), "slideUp", kEffectMs, true); }
void Director::animateFadeTo(std::string s, engine::Record p) { change(std::move(s), std::move(p), "crossFade", kEffectMs, true); }
void Director::jumpToScene(const std::string& s, engine::Record p) { change(s, std::move(p), "", 0, false); }

void Director::showOverlay(const std::string& scene, engine::Record params) {
  common::applyImmersiveMode();
  auto* sm = scenes();
  if (!sm) return;
  previousScene = sm->currentSceneName();
  currentScene = scene;
  // Not modal: the overlay scene blocks what lies below with a rectangle of its own.
  sm->showOverlay(scene, orEmpty(std::move(params)), "crossFade", 0);
}

bool Director::interstitialDue() {
  // The order matters: ads is tested first, so without an ad facade the answer is false and
  // neither call is made.
  auto& ads = G().ads;
  return ads && ads->hasInterstitial() && ads->canShowInterstitial();
}

void Director::routeNext(const std::string& target, engine::Record params, const std::string& plainTransition) {
  params = orEmpty(std::move(params));
  // Set on both branches, since the scene opened here is a transition that stands before the
  // target.
  params["next_scene"] = target;
  if (interstitialDue())
    showOverlay(kAdsTransition, std::move(params));
  else
    animateFadeTo(plainTransition, std::move(params));
}

void Director::routeBack(const std::string& target, engine::Record params) {
  params = orEmpty(std::move(params));
  if (interstitialDue()) {
    params["next_scene"] = target;
    showOverlay(kAdsTransition, std::move(params));
  } else {
    // The target itself opens here, so a next_scene left in the caller's record must not reach it:
    // {next_scene: A, level: 3} arrives as {level: 3}.
    params.erase("next_scene");
    animateTopTo(target, std::move(params));
  }
}

}  // namespace Classes::Util
