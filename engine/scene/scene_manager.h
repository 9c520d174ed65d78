#pragma once
// SceneManager: scenes registered by full name ("Scenes.landing"), changes between them with
// transition effects, one overlay above the current scene, and a layer above every scene. One per
// runtime (Runtime::service<SceneManager>()).
//
// Layers, bottom to top, in one group inserted into the stage when the manager is made:
//   scenesLayer()  the current scene's view (and, during a transition, the one leaving);
//   overlayLayer() the overlay's view (and, for a modal overlay, a blocker under it);
//   stageLayer()   above every scene: timed waits and celebrations that must outlive a scene
//                  change live here; the manager never touches its contents.
//
// Every change (goto, overlay, remove) is queued and applied between frames, in FramePhase::Late,
// never inside the callback that asked; so currentSceneName() right after gotoScene() still names
// the old scene. Changes apply in the order asked. A change asked while a transition runs waits
// until it ends; a change asked from a scene phase that runs in the Late pass waits for the next
// frame's pass (so two scenes sending each other away cannot loop within one frame).
//
// gotoScene(name, params, effect, ms), when applied:
//   1. an open overlay is closed at once (its hide "will", hide "did", destroy);
//   2. the new scene: create(params) if it is not cached (its view is new, in the scenes layer);
//   3. old scene hide "will", then new scene show "will" (params);
//   4. the effect runs for ms on the runtime clock, driven by the manager's own frame hook (no
//      tweens: cancelling every tween never stops it); touches, taps and keys are blocked while it
//      runs and the touches that were down are cancelled;
//   5. when it ends: the old view is put back at rest (x = y = 0, alpha 1) and taken off the
//      stage, old scene hide "did", then new scene show "did".
//   With no effect ("" or "none", or ms <= 0) all of it happens in the one Late pass. The new
//   scene is current once both "will" phases have run. The old one stays cached until removed,
//   its view off the stage (not drawn, and not hit even where flagged hit-testable); going back
//   to a cached scene puts its view on top of the scenes layer and shows it again without create.
//   The manager owns the x, y and alpha of scene views. Going to the current scene does nothing.
//
// Effects (distances are the visible area, Runtime::content().visibleWidth()/visibleHeight();
// the clock runs linearly from the start to the end of the effect):
//   "slideLeft"   the new scene comes in from the right moving left, the old one leaves to the left;
//   "slideRight"  in from the left moving right, the old one leaves to the right;
//   "slideUp"     in from below moving up, the old one leaves upwards;
//   "slideDown"   in from above moving down, the old one leaves downwards;
//   "crossFade"   simultaneous: the old view's alpha goes 1 → 0 while the new one's goes 0 → 1;
//   "fade"        one after the other: the old fades out over the first half, then the new fades
//                 in over the second half.
//   An unknown name is logged and acts as no effect.
//
// Overlays: showOverlay puts a fresh instance of the scene (never cached) above the current one,
// which stays current and gets no hide. Its phases: create, show "will", effect (the overlay alone
// comes in; "fade"/"crossFade" fade it in over the whole time), show "did". An open overlay is
// closed first. hideOverlay: hide "will", effect (the overlay leaves in the effect's direction, or
// fades out), hide "did", destroy, view removed. A modal overlay also swallows every touch and
// tap that lands outside it.
//
// removeScene(name) destroys a cached hidden scene (destroy, then its view is removed) and
// removeHidden() does so for every scene but the current one; the next goto to it creates it anew.
// The current scene is never removed this way. At runtime shutdown scenes are dropped without
// their destroy phase (other services may already be gone); their views are removed.
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/record.h"
#include "engine/core/runtime.h"
#include "engine/display/group.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"

namespace engine {

using SceneFactory = std::function<ScenePtr()>;
enum class TransitionEffect;  // scene/transition.h

class SceneManager {
 public:
  explicit SceneManager(Runtime& rt);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // --- registry ---
  void registerScene(const std::string& name, SceneFactory factory);
  template <class T>
  void registerScene(const std::string& name) {
    registerScene(name, [] { return std::make_shared<T>(); });
  }
  bool hasScene(const std::string& name) const { return factories_.count(name) > 0; }
  // Every registered name, in name order.
  std::vector<std::string> registeredNames() const;

  // --- changes (queued; see above) ---
  void gotoScene(const std::string& name, Record params = Record::object(), const std::string& effect = "",
                 double timeMs = 500);
  void showOverlay(const std::string& name, Record params = Record::object(), const std::string& effect = "",
                   double timeMs = 500, bool modal = false);
  void hideOverlay(const std::string& effect = "", double timeMs = 500);
  void removeScene(const std::string& name);
  void removeHidden();

  // --- state ---
  std::string currentSceneName() const;
  std::string previousSceneName() const { return previous_; }
  std::string overlayName() const;
  ScenePtr currentScene() const { return current_; }
  ScenePtr overlay() const { return overlay_; }
  // A cached scene (current or hidden), or nullptr.
  ScenePtr scene(const std::string& name) const;
  bool transitioning() const { return running_.has_value(); }
  // Nothing running and nothing queued.
  bool idle() const { return !running_ && queue_.empty(); }

  const GroupPtr& scenesLayer() const { return scenesLayer_; }
  const GroupPtr& overlayLayer() const { return overlayLayer_; }
  const GroupPtr& stageLayer() const { return stageLayer_; }
  Runtime& runtime() const { return rt_; }

 private:
  enum class Kind { Goto, ShowOverlay, HideOverlay, Remove, RemoveHidden };
  struct Request {
    Kind kind;
    std::string name;
    Record params;
    std::string effect;
    double timeMs = 0;
    bool modal = false;
  };
  struct Transition {
    TransitionEffect effect;
    double start, duration;
    ScenePtr incoming, outgoing;
    std::function<void()> finish;
  };

  void onLate(double now);
  void apply(Request& r);
  void applyGoto(Request& r);
  void applyShowOverlay(Request& r);
  void applyHideOverlay(const std::string& effect, double timeMs);
  void closeOverlayNow();
  void destroyScene(const ScenePtr& s);
  ScenePtr make(const std::string& name, const GroupPtr& layer, bool overlay);
  // Runs finish at once, or starts the effect and runs finish when it ends.
  void run(const std::string& effect, double timeMs, ScenePtr incoming, ScenePtr outgoing,
           std::function<void()> finish);
  void step(double now);

  Runtime& rt_;
  HookId lateHook_ = 0, probe_ = 0;
  Input& input_;
  GroupPtr root_, scenesLayer_, overlayLayer_, stageLayer_;
  GroupPtr hidden_;  // off the stage: the views of cached hidden scenes
  DisplayObjectPtr modalBlocker_;
  std::map<std::string, SceneFactory> factories_;
  std::map<std::string, ScenePtr> cache_;
  ScenePtr current_, overlay_;
  std::string previous_;
  std::deque<Request> queue_;
  std::optional<Transition> running_;
};

}  // namespace engine
