#pragma once
// "Scenes.Puzzle.scene-puzzle-pieces": plays one picture puzzle and celebrates the finished
// picture.
//
// Parameters: selected_object (the vehicle id) and selected_object_index (its 1-based position
// in puzzle_list). An id that the theme's lists do not name, or none at all, plays the first
// entry of puzzle_list at position 1; a listed id without a usable position takes its position
// in puzzle_list. next_scene, when a transition scene passed it on, is not read.
//
// Built: the physics world is started without gravity (the balloons need it; the scene never
// stops it), then the view holds, bottom to top, the backdrop, the board (the hard board when
// `dificulty` is "hard", else the easy one; a vehicle without a usable layout has no board and
// the child can only go back), the back button (lower left), and later the next button and the
// pointing tip. Entered: every other scene is freed, the back-key stack holds only this scene's
// handler and an interstitial is asked for.
//
// When the board reports the finished picture the back key is locked, the picture shown, and
// seven waits start together, each behind its own full-screen input blocker, so nothing reacts
// for 8000 ms:
//     400 ms  the praise (play_cheer)
//    1400 ms  20 balloons, 10 ms apart, into a group of the stage layer above the scene
//    6000 ms  the board says its name
//    8000 ms  lifts on the board repeat the name; the next button comes in; the pointing tip
//             shows where to go on; the back key is unlocked.
// The waits outlive the scene; a step whose scene was left or freed does nothing (the unlock
// and the praise need no scene and always run).
//
// Leaving: next goes on to the following entry of puzzle_list (after the last, the first)
// through the transition route; the back button goes to the menu by the transition route
// (bobject_index = this position); the back key slides down to the menu, never through the
// advertising transition. When left the board is cleaned and every running tween cancelled.
#include <memory>
#include <string>
#include <utility>

#include "Classes/Button.h"
#include "Classes/Puzzle/PuzzleBoard.h"
#include "engine/display/image.h"
#include "engine/scene/scene.h"

namespace Scenes::Puzzle::scene_puzzle_pieces {

constexpr const char* kName = "Scenes.Puzzle.scene-puzzle-pieces";
constexpr const char* kMenu = "Scenes.Puzzle.main-menu";
constexpr const char* kTipPicture = "Assets/Interface/pointing-tip.png";
constexpr float kTipW = 95, kTipH = 46;

// Celebration times, counted from the finished picture (ms).
constexpr double kCheerMs = 400, kBalloonsMs = 1400, kNameMs = 6000, kFinishMs = 8000;

class PuzzlePiecesScene : public engine::Scene {
 public:
  const std::string& currentId() const { return id_; }
  int currentIndex() const { return index_; }
  const Classes::Puzzle::PuzzleBoardPtr& board() const { return board_; }
  const Classes::ButtonPtr& backButton() const { return back_; }
  // Null until the celebration brings them.
  const Classes::ButtonPtr& nextButton() const { return next_; }
  const engine::ImagePtr& pointingTip() const { return tip_; }
  const engine::GroupPtr& balloons() const { return balloons_; }
  bool completed() const { return completed_; }
  // Lifts on the board repeat the name.
  bool answersTaps() const { return tapListener_ != 0; }

  // The position and id the next button leads to: index + 1, or 1 past the end of puzzle_list.
  static std::pair<int, std::string> nextOf(int index);

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;
  void hide(engine::ScenePhase phase) override;
  void destroy() override;

 private:
  using Weak = std::weak_ptr<engine::Scene>;
  // The scene behind a wait's step, while it is still the one playing.
  static PuzzlePiecesScene* live(const Weak& weak);

  void readParams(const engine::Record& params);
  void onComplete();
  void showBalloons();
  void answerTaps();
  void showNextButton();
  void showPointingTip();
  void goNext();
  void goBackButton();
  void goBackKey();

  std::string id_;
  int index_ = 1;
  Classes::Puzzle::PuzzleBoardPtr board_;
  Classes::ButtonPtr back_, next_;
  engine::ImagePtr tip_;
  engine::GroupPtr balloons_;
  engine::ListenerId tapListener_ = 0;
  bool completed_ = false;
  bool left_ = false;
};

void registerScene();

}  // namespace Scenes::Puzzle::scene_puzzle_pieces
