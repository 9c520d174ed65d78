/*
 * Runs one picture puzzle from its parameters to the next puzzle or the menu. create() settles the
 * id and position and builds the board, whose completion event leads to onComplete(). That queues
 * the celebration as timed steps, which reach the scene through live() and so do nothing once it
 * has been left. The position found at the start stays in index_ and decides both the next puzzle
 * and the entry handed to the menu.
 */
#include "Scenes/Puzzle/scene-puzzle-pieces.h"

#include <limits>
#include <vector>

#include "Classes/Background.h"
#include "Classes/Puzzle/puzzle_list.h"
#include "Classes/Util/Director.h"
#include "Classes/Util/Overlay.h"
#include "Scenes/Puzzle/play_cheer.h"
#include "common/comp_ads.h"
#include "common/comp_backbutton.h"
#include "common/comp_baloon_emitter.h"
#include "common/comp_device.h"
#include "engine/core/runtime.h"
#include "engine/core/whole_number.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "globals.h"
#include "common/comp_sound-control.h"

namespace Scenes::Puzzle::scene_puzzle_pieces {

namespace {

namespace Overlay = Classes::Util::Overlay;

// Asked for at each call rather than kept, and only usable while a runtime exists.
float visibleW() { return engine::Runtime::current()->content().visibleWidth(); }
float visibleH() { return engine::Runtime::current()->content().visibleHeight(); }

// A whole number from 1 up, or 0.
int positionOf(const engine::Record& params, const char* key) {
  const auto it = params.find(key);
  if (it == params.end()) return 0;
  // A missing, fractional or out-of-range value ends as 0, which readParams() takes as "look the
  // position up".
  return static_cast<int>(engine::wholeNumber(*it, 1, std::numeric_limits<int>::max()).value_or(0));
}

}  // namespace

std::pair<int, std::string> PuzzlePiecesScene::nextOf(int index) {
  const std::vector<std::string> list = Classes::Puzzle::puzzle_list();
  if (list.empty()) return {1, std::string()};
  // Positions count from 1 and the list from 0. With 12 entries, 3 gives 4 and reads list[3]; 12
  // gives 13, past the end, and so 1. An index below 1 also gives 1.
  const int next = index + 1 > static_cast<int>(list.size()) || index < 1 ? 1 : index + 1;
  return {next, list[static_cast<size_t>(next - 1)]};
}

// The cast relies on the weak pointer coming from this class's own weak_from_this(). The result
// owns nothing, so callers use it at once and do not keep it.
PuzzlePiecesScene* PuzzlePiecesScene::live(const Weak& weak) {
  auto self = weak.lock();
  auto* scene = static_cast<PuzzlePiecesScene*>(self.get());
  // The waits may outlive the scene; the manager still holds a scene that was only left.
  return scene && !scene->left_ && scene->view() && !scene->view()->isRemoved() ? scene : nullptr;
}

void PuzzlePiecesScene::readParams(const engine::Record& params) {
  const std::vector<std::string> list = Classes::Puzzle::puzzle_list();
  const auto it = params.find("selected_object");
  const std::string asked = it != params.end() && it->is_string() ? it->get<std::string>() : std::string();
  if (!asked.empty() && Classes::Puzzle::isListedPuzzle(asked)) {
    id_ = asked;
    index_ = positionOf(params, "selected_object_index");
    // A position that was passed in is used without comparing it with the list. Otherwise the
    // first match counts, should an id be listed twice.
    if (index_ == 0) {
      index_ = 1;
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == asked) {
          index_ = static_cast<int>(i) + 1;
          break;
        }
    }
  } else {
    // Only ids the theme names become a board (and so a folder path).
    id_ = list.empty() ? std::string() : list.front();
    index_ = 1;
  }
}

