#pragma once
// The four racing scenes, one class driven by one table (raceGames()): "Scenes.Games.scene-racing",
// "-speed-racing", "-hill-racing" and "-monster-racing". Each builds its mode's race with the car
// and level of its own rotation, plays its own music and keeps its own two stored indices.
//
// Create: the race of the stored car and level (each 1 unless a whole number in 1..5 / 1..9),
// the back button ("button-back" at 1.35, top-left corner at (10, 10)), an interstitial asked
// for, and the music rule: `music` "off" pauses the music, anything else plays the game's own.
// Enter: the other scenes freed, the back-key stack emptied and this scene's handler pushed. When
// the stage refused the level there is no race: the scene slides up home at once and stores
// nothing.
//
// The back button and the back key pause the race under the pause dialog (home and resume; never
// two at once). Its "Home" leaves by the transition route to the home scene; "Resume" removes it
// and resumes. The back key while the dialog is open slides straight up home, without the
// advertising route. The handler pushes itself again before opening the dialog, because the
// back-key service drops the top handler after calling it.
//
// onGameOver: the next car, then the next level saved (two saves), then the completed dialog with
// three stars and the next button, whose "Replay" re-enters this scene by the transition route and
// whose "Home" is the pause dialog's. Exit forgets the pause dialog, cancels every animation
// (the finish's pending bursts too), cleans the race, stops listening to it and puts the theme
// music back (or pauses the music when `music` is "off"). Destroy removes the race group.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Button.h"
#include "Classes/Games/CompletedDialog.h"
#include "Classes/Games/PauseDialog.h"
#include "Classes/Games/Racing/Racing.h"
#include "engine/core/events.h"
#include "engine/scene/scene.h"

namespace Scenes::Games::racing {

constexpr int kCars = 5, kLevels = 9;
constexpr float kBackX = 10, kBackY = 10;

// One racing game: its scene, mode, cars (index 1 to 5), the preference keys of its car index and
// level, and its music.
struct RaceGame {
  const char* scene;
  Classes::Games::Racing::RaceKind kind;
  std::array<const char*, kCars> cars;
  const char* carKey;
  const char* levelKey;
  const char* music;
};

// The four games, in the order of the home cards.
const std::vector<RaceGame>& raceGames();

// A stored index: the value of `key` when it is a whole number from 1 to `count`, else 1.
int storedIndex(const std::string& key, int count);
// The rotation: the next index after `index`, back to 1 past `count`.
constexpr int nextIndex(int index, int count) { return index >= count ? 1 : index + 1; }

class RacingScene : public engine::Scene {
 public:
  explicit RacingScene(const RaceGame& game) : game_(game) {}

  const RaceGame& game() const { return game_; }
  // Null when the stage refused the level (or after destroy).
  const Classes::Games::Racing::RacingPtr& race() const { return race_; }
  const Classes::ButtonPtr& backButton() const { return back_; }
  const Classes::Games::PauseDialogPtr& pauseDialog() const { return pause_; }
  const Classes::Games::CompletedDialogPtr& completedDialog() const { return completed_; }
  // The car index and level this race was built with, and the ones the next race gets.
  int carIndex() const { return car_; }
  int level() const { return level_; }
  int nextCar() const { return nextCar_; }
  int nextLevel() const { return nextLevel_; }

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;
  void hide(engine::ScenePhase phase) override;
  void destroy() override;

 private:
  // A call of step, or of onButton with the section a dialog reports, made only while this scene
  // lives (the callbacks hold it weakly).
  std::function<void()> whileAlive(void (RacingScene::*step)());
  void listenToButtons(engine::Group& dialog, void (RacingScene::*onButton)(const std::string&));
  void pushBackKey();
  void onBackKey();
  void openPauseDialog();
  void onPauseButton(const std::string& section);
  void onGameOver();
  void showGameOver();
  void onCompletedButton(const std::string& section);
  static void goHome();
  void playMusic(const std::string& path) const;

  const RaceGame& game_;
  Classes::Games::Racing::RacingPtr race_;
  engine::ListenerId gameOverListener_ = 0;
  Classes::ButtonPtr back_;
  Classes::Games::PauseDialogPtr pause_;
  Classes::Games::CompletedDialogPtr completed_;
  int car_ = 1, level_ = 1, nextCar_ = 2, nextLevel_ = 2;
};

// Registers the four racing scenes.
void registerScenes();

}  // namespace Scenes::Games::racing
