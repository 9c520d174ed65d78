/*
 * Plays one level of the memory game and celebrates when its board is finished. The level
 * parameter picks a row of the level table, which sizes the board, and the board is then scaled
 * and centred on the visible area. The board's finished event starts a chain of timed overlays
 * that end in balloons and a next button leading back into this scene one level higher. Those
 * callbacks can outlast the scene, so they hold it weakly and go through live(), which depends on
 * left_ being kept up to date by show and hide.
 */
#include "Scenes/Memory/memory.h"

#include <algorithm>
#include <limits>

#include "Classes/Background.h"
#include "Classes/NextButton.h"
#include "Classes/Util/Director.h"
#include "Classes/Util/Overlay.h"
#include "Scenes/Puzzle/play_cheer.h"
#include "common/comp_ads.h"
#include "common/comp_backbutton.h"
#include "common/comp_baloon_emitter.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/core/whole_number.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace Scenes::Memory::memory {

namespace {

namespace Overlay = Classes::Util::Overlay;

constexpr float kHeightShare = 0.7f, kWidthShare = 0.9f;

float visibleW() { return engine::Runtime::current()->content().visibleWidth(); }
float visibleH() { return engine::Runtime::current()->content().visibleHeight(); }

// Read at the moment of leaving, so a change of the director's home takes effect at once; the
// landing scene serves when there is no director.
std::string home() { return G().Director ? G().Director->home : "Scenes.landing"; }

}  // namespace

const Level& memory_levels(int level) {
  static const Level levels[kLevels] = {
      {3, 2, false, 0}, {4, 2, false, 6}, {4, 2, false, 0}, {4, 3, false, 10}, {4, 3, true, 0},
  };
  // Levels count from 1 and the array from 0. Clamping keeps the index inside the table: level 0
  // gives row 0 and level 9 gives row 4.
  return levels[std::clamp(level, 1, kLevels) - 1];
}

int levelOf(const engine::Record& params) {
  if (!params.is_object()) return 1;
  const auto it = params.find("level");
  if (it == params.end()) return 1;
  // The value stays 64 bits wide until it has been compared with kLevels. A level of 5000000000
  // therefore becomes 5 instead of being cut down by the cast to int.
  const auto n = engine::wholeNumber(*it, std::numeric_limits<int64_t>::min() / 2, std::numeric_limits<int64_t>::max() / 2);
  if (!n || *n < 1) return 1;
  return *n > kLevels ? kLevels : static_cast<int>(*n);
}

// Fits the board by height first and gives up scaling if it then grows too wide. On an area of
// 1024 × 768, a 600 × 400 board gets 537.6 / 400 = 1.344 and is 806.4 wide, under the limit of
// 921.6. An 800 × 400 board would be 1075.2 wide, so it stays at 1. A height of zero or less also
// gives 1, which avoids the division.
float boardScale(float w, float h, float W, float H) {
  if (h <= 0) return 1;
  const float scale = kHeightShare * H / h;
  return w * scale > kWidthShare * W ? 1 : scale;
}

// Turns a weak reference into a usable scene, or null once the scene is freed, has begun to leave
// or has lost its view. The result owns nothing, so use it within the callback and do not store
// it.
MemoryScene* MemoryScene::live(const Weak& weak) {
  auto self = weak.lock();
  auto* scene = static_cast<MemoryScene*>(self.get());
  return scene && !scene->left_ && scene->view() && !scene->view()->isRemoved() ? scene : nullptr;
}