void PuzzlePiecesScene::create(const engine::Record& params) {
  readParams(params);

  auto& physics = engine::Runtime::current()->service<engine::PhysicsWorld>();
  physics.setGravity(0, 0);
  physics.start();

  auto background = view()->insert(Classes::Background::construct());
  background->setPosition(0, 0);

  // board_ stays null without an id or when construct() yields nothing, so code that can run
  // without a board tests it first.
  if (!id_.empty())
    board_ = G().dificulty == "hard" ? Classes::Puzzle::PuzzleHard::construct(id_)
                                     : Classes::Puzzle::Puzzle::construct(id_);
  if (board_) {
    view()->insert(board_);
    // The scene holds the board and the board holds this listener; a strong pointer here would
    // close a ring and keep both alive.
    Weak weak = weak_from_this();
    board_->addEventListener(Classes::Puzzle::kPuzzleComplete, [weak](const engine::Record&) {
      if (auto* self = live(weak)) self->onComplete();
      return false;
    });
  }

  back_ = Classes::Button::constructFromSheet({.off = "button-back", .on = "button-back", .parent = view(), .sc = 1});
  // Placed by its top-left corner, 5 above the bottom edge: a height of 320 and a button 50 high
  // give y = 265.
  back_->setPosition(10, visibleH() - back_->height() - 5);
  {
    Weak weak = weak_from_this();
    back_->onRelease([weak] {
      if (auto* self = live(weak)) self->goBackButton();
    });
  }

  common::applyImmersiveMode();
}

void PuzzlePiecesScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase != engine::ScenePhase::Did) return;
  // Cleared on each entry, since live() would otherwise go on refusing a scene that is shown again
  // after being left.
  left_ = false;
  manager().removeHidden();
  if (auto& bb = G().backbutton) {
    bb->reset();
    Weak weak = weak_from_this();
    bb->push([weak] {
      if (auto* self = live(weak)) self->goBackKey();
    });
  }
  if (auto& ads = G().ads) ads->loadInterstitial();
}

void PuzzlePiecesScene::hide(engine::ScenePhase phase) {
  if (phase != engine::ScenePhase::Will) return;
  // Set as the leaving begins, so a wait that falls due during the transition already finds the
  // scene gone.
  left_ = true;
  if (board_) board_->clean();
  engine::transition().cancelAll();
}

void PuzzlePiecesScene::destroy() {
  // The balloons lie outside the view, in the stage layer: they go with the scene.
  if (balloons_) balloons_->removeSelf();
  balloons_.reset();
}

void PuzzlePiecesScene::onComplete() {
  if (completed_) return;  // the board reports once; a repeat must not start a second celebration
  completed_ = true;
  // Pairs with the unlock in the last wait below; a lock added without its unlock would leave the
  // back key dead.
  if (auto& bb = G().backbutton) bb->lock();
  board_->showSolution();

  // All seven counted from now; equal times run in the order started.
  Weak weak = weak_from_this();
  Overlay::overlayAndWait(kCheerMs, [] { play_cheer(); });
  Overlay::overlayAndWait(kBalloonsMs, [weak] {
    if (auto* self = live(weak)) self->showBalloons();
  });
  Overlay::overlayAndWait(kNameMs, [weak] {
    if (auto* self = live(weak)) self->board_->say_my_name();
  });
  Overlay::overlayAndWait(kFinishMs, [weak] {
    if (auto* self = live(weak)) self->answerTaps();
  });
  Overlay::overlayAndWait(kFinishMs, [weak] {
    if (auto* self = live(weak)) self->showNextButton();
  });
  Overlay::overlayAndWait(kFinishMs, [weak] {
    if (auto* self = live(weak)) self->showPointingTip();
  });
  // The lock is this scene's; it is lifted even when the scene is gone, or the key stays dead.
  Overlay::overlayAndWait(kFinishMs, [] {
    if (auto& bb = G().backbutton) bb->unlock();
  });
}

void PuzzlePiecesScene::showBalloons() {
  auto* rt = engine::Runtime::current();
  balloons_ = manager().stageLayer()->insert(engine::Group::create());
  common::comp_baloon_emitter::shower(balloons_, rt->service<engine::PhysicsWorld>(), 20, 10, 5000, true);
}

