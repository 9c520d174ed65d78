/*
 * Carries a learning game from its building to its replay button. create() lays out the frame and
 * calls the game's buildGame(); from then on rightAnswer() or endQuick() drives the course through
 * nested after() steps. left_, set in hide(), is what stops that chain: live() checks it before
 * each step. The helpers above the class methods supply layout steps, theme data and sounds to the
 * games.
 */
#include "Scenes/Games/learning_frame.h"

#include <algorithm>

#include "Assets/sheet_descriptor.h"
#include "Classes/Util/Director.h"
#include "Classes/Util/Overlay.h"
#include "Scenes/Games/scene-game-shadows.h"
#include "Scenes/Games/scene-game-sorting.h"
#include "Scenes/Games/scene-game-sound.h"
#include "Scenes/Games/scene-game-true-false.h"
#include "Scenes/Puzzle/play_cheer.h"
#include "common/comp_ads.h"
#include "common/comp_backbutton.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace Scenes::Games {

namespace {

namespace Fx = Classes::Games::GamesFx;

// This and visibleH() need a current runtime.
float visibleW() { return engine::Runtime::current()->content().visibleWidth(); }
float visibleH() { return engine::Runtime::current()->content().visibleHeight(); }

// The search goes on behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty, as an empty one matches everywhere.
void replaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

}  // namespace

// BoardScene's counter starts at 1 and moves on after each build, so step 1 serves two turns
// (counter 2, then 3 gives step 2) and steps 2 to 5 serve three each. Counter 15 gives step 6, the
// 2 by 5 board, from the 15th turn on; at 18 the minimum holds it there.
int nextLayoutStep(int step, int newCounter) {
  return newCounter % 3 == 0 ? std::min(step + 1, static_cast<int>(board_layouts.size())) : step;
}

// A missing or non-array entry gives an empty list, and elements that are not strings are skipped.
std::vector<std::string> themePuzzles() {
  std::vector<std::string> out;
  const auto it = G().themeConf.find("puzzles");
  if (it != G().themeConf.end() && it->is_array())
    for (const auto& id : *it)
      if (id.is_string()) out.push_back(id.get<std::string>());
  return out;
}

void bindSoundKeys() {
  if (auto& sounds = G().sound_controls)
    sounds->prepare_effect({{"wrong-answer", "Assets/Cars/Games/Education/Sounds/no.mp3"},
                            {"correct-answer", "Assets/Cars/Games/Education/Sounds/button.mp3"},
                            {"puzzle-come", "Assets/Cars/Games/Education/Sounds/puzzle-come.mp3"},
                            {"puzzle-go", "Assets/Cars/Games/Education/Sounds/puzzle-go.mp3"}});
}

// "truck_v2" and "truck" both give truck.mp3. For built-in resources the folder is a pattern whose
// theme placeholder is filled in here, and it must bring its own trailing separator, since the key
// is joined on directly.
std::string objectNameFile(const std::string& name) {
  std::string key = name;
  replaceAll(key, "_v2", "");
  const auto& g = G();
  if (g.lang_dir == engine::Area::Resources) {
    std::string folder = g.lang_path;
    replaceAll(folder, "{current_teheme}", g.current_teheme);
    return folder + key + ".mp3";
  }
  // A downloaded pack's folder is "/<language>/": the doubled separator names the same file.
  return g.lang_path + "/" + key + ".mp3";
}

void play_object_name(const std::string& name) {
  auto& sounds = G().sound_controls;
  if (!sounds) return;
  // One key serves every name, so it has to be bound to the new file before it is played.
  sounds->prepare_effect({{"object_name", objectNameFile(name)}});
  sounds->play_effect("object_name");
}

TileSheets TileSheets::open() {
  return {.education = Assets::loadSheet("Assets.Cars.Games.Education.Education"),
          .mainmenu = Assets::loadSheet("Assets." + G().current_teheme + ".Puzzles.MainMenu.mainmenu")};
}

// In a visible area of 480 by 320, a board of 300 by 100 with boardBottom 10 lands at x (480 -
// 300) / 2 = 90 and y 320 - 100 - 10 = 210.
void LearningScene::placeBoardAndQuestion(const engine::DisplayObjectPtr& board, const engine::DisplayObjectPtr& question,
                                          float questionY, float boardBottom) {
  const float W = visibleW(), H = visibleH();
  view()->insert(board);
  board->setPosition((W - board->width()) / 2, H - board->height() - boardBottom);
  view()->insert(question);
  question->setPosition((W - question->width() * static_cast<float>(G().globalScale)) / 2, questionY);
  // The question was inserted later and would otherwise lie over the board.
  board->toFront();
}

// Gives nullptr for a freed scene and also for one that is still in memory but was left. The weak
// reference must be to a LearningScene, as the cast is unchecked. The pointer does not keep the
// scene alive, so use it at once and do not store it.
LearningScene* LearningScene::live(const std::weak_ptr<engine::Scene>& weak) {
  auto self = weak.lock();
  auto* scene = static_cast<LearningScene*>(self.get());
  return scene && !scene->left_ ? scene : nullptr;
}

void LearningScene::after(double ms, Step step, bool invisible) {
  // Weak, so a wait that outlasts the scene does not keep it in memory. This needs a scene already
  // owned by a shared pointer, so after() is not for constructors.
  std::weak_ptr<engine::Scene> weak = weak_from_this();
  Classes::Util::Overlay::overlayAndWait(
      ms,
      [weak, step = std::move(step)] {
        if (auto* self = live(weak)) step(*self);
      },
      invisible);
}