void MemoryScene::create(const engine::Record& params) {
  view()->insert(Classes::Background::construct());
  level_ = levelOf(params);
  const Level& row = memory_levels(level_);
  board_ = Classes::Memory::construct(row.columns, row.rows, row.remove, row.limit);
  view()->insert(board_);
  Weak weak = weak_from_this();
  // The scene owns the board, so a shared pointer to the scene in this listener would keep both
  // alive for good.
  board_->addEventListener(Classes::Memory::kGameFinished, [weak](const engine::Record&) {
    if (auto* self = live(weak)) self->onGameFinished();
    return false;
  });

  // The whole grid, hidden boxes included: its extent is fixed by the slots, not by what shows.
  const float w = Classes::Memory::kPitchX * static_cast<float>(row.columns - 1) + Classes::Memory::kBoxW;
  // Neighbouring slots lie one pitch apart and the last box adds its own height: 3 rows take two
  // pitches and one box.
  const float h = Classes::Memory::kPitchY * static_cast<float>(row.rows - 1) + Classes::Memory::kBoxH;
  const float W = visibleW(), H = visibleH();
  const float scale = boardScale(w, h, W, H);
  board_->setScale(scale, scale);
  // The margins come from the scaled size, since the unscaled one would put an enlarged board off
  // centre.
  board_->setPosition((W - w * scale) / 2, (H - h * scale) / 2);

  back_ = Classes::Button::constructFromSheet({.off = "button-back", .on = "button-back", .parent = view(), .sc = 1});
  back_->setPosition(10, 10);
  back_->onRelease([] {
    if (auto& director = G().Director) director->routeBack(home());
  });
}

void MemoryScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase != engine::ScenePhase::Did) return;
  // Makes live() accept the scene again after an earlier hide had set the flag.
  left_ = false;
  manager().removeHidden();
  if (auto& bb = G().backbutton) {
    bb->reset();
    bb->push([] {
      if (auto& director = G().Director) director->animateBottomTo(home());
    });
  }
  if (auto& ads = G().ads) ads->loadInterstitial();
}

void MemoryScene::hide(engine::ScenePhase phase) {
  if (phase != engine::ScenePhase::Will) return;
  // Set before the cleaning and cancelling below, so that a callback they trigger already finds
  // the scene gone.
  left_ = true;
  if (board_) board_->clean();
  engine::transition().cancelAll();
}

void MemoryScene::destroy() {
  // The balloons lie outside the view, in the stage layer: they go with the scene.
  if (balloons_) balloons_->removeSelf();
  balloons_.reset();
}

void MemoryScene::onGameFinished() {
  // A repeated event must not lock the back key again or start a second celebration; nothing in
  // this class sets finished_ back to false.
  if (finished_) return;
  finished_ = true;
  if (auto& bb = G().backbutton) bb->lock();
  Weak weak = weak_from_this();
  Overlay::overlayAndWait(kCelebrateMs, [weak] {
    if (live(weak)) Scenes::Puzzle::play_cheer(Scenes::Puzzle::CheerFile::ByLangDir, true);
    // The lock is this scene's; it is lifted even when the scene is gone, or the key stays dead.
    Overlay::overlayAndWait(kLongWaitMs, [] {
      if (auto& bb = G().backbutton) bb->unlock();
    });
    // Kept apart from the unlocking wait of the same length because this step needs a live scene
    // and that one must run without it.
    Overlay::overlayAndWait(kLongWaitMs, [weak] {
      if (auto* self = live(weak)) self->showNextButton();
    });
    // Started last but first to end: the waits run side by side, so the balloons come after 1000
    // ms and the button after 7000.
    Overlay::overlayAndWait(kBalloonWaitMs, [weak] {
      if (auto* self = live(weak)) self->showBalloons();
    });
  });
}

void MemoryScene::showBalloons() {
  auto& physics = engine::Runtime::current()->service<engine::PhysicsWorld>();
  // Without gravity the balloons are not pulled down the screen.
  physics.setGravity(0, 0);
  physics.start();
  // This group is not a child of the view, so balloons_ is the handle by which destroy can remove
  // it.
  balloons_ = manager().stageLayer()->insert(engine::Group::create());
  common::comp_baloon_emitter::shower(balloons_, physics, 20, 10, 5000, true);
}

void MemoryScene::showNextButton() {
  Weak weak = weak_from_this();
  next_ = Classes::NextButton::appear(view(), [weak] {
    auto* self = live(weak);
    // The last level sends 6, which levelOf reads as 5, so the fifth board is played again.
    if (auto& director = G().Director; self && director) director->routeNext(kName, {{"level", self->level_ + 1}});
  });
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<MemoryScene>(kName);
}

}  // namespace Scenes::Memory::memory
