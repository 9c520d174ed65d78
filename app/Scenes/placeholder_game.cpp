#include "Scenes/placeholder_game.h"

#include "Scenes/Games/learning_frame.h"
#include "Scenes/Jigsaw/jigsaw.h"
#include "Scenes/Jigsaw/main-menu.h"
#include "Scenes/Jigsaw/transition-helper.h"
#include "Scenes/Memory/memory.h"
#include "Scenes/Shadow/main-menu.h"
#include "Scenes/Shadow/shadow.h"

#include "Classes/BackButton.h"
#include "Classes/Background.h"
#include "Classes/Util/Director.h"
#include "common/comp_ads.h"
#include "common/comp_backbutton.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "globals.h"
#include "startup.h"

namespace Scenes::placeholder_game {

// The list is built once and must not change afterwards: findGame() and the factories in
// registerScenes() keep pointers to its elements. The two preference keys and the music path are
// given for racing entries alone.
const std::vector<Game>& games() {
  static const std::vector<Game> list{
      {"Scenes.Puzzle.main-menu", "Puzzles", Kind::Menu},
      {"Scenes.Games.scene-racing", "Racing", Kind::Racing, "saved_car_index", "saved_level_index",
       "Assets/Cars/Games/Sounds/Music/Kids_Bg.mp3"},
      {"Scenes.Games.scene-speed-racing", "Speed Racing", Kind::Racing, "saved_speed_car_index",
       "saved_speed_level_index", "Assets/Cars/Games/Sounds/Music/Speed.mp3"},
      {"Scenes.Games.scene-hill-racing", "Hill Racing", Kind::Racing, "saved_hill_car_index",
       "saved_hill_level_index", "Assets/Cars/Games/Sounds/Music/Kids_Bg.mp3"},
      {"Scenes.Games.scene-monster-racing", "Monster Racing", Kind::Racing, "saved_monster_car_index",
       "saved_monster_level_index", "Assets/Cars/Games/Sounds/Music/Monster_Bg.mp3"},
  };
  return list;
}

// Compares the text of the names and returns a pointer into the shared list, or null for a name
// that is not in it.
const Game* findGame(const std::string& scene) {
  for (const Game& g : games())
    if (scene == g.scene) return &g;
  return nullptr;
}

namespace {

// A saved car or level index, 1 when never saved or not a whole number from 1 to kMaxIndex (no
// racing game has that many cars or levels).
constexpr int kMaxIndex = 999;
// A stored 7 gives 7, while 0, 1000 or no value gives 1, so the result is between 1 and kMaxIndex.
int savedIndex(const char* key) { return static_cast<int>(wholePref(key, 1, kMaxIndex).value_or(1)); }

bool musicOff() { return G().music == "off"; }

void loadInterstitial() {
  if (auto& ads = G().ads) ads->loadInterstitial();
}

engine::TextPtr label(const std::string& text, float size, float x, float y) {
  auto t = engine::Text::create(text, "Roboto-Bold.ttf", size);
  t->setAnchor(0.5f, 0.5f);
  t->setPosition(x, y);
  return t;
}

}  // namespace

// What is built depends on the kind: title and back button for each, the car and level line, the
// pause text and the music for racing alone. pauseText_ stays null for the others.
void PlaceholderScene::create(const engine::Record&) {
  auto& content = engine::Runtime::current()->content();
  const float W = content.visibleWidth(), H = content.visibleHeight();
  auto sky = view()->insert(engine::Rect::create(W, H));
  sky->setAnchor(0, 0);
  sky->setFillColor(0.55f, 0.82f, 1);
  view()->insert(Classes::Background::construct());

  title_ = view()->insert(label(game_.title, 48, W / 2, H / 2 - 20));
  title_->setTextColor(0.996f, 0, 0.188f);

  const std::string home = G().Director ? G().Director->home : "Scenes.landing";
  if (game_.kind == Kind::Menu) {
    back_ = Classes::BackButton::construct(view(), home);
  } else {
    // This button goes through routeBack() with the home name copied when the scene was built,
    // while the menu kind uses the shared back button.
    back_ = Classes::Button::constructFromSheet({.off = "button-back", .on = "button-back", .parent = view(), .sc = 1});
    back_->setPosition(10, 10);
    back_->onRelease([home] {
      if (auto& director = G().Director) director->routeBack(home);
    });
  }

  if (game_.kind == Kind::Racing) {
    car_ = savedIndex(game_.carPref);
    level_ = savedIndex(game_.levelPref);
    view()->insert(label("Car " + std::to_string(car_) + " - Level " + std::to_string(level_), 24, W / 2, H / 2 + 30));
    pauseText_ = view()->insert(label("Paused", 36, W / 2, H / 2 + 80));
    // Built hidden so that the first back-key press just has to make it visible.
    pauseText_->setVisible(false);
    loadInterstitial();
    if (auto& sounds = G().sound_controls) {
      // The user's setting comes first: with music off, whatever plays is stopped and the game's
      // track is not started.
      if (musicOff()) sounds->stop_music();
      else sounds->play_music(game_.music);
    }
  }
}

void PlaceholderScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase != engine::ScenePhase::Did) return;
  manager().removeHidden();
  if (auto& bb = G().backbutton) {
    // Handlers left by earlier scenes are dropped first, so this scene's handler is the one that
    // answers the key.
    bb->reset();
    // The back-key stack is global and can outlive the scene, so the handler holds it weakly and
    // does nothing once it is freed.
    std::weak_ptr<engine::Scene> weak = weak_from_this();
    bb->push([weak] {
      if (auto self = weak.lock()) static_cast<PlaceholderScene&>(*self).onBackKey();
    });
  }
}

