/*
 * Runs a drag-and-drop game in which vehicles are placed on their silhouettes one after another.
 * create fixes the play order and starts the first round; panelStep sets up the vehicle at pos_,
 * vehicleTouch drags it, and place advances pos_ and schedules either the next panelStep or
 * celebrate. Delays are tweens on the view, so hide can stop them together with the animations.
 * Callbacks hold a weak pointer and go through live, which turns them away once the scene is gone
 * or has begun to leave.
 */
#include "Scenes/Shadow/shadow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Classes/NextButton.h"
#include "Classes/Util/Director.h"
#include "Classes/Util/Overlay.h"
#include "Scenes/Puzzle/play_cheer.h"
#include "common/comp_ads.h"
#include "common/comp_backbutton.h"
#include "common/comp_baloon_emitter.h"
#include "common/comp_lib_emitter.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/core/whole_number.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace Scenes::Shadow::shadow {

namespace {

namespace S = Classes::Shadow;

float visibleW() { return engine::Runtime::current()->content().visibleWidth(); }
float visibleH() { return engine::Runtime::current()->content().visibleHeight(); }
engine::Input& input() { return engine::Runtime::current()->service<engine::Input>(); }

// Falls back to slide 1 for absent or unusable input. The upper limit is at least 1, so the range
// stays valid even when there are no slides.
int readIndex(const engine::Record& params, int count) {
  const auto it = params.is_object() ? params.find("slide_index") : params.end();
  if (!params.is_object() || it == params.end()) return 1;
  return static_cast<int>(engine::wholeNumber(*it, 1, std::max(count, 1)).value_or(1));
}

// The vehicle's id without any suffix after "_".
std::string baseId(const std::string& key) { return key.substr(0, key.find('_')); }

}  // namespace

bool panelOnRight(float centreX, float W) { return centreX < W / 2; }

// The width is tested first, and the height decides only when the width already fits: 224 × 100
// rests at 0.5, 100 × 140 at 0.8, and 100 × 100 keeps its full size.
float restScale(float w, float h) {
  if (w > kRestFit) return kRestFit / w;
  if (h > kRestFit) return kRestFit / h;
  return 1;
}

// Turns a weak reference into a usable scene, or null once the scene is destroyed or hide has
// begun. The returned pointer does not own the scene, so use it within the callback and don't
// store it.
ShadowScene* ShadowScene::live(const Weak& weak) {
  auto self = weak.lock();
  auto* scene = static_cast<ShadowScene*>(self.get());
  return scene && !scene->left_ ? scene : nullptr;
}

// A tween with no target values serves as a timer. It belongs to the view, so cancelling the
// tweens of a vehicle or the panel leaves it running, while cancelAll in hide ends it. The step is
// a plain function pointer, so its lambda can't capture; state reaches it through the scene
// argument.
void ShadowScene::after(double ms, void (*step)(ShadowScene&)) {
  Weak weak = weak_from_this();
  engine::transition().to(view(), {}, {.time = ms, .onComplete = [weak, step] {
                                         if (auto* self = live(weak)) step(*self);
                                       }});
}

void ShadowScene::create(const engine::Record& params) {
  count_ = S::slideCount();
  index_ = readIndex(params, count_);
  slide_ = S::Slide::construct("slide" + std::to_string(index_), false);
  if (slide_) {
    s_ = slide_->fixSize();
    view()->insert(slide_);
    auto& rng = engine::Runtime::current()->random();
    order_ = slide_->getItems();
    // Shuffles from the back: each pass swaps the last unfixed place with one at or before it.
    // With 4 items, places 3, 2 and 1 are settled in turn, and place 0 is what remains.
    for (size_t i = order_.size(); i > 1; --i)
      std::swap(order_[i - 1], order_[static_cast<size_t>(rng.range(0, static_cast<int>(i) - 1))]);
    const auto& conf = slide_->getConfig();
    // The sort must be stable to keep the shuffle within a layer: c(1), a(2), b(1) becomes c, b,
    // a.
    std::stable_sort(order_.begin(), order_.end(), [&conf](const std::string& a, const std::string& b) {
      return S::itemNumber(conf.at(a), "layer") < S::itemNumber(conf.at(b), "layer");
    });
    // panelStep reads order_[pos_] without a check, so an empty slide must not get there.
    if (!order_.empty()) {
      panelStep();
      slide_->showTarget(order_.front());
    }
  }

  back_ = Classes::Button::constructFromSheet({.off = "button-back", .on = "button-back", .parent = view(), .sc = 1});
  back_->setPosition(10, 10);
  Weak weak = weak_from_this();
  back_->onRelease([weak] {
    auto* self = live(weak);
    if (auto& director = G().Director; self && director)
      director->routeBack(kMenu, {{"slide_index", self->index_}});
  });
}

void ShadowScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase != engine::ScenePhase::Did) return;
  left_ = false;
  manager().removeHidden();
  if (auto& bb = G().backbutton) {
    bb->reset();
    // The number is copied, so this handler does not depend on the scene's lifetime.
    const int index = index_;
    bb->push([index] {
      if (auto& director = G().Director) director->animateBottomTo(kMenu, {{"slide_index", index}});
    });
  }
  if (auto& ads = G().ads) ads->loadInterstitial();
}

void ShadowScene::hide(engine::ScenePhase phase) {
  if (phase != engine::ScenePhase::Will) return;
  // Set before the tweens are cancelled, so that a callback running from here on is stopped by
  // live.
  left_ = true;
  // This cancels tweens across the engine, including the waits made by after.
  engine::transition().cancelAll();
  // The celebration's lock is this scene's: leaving before its end must not leave the key dead.
  if (lockedKey_)
    if (auto& bb = G().backbutton) bb->unlock();
  lockedKey_ = false;
}

void ShadowScene::panelStep() {
  const std::string key = order_[pos_];
  const auto& item = slide_->getConfig().at(key);
  const float x = S::itemNumber(item, "x"), y = S::itemNumber(item, "y");
  const float w = S::itemNumber(item, "w"), h = S::itemNumber(item, "h");
  const float W = visibleW(), H = visibleH(), s = s_;
  auto& tweens = engine::transition();

  // The panel is created in the first round and reused; later rounds only move it.
  if (!panel_) {
    panel_ = engine::Image::create(kPanel, kPanelSize, kPanelSize);
    if (panel_) {
      panel_->setAnchor(0, 0);
      slide_->insert(panel_);
    }
  }
  // The target is the silhouette's centre because the picture is anchored at its middle: x = 100
  // and w = 60 give end_x = 130. Replacing the whole struct also clears the drag state, while the
  // previous vehicle's picture stays in the slide.
  vehicle_ = Vehicle{.key = key, .w = w, .h = h, .end_x = x + w / 2, .end_y = y + h / 2};
  const std::string file = item.value("name", std::string());
  const std::string pid = file.ends_with(".png") ? file.substr(0, file.size() - 4) : file;
  vehicle_.picture = engine::Image::create("Assets/" + G().current_teheme + "/Puzzles/" + pid + "/Solution.png", w, h);

  const float k = G().aspect == "wi" ? 1.1f : 1.2f;
  // The panel takes the side away from the silhouette and rests with 15% of its width past the
  // screen edge. At s = 1 and W = 480, the right-hand panel starts at 480 - 238 = 242 and reaches
  // 522, 42 beyond the edge.
  const bool right = panelOnRight(x + w / 2, W);
  // Screen point to slide units: the slide sits straight in the view, scaled s.
  const float screenX = right ? W - kPanelSize * s * 0.85f : -kPanelSize * s * 0.15f;
  const float screenY = H - kPanelSize * s * s * k;
  panelStartX_ = (screenX - slide_->x()) / s;
  panelStartY_ = (screenY - slide_->y()) / s;
  // The hiding distance exceeds the panel's 280 width, so from its resting place it moves fully
  // out of sight on its own side.
  panelTx_ = panelStartX_ + (right ? kPanelHide : -kPanelHide);

  if (panel_) {
    panel_->toFront();
    panel_->setPosition(panelTx_, panelStartY_);
    tweens.cancelAllOf(panel_);
  }
  auto& v = vehicle_;
  v.oScale = restScale(w, h);
  // Measured from the panel's centre, the vehicle sits 20 units inward, which about makes up for
  // the 42 units hidden past the edge, and 10 units up.
  v.start_x = panelStartX_ + kPanelSize / 2 + (right ? -20.0f : 20.0f);
  v.start_y = panelStartY_ + kPanelSize / 2 - 10;
  if (!v.picture) return;
  slide_->insert(v.picture);
  v.picture->setAnchor(0.5f, 0.5f);
  v.picture->setScale(v.oScale, v.oScale);
  v.picture->setPosition(v.start_x, v.start_y);
  // Hidden until the panel has arrived; the tween's end below reveals it.
  v.picture->setVisible(false);

  Weak weak = weak_from_this();
  v.touch = v.picture->addTouchListener([weak](const engine::TouchEvent& e) {
    auto* self = live(weak);
    return self ? self->vehicleTouch(e) : false;
  });
  if (!panel_) return;
  tweens.to(panel_, {{"x", panelStartX_}, {"y", panelStartY_}},
            {.time = kPanelMs,
             .delay = kPanelDelayMs,
             .easing = "outExpo",
             .onStart = [] { common::playSoundKey("circle-come"); },
             .onComplete = [weak] {
               auto* self = live(weak);
               if (!self || !self->vehicle_.picture) return;
               auto& p = self->vehicle_.picture;
               // The growth animates the size and leaves the scale at oScale, so a 224 × 100
               // vehicle with scale 0.5 ends up 112 × 50 in slide units.
               p->setSize(1, 1);
               p->setVisible(true);
               common::playSoundKey("bubble-pop");
               engine::transition().to(p, {{"width", self->vehicle_.w}, {"height", self->vehicle_.h}},
                                       {.time = kGrowMs, .easing = "outElastic"});
             }});
}

