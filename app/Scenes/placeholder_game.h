#pragma once
// Stand-ins for the activities the home cards open, until each game is built: a scene
// that shows the game's name and a back button, and keeps the rules the home screen relies on.
//
// Every one frees the other scenes when entered, empties the back-key stack and pushes its own
// handler. By kind:
//   menu      (picture puzzle menu): the home button (lower left) slides up to
//             the home scene; the back key slides down to it.
//   racing    (racing, speed, hill, monster): when built it reads its saved car and level (1 when
//             never saved), asks for an interstitial and starts its own music unless `music` is
//             "off" (then stops the music). The back key pauses on the first press and stays on
//             the stack; pressed again while paused it slides up home. Leaving cancels every tween
//             and puts the theme music back (or stops it when `music` is "off"). The back button
//             takes the way home of the pause dialog: the transition route to the home scene.
//
// registerScenes() registers the games built since (the jigsaw's, the shadow game's, the memory
// game's and the four learning games' scenes), then a stand-in under every name that nothing
// registered yet, so a real game registered before it replaces its
// stand-in.
#include <memory>
#include <string>
#include <vector>

#include "Classes/Button.h"
#include "engine/display/text.h"
#include "engine/scene/scene.h"

namespace Scenes::placeholder_game {

enum class Kind { Menu, Racing };

struct Game {
  const char* scene;
  const char* title;
  Kind kind;
  // Racing only.
  const char* carPref = nullptr;
  const char* levelPref = nullptr;
  const char* music = nullptr;
};

// The stand-ins, in the order of the home cards.
const std::vector<Game>& games();
const Game* findGame(const std::string& scene);

class PlaceholderScene : public engine::Scene {
 public:
  explicit PlaceholderScene(const Game& game) : game_(game) {}

  const Game& game() const { return game_; }
  const Classes::ButtonPtr& backButton() const { return back_; }
  const engine::TextPtr& titleText() const { return title_; }
  // Racing: the saved car and level read when built, and whether the back key paused the race.
  int carIndex() const { return car_; }
  int levelIndex() const { return level_; }
  bool paused() const { return paused_; }

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;
  void hide(engine::ScenePhase phase) override;

 private:
  void onBackKey();

  const Game& game_;
  Classes::ButtonPtr back_;
  engine::TextPtr title_, pauseText_;
  int car_ = 1, level_ = 1;
  bool paused_ = false;
};

void registerScenes();

}  // namespace Scenes::placeholder_game