// The order of insertion is the order of drawing: background, bar, the game's pieces, then the
// back button on top.
void LearningScene::create(const engine::Record&) {
  const float W = visibleW(), H = visibleH();
  if (settings_.goal > 0) bindSoundKeys();
  background_ = engine::Image::create(kBackground, W, H);
  if (background_) {
    background_->setAnchor(0, 0);
    view()->insert(background_);
  }
  if (settings_.barTop >= 0) {
    bar_ = view()->insert(Classes::Games::TrueFalse::ProgressIndicator::construct());
    bar_->setIcon("bar-position");
    bar_->setPC(0);
    bar_->setPosition((W - bar_->length()) / 2, settings_.barTop);
  }
  buildGame();

  back_ = Classes::Button::constructFromSheet({.off = "button-back", .on = "button-back", .parent = view(), .sc = 1});
  back_->setPosition(10, H - back_->height() - 5);
  back_->onRelease([] {
    if (auto& director = G().Director) director->routeBack(kHome);
  });
  // Asked for at the start so that an advertisement has the length of the game to load before
  // routeBack() or routeNext() looks for one.
  if (auto& ads = G().ads) ads->loadInterstitial();
}

void LearningScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase != engine::ScenePhase::Did) return;
  manager().removeHidden();
  if (auto& bb = G().backbutton) {
    bb->reset();
    // The key calls the slide directly, so unlike the button it does not ask whether an
    // interstitial is due.
    bb->push([] {
      if (auto& director = G().Director) director->animateBottomTo(kHome);
    });
  }
}

void LearningScene::hide(engine::ScenePhase phase) {
  if (phase != engine::ScenePhase::Will) return;
  // Set before release() and cancelAll(), so a callback that runs during either already finds
  // live() empty.
  left_ = true;
  release();
  engine::transition().cancelAll();
}

// Needs a goal above 0. The cast keeps the fraction: 3 of 15 fills the bar to 0.2, where whole
// numbers would give 0. With an answer wait of 2500 ms the next turn is built 2500 + 800 + 5 =
// 3305 ms after the tap. The finished turn is removed before the goal is tested, so the last one
// is gone too when the end sequence starts.
void LearningScene::rightAnswer() {
  ++count_;
  if (bar_) bar_->setPC(static_cast<double>(count_) / settings_.goal);
  after(settings_.answerMs, [](LearningScene& s) {
    s.after(kHideMs, [](LearningScene& s) {
      s.removeTurn();
      if (s.count_ < s.settings_.goal)
        s.after(kNextTurnMs, [](LearningScene& s) { s.buildTurn(); });
      else
        s.endSequence();
    });
    // Runs right after the 800 ms wait has been opened, so the pieces leave while that wait blocks
    // input.
    s.hideTurn();
  });
}

void LearningScene::endSequence() {
  Scenes::Puzzle::play_cheer();
  if (bar_) engine::transition().to(bar_, {{"alpha", 0}}, {.time = 500});
  after(kEndPauseMs, [](LearningScene& s) {
    s.celebrate(true);
    // Invisible, so the back button can be used during the 7500 ms of celebration.
    s.after(kReplayAfterMs, [](LearningScene& s) { s.show_next_button(); }, true);
  });
}

void LearningScene::endQuick() {
  celebrate(true);
  Scenes::Puzzle::play_cheer();
  after(kReplayAfterMs, [](LearningScene& s) { s.show_next_button(); }, true);
}

void LearningScene::celebrate(bool balloons) {
  dropCelebration();
  celebration_ = balloons ? Fx::show_smily(view()) : Fx::show_smily_no_baloons(view());
}

// Resetting the pointer makes a later call do nothing, so celebrate() and show_next_button() can
// both call this without asking first.
void LearningScene::dropCelebration() {
  if (!celebration_) return;
  celebration_->clean();
  celebration_->removeSelf();
  celebration_.reset();
}

void LearningScene::show_next_button() {
  replay_ = engine::Image::create(kReplay, kReplayW, kReplayH);
  if (replay_) {
    view()->insert(replay_);
    replay_->setAnchor(0, 0);
    // The height of the centring is the button's width, as the game has always placed it.
    replay_->setPosition(visibleW() / 2 - kReplayW / 2, (visibleH() - kReplayW) / 2);
    replay_->setAlpha(0);
    auto& tweens = engine::transition();
    tweens.to(replay_, {{"alpha", 1}}, {.time = 500});
    tweens.to(replay_, {{"xScale", 1.25f}, {"yScale", 1.25f}}, {.time = 1000, .easing = "outBack"});
    // Copied, so the listener works without a reference to the scene.
    const std::string name = settings_.name;
    replay_->addTouchListener([name](const engine::TouchEvent& e) {
      if (e.phase == "ended")
        if (auto& director = G().Director) director->routeNext(name);
      // Touches of every phase are consumed; only "ended" starts the replay.
      return true;
    });
  }
  // Outside the test for the image, so the celebration ends even when the button could not be
  // created.
  common::playSoundKey("bubble-pop");
  dropCelebration();
}

// Needs a current runtime. The names must be those the scenes carry in their settings, since the
// replay button opens a scene by that name.
void registerScenes() {
  auto& sm = engine::Runtime::current()->service<engine::SceneManager>();
  sm.registerScene<shadows::ShadowsScene>(shadows::kName);
  sm.registerScene<true_false::TrueFalseScene>(true_false::kName);
  sm.registerScene<sound::SoundScene>(sound::kName);
  sm.registerScene<sorting::SortingScene>(sorting::kName);
}

}  // namespace Scenes::Games
