#pragma once
// "Scenes.SpinWheel.daily_spin": the daily spin wheel. One turn every twelve hours wins one of the
// theme's spin puzzles (themeConf.spin_puzzles) that is not won yet; the prize is appended to the
// preference spin_puzzles, its picture pops up and the play scene opens on it.
//
// The wheel carries eight tiles: the spin ids not won, in configuration order, repeated from the
// first until there are eight (a b c -> a b c a b c a b). Tile i (1..8) stands at angle
// -45 + 45 (i - 1) degrees (clockwise on screen) on a circle of radius 105 whose centre is 33
// above the wheel's origin; tile 8 is at the top, under the pointer.
//
// Building: log "scene_enter" "SpinWheel"; backdrop; the assembly (stand, wheel with its picture
// and tiles, hub, play icon, pointer) centred on the visible area by its extent; the no-spin state
// when can_do_spin() is false (the hub deaf, a black half-transparent copy of the wheel over wheel,
// tiles and hub, the no-spin picture in the play icon's place); the back button ("button-back",
// slide up to the puzzle menu on page 1).
//
// The turn, once per visit, starts at the end of a touch on the hub:
//   the hub goes deaf; the play icon shrinks and fades (500 ms, inBack), then at t = 0: lock the
//   back key, an input blocker for 9500 ms, draw k in 1..8 then n in 5..10 from the runtime's
//   random source, save spin_time (OS seconds), play "wheel-spinning" and turn the wheel from 0 to
//   n * 360 + 45 k degrees in 6000 ms (outExpo). When it stops, the winner is the tile whose
//   on-screen bounds have the smallest top edge (tiles 1..8, strict less-than from 1000, so the
//   earlier tile keeps a tie) and is appended to spin_puzzles. 1000 ms later the prize pops up
//   ("egg-pop"), 1000 ms after that "unlocking" plays and the navigator cross-fades to the play
//   scene with selected_object = the prize and selected_object_index = the theme's puzzle count
//   plus the number of won ids (its place at the end of puzzle_list).
//
// Leaving the scene while the play icon shrinks cancels the turn: nothing is locked, saved or won
// and no scene change follows. Every timer and tween callback holds the scene weakly, so a wait
// that fires after the scene is freed does nothing.
//
// Entering frees every other scene and leaves the back-key stack as it is (the puzzle menu's
// handler stays on top until the turn locks the key); destroying unlocks the back key.
#include <memory>
#include <string>
#include <vector>

#include "Classes/Button.h"
#include "engine/display/group.h"
#include "engine/scene/scene.h"
#include "engine/tween/timers.h"
#include "engine/tween/tween.h"

namespace Scenes::SpinWheel::daily_spin {

constexpr const char* kName = "Scenes.SpinWheel.daily_spin";
constexpr const char* kPlayScene = "Scenes.Puzzle.scene-puzzle-pieces";
constexpr const char* kMenuScene = "Scenes.Puzzle.main-menu";

constexpr int kTileCount = 8;
constexpr float kTileRadius = 105, kTileRaise = 33;
constexpr double kShrinkMs = 500, kTurnMs = 6000, kRevealAfterMs = 1000, kHandOverAfterMs = 1000;
constexpr double kBlockerMs = 6000 + 3500;

// The tile list of a spin list and the won ids: the spin ids not won, in their order, repeated
// from the first until there are eight; empty when every id is won.
std::vector<std::string> tileList(const std::vector<std::string>& spinIds, const std::vector<std::string>& won);
// The same for the theme's spin list and the preference spin_puzzles.
std::vector<std::string> tileList();

// The clockwise rotation of a turn drawn as k (1..8) and n (5..10).
inline float targetRotation(int k, int n) { return static_cast<float>(n * 360 + 45 * k); }

class DailySpinScene : public engine::Scene {
 public:
  enum class State { Ready, NoSpin, Shrinking, Turning, Revealing, HandedOver, Cancelled };

  State state() const { return state_; }

  // The parts, for tests and for the turn.
  const engine::GroupPtr& assembly() const { return assembly_; }
  const engine::GroupPtr& wheel() const { return wheel_; }
  const engine::DisplayObjectPtr& wheelPicture() const { return wheelPicture_; }
  // Tile groups in order 1..8; each carries data()["name"] (the id) and data()["index"] (1..8).
  const std::vector<engine::GroupPtr>& tiles() const { return tiles_; }
  const engine::DisplayObjectPtr& hub() const { return hub_; }
  const engine::DisplayObjectPtr& playIcon() const { return playIcon_; }
  const engine::DisplayObjectPtr& stand() const { return stand_; }
  const engine::DisplayObjectPtr& pointer() const { return pointer_; }
  // The no-spin state's dimmed wheel copy and picture (null in the ready state).
  const engine::DisplayObjectPtr& dimmer() const { return dimmer_; }
  const engine::DisplayObjectPtr& noSpinPicture() const { return noSpin_; }
  const Classes::ButtonPtr& backButton() const { return back_; }
  // The prize group and its two pictures (null before the reveal).
  const engine::GroupPtr& reveal() const { return reveal_; }
  const engine::DisplayObjectPtr& prize() const { return prize_; }
  const engine::DisplayObjectPtr& glow() const { return glow_; }
  // Whether the hub still starts the turn.
  bool hubListening() const { return hubListener_ != 0; }

  // The winner rule on the wheel as it stands now: the 1-based index of the tile whose on-screen
  // bounds have the smallest top edge; 0 without tiles.
  int winnerIndex() const;
  // The id won by this visit's turn ("" until the wheel stopped).
  const std::string& wonId() const { return wonId_; }

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;
  void hide(engine::ScenePhase phase) override;
  void destroy() override;

 private:
  std::weak_ptr<DailySpinScene> weakSelf();
  void buildAssembly();
  void showNoSpin();
  void onHubReleased();
  void startTurn();
  void stopWheel();
  void showPrize();
  void handOver();

  State state_ = State::Ready;
  engine::GroupPtr assembly_, wheel_, reveal_;
  std::vector<engine::GroupPtr> tiles_;
  engine::DisplayObjectPtr wheelPicture_, hub_, playIcon_, stand_, pointer_, dimmer_, noSpin_, prize_, glow_;
  Classes::ButtonPtr back_;
  engine::ListenerId hubListener_ = 0;
  engine::TweenHandle shrink_;
  std::vector<engine::TimerHandle> timers_;
  std::string wonId_;
};

void registerScene();

}  // namespace Scenes::SpinWheel::daily_spin