void PuzzlePiecesScene::answerTaps() {
  // A listener id other than 0 means the taps are already answered; a second listener would say
  // the name twice per lift.
  if (tapListener_) return;
  // The board keeps this listener, so a strong pointer to it would make the board hold itself.
  std::weak_ptr<Classes::Puzzle::PuzzleBoard> weak = board_;
  tapListener_ = board_->addTouchListener([weak](const engine::TouchEvent& e) {
    if (e.phase != "ended") return false;
    if (auto board = weak.lock(); board && !board->isRemoved()) board->say_my_name();
    return true;
  });
}

void PuzzlePiecesScene::showNextButton() {
  next_ = Classes::Button::constructFromSheet({.off = "button-next", .on = "button-next", .parent = view(), .sc = 1});
  const float w = next_->width(), h = next_->height();
  const float x = visibleW() - w - 20, y = (visibleH() - h) / 2;
  // Grows about its own centre: the origin is its top-left corner, so it moves with the scale.
  next_->setScale(0.5f, 0.5f);
  // At half scale the button is w / 2 wide, so a shift of w / 4 keeps its centre. With w = 80 it
  // covers x + 20 to x + 60, centred on x + 40 as at full size.
  next_->setPosition(x + w / 4, y + h / 4);
  next_->setAlpha(0);
  auto& tweens = engine::transition();
  tweens.to(next_, {{"alpha", 1}}, {.time = 500});
  // Scale and position share one time and easing; with different ones the centre would drift while
  // the button grows.
  tweens.to(next_, {{"xScale", 1}, {"yScale", 1}, {"x", x}, {"y", y}}, {.time = 1000, .easing = "outBack"});
  common::playSoundKey("bubble-pop");
  Weak weak = weak_from_this();
  next_->onRelease([weak] {
    if (auto* self = live(weak)) self->goNext();
  });
}

void PuzzlePiecesScene::showPointingTip() {
  tip_ = engine::Image::create(kTipPicture, kTipW, kTipH);
  if (!tip_) return;  // a missing picture leaves the hint out
  view()->insert(tip_);
  // The y is for the picture's centre: at a height of 320 it is 160 - 56 + 23 = 127, which puts
  // the top edge at 104.
  const float x = (visibleW() - kTipW) * 0.35f, y = visibleH() / 2 - 56 + kTipH / 2;
  tip_->setAnchor(0.5f, 0.5f);
  tip_->setPosition(x, y);
  tip_->setAlpha(0);
  auto& tweens = engine::transition();
  tweens.to(tip_, {{"alpha", 1}}, {.time = 500});
  // Three nudges of 1000 ms, 10 right and down, then back. The first goes out from 500 to 1000 and
  // returns by 1500; the last returns by 3500. Each move starts as the one before ends, so no two
  // pull at x and y together.
  for (int i = 0; i < 3; ++i) {
    tweens.to(tip_, {{"x", x + 10}, {"y", y + 10}}, {.time = 500, .delay = 500 + i * 1000.0});
    tweens.to(tip_, {{"x", x}, {"y", y}}, {.time = 500, .delay = 1000 + i * 1000.0});
  }
  // Rests 1000 ms after the last move, then fades out; it stays in the view, invisible.
  tweens.to(tip_, {{"alpha", 0}}, {.time = 500, .delay = 4500});
}

void PuzzlePiecesScene::goNext() {
  const auto [index, id] = nextOf(index_);
  // The id is empty when the list has no entries; the button then does nothing.
  if (id.empty()) return;
  if (auto& director = G().Director)
    director->routeNext(kName, {{"selected_object", id}, {"selected_object_index", index}});
}

void PuzzlePiecesScene::goBackButton() {
  if (auto& director = G().Director) director->routeBack(kMenu, {{"bobject_index", index_}});
}

void PuzzlePiecesScene::goBackKey() {
  if (auto& director = G().Director) director->animateBottomTo(kMenu, {{"bobject_index", index_}});
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<PuzzlePiecesScene>(kName);
}

}  // namespace Scenes::Puzzle::scene_puzzle_pieces
