/*
 * Runs as a chain of callbacks: show starts the wipe, the wipe's completion calls wipeEnded, and
 * then the end of the spinner's turn or a system event leads to moveOn. The callbacks hold weak
 * pointers, so one that fires after the scene is gone does nothing. The event and the end of the
 * turn can both arrive, so movedOn_ lets a single jump through. The system listener lives from
 * wipeEnded until the first event, hide, destroy or destruction, whichever comes first.
 */
#include <memory>

#include "Classes/Util/Director.h"
#include "Scenes/transition-helper.h"
#include "common/comp_ads.h"
#include "engine/core/runtime.h"
#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/input/input.h"
#include "engine/display/shapes.h"
#include "engine/render/effects.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace Scenes::transition_helper_ADS {
namespace {

constexpr double kWipeMs = 500;
constexpr double kSpinnerFadeMs = 250;
constexpr double kSpinnerTurnMs = 2000;

class AdsTransitionScene : public engine::Scene {
 public:
  // Covers a scene that is dropped without hide or destroy; after either of them this finds the id
  // at 0 and does nothing.
  ~AdsTransitionScene() override { stopListening(); }

 private:
  void create(const engine::Record&) override {
    auto& content = engine::Runtime::current()->content();
    const float w = content.visibleWidth(), h = content.visibleHeight();
    // Filled with a linear wipe at progress 0, so that it is not yet visible.
    wipe_ = engine::Rect::create(w, h);
    wipe_->setFillEffect(engine::FillEffect::linearWipe(1, 1, 1, 0));
    wipe_->setAnchor(0.5f, 0.5f);
    wipe_->setPosition(w / 2, h / 2);
    wipe_->setFillColor(11 / 255.f, 75 / 255.f, 160 / 255.f);
    // Swallows every touch and tap: the scene below must not hear them.
    wipe_->addTouchListener([](const engine::TouchEvent&) { return true; });
    wipe_->addTapListener([](const engine::TapEvent&) { return true; });
    view()->insert(wipe_);
  }

  void show(engine::ScenePhase phase, const engine::Record& params) override {
    if (phase != engine::ScenePhase::Did) return;
    // Kept because the jump happens in a later callback, which gets no record of its own.
    params_ = params;
    manager().removeHidden();
    auto& rt = *engine::Runtime::current();
    const float w = rt.content().visibleWidth(), h = rt.content().visibleHeight();
    engine::DisplayObjectPtr spinner = engine::Image::create("Assets/Interface/loading.png", 64, 64);
    if (!spinner) spinner = engine::Group::create();  // keeps the timing without the picture
    spinner->setPosition(w / 2, h / 2);
    spinner->setAlpha(0);
    // Inserted after the wipe and at alpha 0: it stays unseen during the wipe, until wipeEnded
    // fades it in.
    spinner_ = view()->insert(spinner);
    std::weak_ptr<engine::Scene> weak = weak_from_this();
    engine::transition().to(wipe_, {{"fill.effect.progress", 1}}, {.time = kWipeMs, .onComplete = [weak] {
                                                         if (auto s = weak.lock())
                                                           static_cast<AdsTransitionScene&>(*s).wipeEnded();
                                                       }});
    ignoreBackKey();
  }

  void hide(engine::ScenePhase phase) override {
    if (phase != engine::ScenePhase::Will) return;
    // Drops a wipe or turn still running, so that its completion does not start the next step from
    // a scene being left.
    engine::transition().cancelAll();
    stopListening();
  }

  void destroy() override { stopListening(); }

  void wipeEnded() {
    auto& rt = *engine::Runtime::current();
    manager().removeHidden();
    auto& ads = G().ads;
    // With no facade or no interstitial the scene goes straight to the spinner, so it lasts about
    // 500 + 2000 = 2500 ms.
    if (ads && ads->hasInterstitial()) {
      // Listen first: the interstitial may suspend the app from inside the call that shows it.
      std::weak_ptr<engine::Scene> weak = weak_from_this();
      // Remembered so that stopListening can tell whether the listener's own runtime is still the
      // current one.
      rt_ = &rt;
      systemListener_ = rt.service<engine::Input>().addSystemListener([weak](const engine::SystemEvent&) {
        if (auto s = weak.lock()) static_cast<AdsTransitionScene&>(*s).appEvent();
      });
      ads->showInterstitial();
      // A system event during the call has already made the jump through appEvent; starting the
      // spinner now would animate a scene that is being left.
      if (movedOn_) return;
    }
    std::weak_ptr<engine::Scene> weak = weak_from_this();
    // Fade and turn start together: the spinner is fully visible after 250 ms and keeps turning to
    // 2000 ms. Only the turn has a completion, so it alone sets the length of the wait.
    engine::transition().to(spinner_, {{"alpha", 1}}, {.time = kSpinnerFadeMs});
    // The end angle is random, from two full turns (720) to not quite three (1024), while the time
    // stays the same; so only the speed varies between visits.
    const float turn = static_cast<float>(rt.random().range(720, 1024));
    engine::transition().to(spinner_, {{"rotation", turn}}, {.time = kSpinnerTurnMs, .onComplete = [weak] {
                                                               if (auto s = weak.lock())
                                                                 static_cast<AdsTransitionScene&>(*s).moveOn();
                                                             }});
  }

  // The interstitial suspended the app (or any other application event came first).
  void appEvent() {
    // The listener goes first, so that a second event cannot come back here; then the turn is
    // cancelled, as its completion is no longer needed.
    stopListening();
    engine::transition().cancelAll();
    moveOn();
  }

  void moveOn() {
    if (movedOn_) return;
    // Set before the jump, so a call that comes back here from inside jumpToScene returns at once.
    movedOn_ = true;
    if (auto& director = G().Director) director->jumpToScene(transition_helper::kName, params_);
  }

  void stopListening() {
    // The stored pointer is compared before it is used: when its runtime is no longer the current
    // one, it is not touched and only the id is cleared. Id 0 means no listener, which makes
    // repeated calls harmless.
    if (systemListener_ && rt_ && engine::Runtime::current() == rt_)
      rt_->service<engine::Input>().removeSystemListener(systemListener_);
    systemListener_ = 0;
  }

  std::shared_ptr<engine::Rect> wipe_;
  engine::DisplayObjectPtr spinner_;
  engine::Record params_ = engine::Record::object();
  engine::Runtime* rt_ = nullptr;
  engine::ListenerId systemListener_ = 0;
  bool movedOn_ = false;
};

}  // namespace

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<AdsTransitionScene>(kName);
}

}  // namespace Scenes::transition_helper_ADS