// A racing game needs two presses: the first sets paused_ and shows the text, the second slides
// home. Other kinds go home on the first press. Without a Director nothing happens, and paused_
// stays as it was.
void PlaceholderScene::onBackKey() {
  auto& director = G().Director;
  if (!director) return;
  if (game_.kind != Kind::Racing) {
    director->animateBottomTo(director->home);
    return;
  }
  if (paused_) {
    director->animateTopTo(director->home);
    return;
  }
  // The first press pauses; the handler stays on the stack (its entry is popped after it runs).
  paused_ = true;
  if (pauseText_) pauseText_->setVisible(true);
  if (auto& bb = G().backbutton) {
    std::weak_ptr<engine::Scene> weak = weak_from_this();
    bb->push([weak] {
      if (auto self = weak.lock()) static_cast<PlaceholderScene&>(*self).onBackKey();
    });
  }
}

void PlaceholderScene::hide(engine::ScenePhase phase) {
  // Acts before the scene leaves, and not at all for the menu kind, which starts no tweens or
  // music here.
  if (phase != engine::ScenePhase::Will || game_.kind == Kind::Menu) return;
  engine::transition().cancelAll();
  if (game_.kind != Kind::Racing) return;
  if (auto& sounds = G().sound_controls) {
    if (musicOff()) sounds->stop_music();
    else sounds->play_music(startup::themeMusic());
  }
}

void registerScenes() {
  // The games built so far.
  Scenes::Jigsaw::main_menu::registerScene();
  Scenes::Jigsaw::jigsaw::registerScene();
  Scenes::Jigsaw::transition_helper::registerScene();
  Scenes::Shadow::main_menu::registerScene();
  Scenes::Shadow::shadow::registerScene();
  Scenes::Memory::memory::registerScene();
  Scenes::Games::registerScenes();
  auto& sm = engine::Runtime::current()->service<engine::SceneManager>();
  for (const Game& game : games()) {
    // A name registered above keeps its real scene, so this loop has to come after those calls.
    if (sm.hasScene(game.scene)) continue;
    const Game* g = &game;
    // The factory runs later, each time the scene is built. The captured pointer is still valid
    // then because games() returns a static list.
    sm.registerScene(game.scene, [g] { return std::make_shared<PlaceholderScene>(*g); });
  }
}

}  // namespace Scenes::placeholder_game
