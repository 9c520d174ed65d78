/*
 * Runs a race from its stored car and level through to the finish, with one scene class serving
 * each row of the game table. create builds the race and works out the next indices, which are
 * stored only when the race reports game over. Both dialogs report a section name that picks the
 * way out, and pause_ doubles as the flag that a pause is on. Callbacks go through weak references
 * to the scene, so late events are dropped.
 */
#include "Scenes/Games/scene-racing.h"

#include "Classes/Games/GameDialogs.h"
#include "Classes/Util/Director.h"
#include "common/comp_ads.h"
#include "common/comp_backbutton.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "globals.h"
#include "startup.h"

namespace Scenes::Games::racing {

namespace {

using Classes::Games::Racing::RaceKind;
namespace Dialogs = Classes::Games::GameDialogs;

constexpr const char* kHome = "Scenes.landing";

// The section a dialog reports with onButtonSelected.
std::string sectionOf(const engine::Record& event) {
  const auto it = event.find("section");
  return it != event.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

const std::vector<RaceGame>& raceGames() {
  static const std::vector<RaceGame> table{
      {"Scenes.Games.scene-racing", RaceKind::Racing, {"Car1", "Car2", "Car3", "Car4", "Car5"}, "saved_car_index",
       "saved_level_index", "Assets/Cars/Games/Sounds/Music/Kids_Bg.mp3"},
      {"Scenes.Games.scene-speed-racing", RaceKind::SpeedRacing, {"bear", "deer", "monkey", "skunk", "lion"},
       "saved_speed_car_index", "saved_speed_level_index", "Assets/Cars/Games/Sounds/Music/Speed.mp3"},
      {"Scenes.Games.scene-hill-racing", RaceKind::HillRacing, {"Bee", "Crab", "Dolphin", "Mosquito", "Rhino"},
       "saved_hill_car_index", "saved_hill_level_index", "Assets/Cars/Games/Sounds/Music/Kids_Bg.mp3"},
      {"Scenes.Games.scene-monster-racing", RaceKind::MonsterRacing, {"Beetle", "Crocodile", "Mamuth", "Pig", "Taz"},
       "saved_monster_car_index", "saved_monster_level_index", "Assets/Cars/Games/Sounds/Music/Monster_Bg.mp3"},
  };
  return table;
}

int storedIndex(const std::string& key, int count) { return static_cast<int>(wholePref(key, 1, count).value_or(1)); }

void RacingScene::create(const engine::Record&) {
  car_ = storedIndex(game_.carKey, kCars);
  level_ = storedIndex(game_.levelKey, kLevels);
  // Stored indices count from 1 and the array from 0, so car 3 reads cars[2]. The result may be
  // null, which show() answers by leaving for home.
  race_ = Classes::Games::Racing::Racing::construct(game_.kind, game_.cars[static_cast<size_t>(car_ - 1)], level_);
  if (race_) {
    view()->insert(race_);
    gameOverListener_ = race_->addEventListener(Classes::Games::Racing::Racing::kGameOver,
                                                [gameOver = whileAlive(&RacingScene::onGameOver)](const engine::Record&) {
                                                  gameOver();
                                                  return false;
                                                });
  }
  // Worked out now but saved only in onGameOver, so leaving in mid-race keeps the same car and
  // level. Car 5 is followed by 1 and level 9 by 1; as both step together, a pair comes back after
  // 45 finished races.
  nextCar_ = nextIndex(car_, kCars);
  nextLevel_ = nextIndex(level_, kLevels);

  back_ = Classes::Button::constructFromSheet({.off = "button-back", .on = "button-back", .parent = view(), .sc = 1});
  back_->setPosition(kBackX, kBackY);
  back_->onRelease(whileAlive(&RacingScene::openPauseDialog));

  if (auto& ads = G().ads) ads->loadInterstitial();
  playMusic(game_.music);
}

void RacingScene::show(engine::ScenePhase phase, const engine::Record&) {
  // Waits for the end of the entry, so the checks below run once per entry rather than in each
  // phase.
  if (phase != engine::ScenePhase::Did) return;
  manager().removeHidden();
  if (auto& bb = G().backbutton) {
    bb->reset();
    pushBackKey();
  }
  // A level the stage refused left nothing to race on.
  if (!race_)
    if (auto& director = G().Director) director->animateTopTo(kHome);
}

void RacingScene::hide(engine::ScenePhase phase) {
  if (phase != engine::ScenePhase::Will) return;
  // Leaving through the dialog's "Home" does not clear pause_, so it is dropped here.
  pause_.reset();
  engine::transition().cancelAll();
  if (race_) {
    race_->clean();
    race_->removeEventListener(gameOverListener_);
    gameOverListener_ = 0;
  }
  playMusic(startup::themeMusic());
}

void RacingScene::destroy() {
  // The race is missing when the level was refused, hence the check.
  if (race_) race_->removeSelf();
  race_.reset();
}

// Serves entry with the game's track and exit with the theme's, so the "off" setting holds for
// both.
void RacingScene::playMusic(const std::string& path) const {
  auto& sounds = G().sound_controls;
  if (!sounds) return;
  if (G().music == "off") sounds->stop_music();
  else sounds->play_music(path);
}

std::function<void()> RacingScene::whileAlive(void (RacingScene::*step)()) {
  // The lock keeps the scene alive for the length of the call. weak_from_this() needs a scene
  // owned by a shared_ptr, as the factories in registerScenes() provide.
  return [weak = weak_from_this(), step] {
    if (auto self = weak.lock()) (static_cast<RacingScene&>(*self).*step)();
  };
}

void RacingScene::listenToButtons(engine::Group& dialog, void (RacingScene::*onButton)(const std::string&)) {
  dialog.addEventListener(Dialogs::kButtonSelected, [weak = weak_from_this(), onButton](const engine::Record& e) {
    if (auto self = weak.lock()) (static_cast<RacingScene&>(*self).*onButton)(sectionOf(e));
    return false;
  });
}

void RacingScene::pushBackKey() {
  if (auto& bb = G().backbutton) bb->push(whileAlive(&RacingScene::onBackKey));
}

void RacingScene::onBackKey() {
  // The first press opens the dialog and a second press, with it still open, leaves for home.
  if (pause_) {
    // Straight home: the back key never shows an advertisement.
    if (auto& director = G().Director) director->animateTopTo(kHome);
    return;
  }
  // The service drops the top handler once it returns: put it back so it stays there once.
  pushBackKey();
  openPauseDialog();
}

void RacingScene::openPauseDialog() {
  // The button and the back key both lead here; this stops a second dialog from replacing the
  // first.
  if (pause_) return;
  pause_ = Classes::Games::PauseDialog::construct(true);
  view()->insert(pause_);
  listenToButtons(*pause_, &RacingScene::onPauseButton);
  pause_->show();
  if (race_) race_->pause();
}

void RacingScene::onPauseButton(const std::string& section) {
  if (section == "Home") {
    goHome();
  } else if (section == "Resume" && pause_) {
    pause_->removeSelf();
    pause_.reset();
    if (race_) race_->resume();
  }
}

void RacingScene::onGameOver() {
  // Saved before the dialog opens, so the rotation has moved on whichever button is chosen. A
  // scene created after "Replay" reads these values and gets the next car and level, not the same
  // ones.
  savePref(game_.carKey, nextCar_);
  savePref(game_.levelKey, nextLevel_);
  showGameOver();
}

void RacingScene::showGameOver() {
  completed_ = Classes::Games::CompletedDialog::construct(3, true);
  view()->insert(completed_);
  listenToButtons(*completed_, &RacingScene::onCompletedButton);
  completed_->show();
}

void RacingScene::onCompletedButton(const std::string& section) {
  if (section == "Replay") {
    if (auto& director = G().Director) director->routeNext(game_.scene);
  } else if (section == "Home") {
    goHome();
  }
}

void RacingScene::goHome() {
  if (auto& director = G().Director) director->routeBack(kHome);
}

void registerScenes() {
  auto& sm = engine::Runtime::current()->service<engine::SceneManager>();
  for (const RaceGame& game : raceGames()) {
    // The factory keeps a pointer into the table, and each scene a reference to the same row. This
    // holds because the table is a static that is never changed after it is built.
    const RaceGame* g = &game;
    sm.registerScene(game.scene, [g] { return std::make_shared<RacingScene>(*g); });
  }
}

}  // namespace Scenes::Games::racing