bool ShadowScene::vehicleTouch(const engine::TouchEvent& e) {
  auto& v = vehicle_;
  auto& p = v.picture;
  if (!p) return false;
  auto& tweens = engine::transition();
  if (e.phase == "began") {
    // A touch can land while the vehicle is still growing. The growth is stopped and the full size
    // set at once, or the old tween would keep changing the size during the drag.
    tweens.cancelAllOf(p);
    p->toFront();
    v.markX = p->x();
    v.markY = p->y();
    p->setVisible(true);
    p->setSize(v.w, v.h);
    v.hasBegan = true;
    input().setFocus(p, e.id);
    tweens.to(p, {{"xScale", 1}, {"yScale", 1}}, {.time = kDragMs, .easing = "outExpo"});
    if (panel_) {
      tweens.cancelAllOf(panel_);
      tweens.to(panel_, {{"x", panelTx_}}, {.time = kDragMs, .easing = "outExpo"});
    }
    return true;
  }
  // Without a began on this vehicle there are no valid marks, so the event is taken but has no
  // effect.
  if (!v.hasBegan) return true;
  if (e.phase == "moved") {
    // At s = 0.8 the factor is 1.2, so 50 units of finger travel move the vehicle 60 slide units,
    // 48 on screen. Each move is computed from the marks, so errors don't add up.
    const float f = 2 - s_;
    p->setPosition(v.markX + (e.x - e.xStart) * f, v.markY + (e.y - e.yStart) * f);
    if (std::abs(p->x() - v.end_x) < kSnap && std::abs(p->y() - v.end_y) < kSnap) {
      place(e);
      return false;
    }
    return true;
  }
  if (e.phase == "ended") {
    common::playSoundKey("wrong");
    // A lift within 750 ms of the down would otherwise let the outward slide and the growth
    // finish after the way back, leaving the panel out and the vehicle full size.
    tweens.cancelAllOf(p);
    if (panel_) tweens.cancelAllOf(panel_);
    tweens.to(p, {{"x", v.start_x}, {"y", v.start_y}, {"xScale", v.oScale}, {"yScale", v.oScale}},
              {.time = kDragMs, .easing = "outExpo"});
    if (panel_)
      tweens.to(panel_, {{"x", panelStartX_}, {"y", panelStartY_}}, {.time = kPanelBackMs, .easing = "outExpo"});
    input().setFocus(nullptr, e.id);
    v.hasBegan = false;
  }
  // A cancelled touch leaves vehicle and panel where they are.
  return true;
}

