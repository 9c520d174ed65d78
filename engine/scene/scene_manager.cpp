/*
 * Turns requests for scene changes into ordered phase calls on scenes and moves of their views
 * between layers. The public calls only append to queue_; the Late hook first advances a running
 * transition, then applies requests until one starts a new transition or the pass's budget is
 * spent. Each change passes its closing steps to run as a closure, which is called at once without
 * an effect or by step when the effect's time is up. Since nothing is applied while running_ is
 * set, the apply methods can count on no transition being under way.
 */
#include "engine/scene/scene_manager.h"

#include <limits>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/transition.h"

namespace engine {

// Input is reached first so that it is the older service and outlives the manager (services are
// destroyed newest first): the manager unblocks it when it goes mid-transition.
SceneManager::SceneManager(Runtime& rt) : rt_(rt), input_(rt.service<Input>()) {
  root_ = Group::create();
  root_->setName("scenes");
  scenesLayer_ = root_->insert(Group::create());
  scenesLayer_->setName("scenesLayer");
  overlayLayer_ = root_->insert(Group::create());
  overlayLayer_->setName("overlayLayer");
  stageLayer_ = root_->insert(Group::create());
  stageLayer_->setName("stageLayer");
  // Never inserted into the stage, so a view parked here leaves the screen but keeps its contents.
  hidden_ = Group::create();
  rt_.stage().insert(root_);
  lateHook_ = rt_.addFrameHook(FramePhase::Late, [this](double now) { onLate(now); });
  probe_ = rt_.addActivityProbe([this] { return idle() ? std::numeric_limits<double>::infinity() : 0.0; });
}

SceneManager::~SceneManager() {
  // The hook and the probe capture this, so they go before any state they read.
  rt_.removeFrameHook(lateHook_);
  rt_.removeActivityProbe(probe_);
  if (running_) input_.unblock();
  // Drops the finish closure without calling it, so no "did" phase runs during shutdown; the
  // closure's references to scenes go with it.
  running_.reset();
  queue_.clear();
  overlay_.reset();
  current_.reset();
  cache_.clear();
  hidden_->removeChildren();
  root_->removeSelf();
}

// --- registry and requests ---

void SceneManager::registerScene(const std::string& name, SceneFactory factory) {
  factories_[name] = std::move(factory);
}

std::vector<std::string> SceneManager::registeredNames() const {
  std::vector<std::string> names;
  names.reserve(factories_.size());
  for (const auto& [name, factory] : factories_) names.push_back(name);
  return names;
}

// The name is not checked here: an unknown scene is reported only when the request is applied.
void SceneManager::gotoScene(const std::string& name, Record params, const std::string& effect, double timeMs) {
  queue_.push_back({Kind::Goto, name, std::move(params), effect, timeMs, false});
}

void SceneManager::showOverlay(const std::string& name, Record params, const std::string& effect, double timeMs,
                               bool modal) {
  queue_.push_back({Kind::ShowOverlay, name, std::move(params), effect, timeMs, modal});
}

void SceneManager::hideOverlay(const std::string& effect, double timeMs) {
  queue_.push_back({Kind::HideOverlay, {}, Record::object(), effect, timeMs, false});
}

void SceneManager::removeScene(const std::string& name) {
  queue_.push_back({Kind::Remove, name, Record::object(), {}, 0, false});
}

void SceneManager::removeHidden() { queue_.push_back({Kind::RemoveHidden, {}, Record::object(), {}, 0, false}); }

std::string SceneManager::currentSceneName() const { return current_ ? current_->sceneName() : std::string(); }

std::string SceneManager::overlayName() const { return overlay_ ? overlay_->sceneName() : std::string(); }

ScenePtr SceneManager::scene(const std::string& name) const {
  const auto it = cache_.find(name);
  return it == cache_.end() ? nullptr : it->second;
}

// --- the Late pass ---

void SceneManager::onLate(double now) {
  // Only what was asked before this pass: a phase that asks for another change from here waits
  // for the next frame, so scenes sending each other away cannot spin within one frame.
  size_t budget = queue_.size();
  // The budget was taken before this step. With two requests queued and a "did" phase in here
  // adding a third, at most two are applied and the third waits.
  if (running_) step(now);
  while (!running_ && budget > 0 && !queue_.empty()) {
    // Moved out and popped before it is applied, because the scene phases called from apply may
    // append to the queue.
    Request r = std::move(queue_.front());
    queue_.pop_front();
    --budget;
    apply(r);
  }
}

void SceneManager::step(double now) {
  Transition& tr = *running_;
  const double elapsed = now - tr.start;
  // The tolerance lets a clock that lands a rounding error short of the end still finish in this
  // pass. At 250 of 500 ms, t is 0.5; t = 1 is never placed, so finish has to settle the views.
  if (elapsed + 1e-6 < tr.duration) {
    const float t = static_cast<float>(elapsed / tr.duration);
    placeTransition(tr.effect, t, tr.incoming ? tr.incoming->view().get() : nullptr,
                    tr.outgoing ? tr.outgoing->view().get() : nullptr, rt_.content().visibleWidth(),
                    rt_.content().visibleHeight());
    return;
  }
  // The closure must be moved out first, since the reset destroys what tr refers to. Clearing
  // running_ and unblocking input before the call means the "did" phases see no transition and
  // live input.
  auto finish = std::move(tr.finish);
  running_.reset();
  input_.unblock();
  finish();
}

void SceneManager::run(const std::string& effectName, double timeMs, ScenePtr incoming, ScenePtr outgoing,
                       std::function<void()> finish) {
  auto effect = parseTransitionEffect(effectName);
  if (!effect) {
    logWarn("unknown scene effect \"", effectName, "\": changing without one");
    effect = TransitionEffect::None;
  }
  // Here finish runs before run returns, so callers must have their state, such as current_ or
  // overlay_, set before calling.
  if (*effect == TransitionEffect::None || timeMs <= 0) {
    finish();
    return;
  }
  running_ = Transition{*effect, rt_.now(), timeMs, incoming, outgoing, std::move(finish)};
  // Puts the views at their starting positions now, because the first step comes only in a later
  // Late pass.
  placeTransition(*effect, 0, incoming ? incoming->view().get() : nullptr, outgoing ? outgoing->view().get() : nullptr,
                  rt_.content().visibleWidth(), rt_.content().visibleHeight());
  input_.block();
}

void SceneManager::apply(Request& r) {
  switch (r.kind) {
    case Kind::Goto: applyGoto(r); break;
    case Kind::ShowOverlay: applyShowOverlay(r); break;
    case Kind::HideOverlay: applyHideOverlay(r.effect, r.timeMs); break;
    case Kind::Remove: {
      const auto it = cache_.find(r.name);
      if (it == cache_.end()) return;
      if (it->second == current_) {
        logWarn("removeScene: \"", r.name, "\" is the current scene and stays");
        return;
      }
      // This copy keeps the scene alive after the erase, so destroy runs on a scene that scene()
      // no longer finds.
      const ScenePtr s = it->second;
      cache_.erase(it);
      destroyScene(s);
      break;
    }
    case Kind::RemoveHidden: {
      // Erased first and destroyed afterwards, so no scene code runs while the map is being
      // walked.
      std::vector<ScenePtr> gone;
      for (auto it = cache_.begin(); it != cache_.end();) {
        if (it->second == current_) {
          ++it;
          continue;
        }
        gone.push_back(it->second);
        it = cache_.erase(it);
      }
      for (const auto& s : gone) destroyScene(s);
      break;
    }
  }
}

// --- scenes ---

ScenePtr SceneManager::make(const std::string& name, const GroupPtr& layer, bool overlay) {
  const auto f = factories_.find(name);
  ScenePtr s = f == factories_.end() ? nullptr : f->second();
  if (!s) {
    logError("no scene registered as \"", name, "\"");
    return nullptr;
  }
  // Filled in after the factory returns, so a scene's constructor has no view or manager yet;
  // create is the first phase that can use them.
  s->name_ = name;
  s->manager_ = this;
  s->overlay_ = overlay;
  s->view_ = Group::create();
  s->view_->setName(name);
  layer->insert(s->view_);
  return s;
}

void SceneManager::destroyScene(const ScenePtr& s) {
  // The phase runs with the view still in its parent, so the scene can still reach what it built.
  s->destroy();
  if (s->view_) s->view_->removeSelf();
}

void SceneManager::applyGoto(Request& r) {
  if (current_ && current_->sceneName() == r.name) {
    logInfo("gotoScene: already at \"", r.name, "\"");
    return;
  }
  ScenePtr next = scene(r.name);
  // Checked before the overlay is closed, so an unregistered name leaves the screen as it was.
  if (!next && !hasScene(r.name)) {
    logError("gotoScene: no scene registered as \"", r.name, "\"");
    return;
  }
  if (overlay_) closeOverlayNow();
  if (next) {
    scenesLayer_->insert(next->view_);  // from off the stage, on top
  } else {
    next = make(r.name, scenesLayer_, false);
    if (!next) return;
    cache_[r.name] = next;
    next->create(r.params);
  }
  restView(next->view_.get());
  const ScenePtr old = current_;
  if (old) old->hide(ScenePhase::Will);
  next->show(ScenePhase::Will, r.params);
  previous_ = old ? old->sceneName() : std::string();
  // Set after both "will" phases, which therefore still see the old scene as current, and before
  // run, which may call the "did" phases at once.
  current_ = next;
  // The closure copies the parameters because the request is gone by the time an effect ends, and
  // it holds both scenes alive until then.
  run(r.effect, r.timeMs, next, old, [this, next, old, params = r.params] {
    if (old) {
      restView(old->view_.get());
      // Inserting into hidden_ takes the view out of the scenes layer; a view already removed is
      // left alone.
      if (!old->view_->isRemoved()) hidden_->insert(old->view_);
      old->hide(ScenePhase::Did);
    }
    restView(next->view_.get());
    next->show(ScenePhase::Did, params);
  });
}

void SceneManager::applyShowOverlay(Request& r) {
  if (overlay_) closeOverlayNow();
  const ScenePtr s = make(r.name, overlayLayer_, true);
  if (!s) return;
  if (r.modal) {
    // Under the overlay, over the whole visible area: swallows what the overlay lets through.
    modalBlocker_ = std::make_shared<DisplayObject>();
    modalBlocker_->setAnchor(0, 0);
    modalBlocker_->setSize(rt_.content().visibleWidth(), rt_.content().visibleHeight());
    modalBlocker_->setAlpha(0);
    // Needed because alpha 0 makes the blocker invisible, yet it must still receive touches.
    modalBlocker_->setHitTestable(true);
    modalBlocker_->addTouchListener([](const TouchEvent&) { return true; });
    modalBlocker_->addTapListener([](const TapEvent&) { return true; });
    // Index 0 puts it beneath the overlay's view, which make has already inserted.
    overlayLayer_->insert(0, modalBlocker_);
  }
  // Set before create, so unlike in a goto, the scene's own create and show already find it as the
  // overlay.
  overlay_ = s;
  s->create(r.params);
  s->show(ScenePhase::Will, r.params);
  run(r.effect, r.timeMs, s, nullptr, [s, params = r.params] {
    restView(s->view_.get());
    s->show(ScenePhase::Did, params);
  });
}

void SceneManager::applyHideOverlay(const std::string& effect, double timeMs) {
  if (!overlay_) return;
  const ScenePtr s = overlay_;
  s->hide(ScenePhase::Will);
  // overlay_ stays set during the effect and through hide "did" and destroy; it is cleared only
  // after them.
  run(effect, timeMs, nullptr, s, [this, s] {
    s->hide(ScenePhase::Did);
    destroyScene(s);
    if (overlay_ == s) {
      overlay_.reset();
      if (modalBlocker_) modalBlocker_->removeSelf();
      modalBlocker_.reset();
    }
  });
}

// The zero time makes run finish inside this call, so overlay_ and the blocker are already cleared
// when the caller goes on to show something else.
void SceneManager::closeOverlayNow() { applyHideOverlay("", 0); }

}  // namespace engine