void ShadowScene::place(const engine::TouchEvent& e) {
  auto& v = vehicle_;
  common::playSoundKey("click");
  // The pick-up scaling may still be running; left alive, it would overwrite the final scale set
  // below.
  engine::transition().cancelAllOf(v.picture);
  v.picture->setPosition(v.end_x, v.end_y);
  v.picture->setScale(1, 1);
  // A placed vehicle can't be picked up again.
  v.picture->removeTouchListener(v.touch);
  v.hasBegan = false;
  common::comp_lib_emitter::starBurst(view(), e.x, e.y);
  input().setFocus(nullptr, e.id);
  sayName(v.key);
  slide_->addTarget(v.key);

  // Advanced before the waits are set up, because their steps read pos_ when they run, not now.
  ++pos_;
  if (pos_ >= order_.size()) {
    after(kCelebrateMs, [](ShadowScene& s) { s.celebrate(); });
    return;
  }
  // The next silhouette appears 200 ms before panelStep. That step adds its own 700 ms delay, so
  // the panel begins to move 2900 ms after the placement.
  after(kShowNextMs, [](ShadowScene& s) { s.slide_->showTarget(s.order_[s.pos_]); });
  after(kPanelNextMs, [](ShadowScene& s) { s.panelStep(); });
}

void ShadowScene::sayName(const std::string& key) {
  auto& g = G();
  auto& sounds = g.sound_controls;
  if (!sounds) return;
  // Speech uses the full key, while the vehicle's own sound drops the suffix: "bus_2" is spoken
  // from bus_2.mp3 and sounds from bus.mp3.
  const std::string spoken = g.lang_dir == engine::Area::Resources
                                 ? "Assets/Cars/sounds/Speech/" + g.language + "/" + key + ".mp3"
                                 : g.lang_path + "/" + key + ".mp3";
  // The own sound is bound untested: where it is missing only the name is heard.
  sounds->prepare_effect({{"object_name", spoken}});
  sounds->prepare_effect_local({{"object_sound", "Assets/Cars/sounds/Sounds/" + baseId(key) + ".mp3"}});
  sounds->play_effectseq({"object_name", "object_sound"});
}

void ShadowScene::celebrate() {
  celebrating_ = true;
  if (auto& bb = G().backbutton) {
    bb->lock();
    // Records that the lock was taken here, so hide releases it only if the celebration is cut
    // short.
    lockedKey_ = true;
  }
  // The three waits all count from the start of the celebration, not from one another.
  after(kPraiseMs, [](ShadowScene&) { Scenes::Puzzle::play_cheer(Scenes::Puzzle::CheerFile::ByLangDir, true); });
  after(kBalloonsMs, [](ShadowScene& s) {
    s.screenLock_ = s.view()->insert(Classes::Util::Overlay::getOverlay());
    auto& physics = engine::Runtime::current()->service<engine::PhysicsWorld>();
    physics.setGravity(0, 0);
    physics.start();
    s.balloons_ = s.view()->insert(engine::Group::create());
    common::comp_baloon_emitter::shower(s.balloons_, physics, 20, 10, 5000, true);
  });
  after(kEndMs, [](ShadowScene& s) { s.endCelebration(); });
}

void ShadowScene::endCelebration() {
  if (auto& bb = G().backbutton) bb->unlock();
  // Cleared along with the unlock, so a later hide does not unlock a second time.
  lockedKey_ = false;
  if (screenLock_) screenLock_->removeSelf();
  screenLock_.reset();
  showNextButton();
}

void ShadowScene::showNextButton() {
  Weak weak = weak_from_this();
  next_ = Classes::NextButton::appear(view(), [weak] {
    auto* self = live(weak);
    auto& director = G().Director;
    if (!self || !director) return;
    // Slides count from 1, so on slide 5 of 5 the sum 6 exceeds the count and play returns to 1.
    const int next = self->index_ + 1 > self->count_ ? 1 : self->index_ + 1;
    director->routeNext(kName, {{"slide_index", next}});
  });
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<ShadowScene>(kName);
}

}  // namespace Scenes::Shadow::shadow
