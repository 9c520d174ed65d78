#pragma once
// "Scenes.Memory.memory": the memory game (board: Classes/Memory/Memory.h), opened from the
// fourth home card at level 1. Nothing is saved.
//
// Parameter `level`: 1 when missing, below 1 or not a whole number; 5 when above 5. The board of
// that level's row of memory_levels stands on the common background, scaled so that its height is
// 0.7 H (or at scale 1 when that would make it wider than 0.9 W) and centred.
//
// The back button (top-left corner at 10, 10) goes home by the transition route; the back key
// slides down home. Entering frees the other scenes, empties the back-key stack, pushes the back
// key's handler and asks for an interstitial; leaving cancels every tween and cleans the board.
//
// Celebration, from "onGameFinished": the back key is locked and a 2000 ms wait blocks the
// screen; then the praise (the cheer chosen by lang_dir, applause alone without a cheer list)
// and three blocked waits together of 7000, 7000 and 1000 ms: balloons at 3000 ms (in the stage
// layer, above the scene), and at 9000 ms the key comes back and the next button shows. The next
// button (fades in over 500 ms, grows from half size over 1000 ms out-back, "bubble-pop") takes
// the transition route to the next level (level + 1; the scene bounds it to 5).
#include <memory>

#include "Classes/Button.h"
#include "Classes/Memory/Memory.h"
#include "engine/scene/scene.h"

namespace Scenes::Memory::memory {

constexpr const char* kName = "Scenes.Memory.memory";
constexpr int kLevels = 5;
constexpr double kCelebrateMs = 2000, kLongWaitMs = 7000, kBalloonWaitMs = 1000;

struct Level {
  int columns, rows;
  bool remove;
  int limit;  // 0: none
};
// memory_levels, by level number (1..5).
const Level& memory_levels(int level);
// The level a `level` parameter plays.
int levelOf(const engine::Record& params);
// The board's scale for a board of w × h on a visible area of W × H.
float boardScale(float w, float h, float W, float H);

class MemoryScene : public engine::Scene {
 public:
  int level() const { return level_; }
  const Classes::Memory::BoardPtr& board() const { return board_; }
  const Classes::ButtonPtr& backButton() const { return back_; }
  const Classes::ButtonPtr& nextButton() const { return next_; }
  const engine::GroupPtr& balloons() const { return balloons_; }
  bool finished() const { return finished_; }

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;
  void hide(engine::ScenePhase phase) override;
  void destroy() override;

 private:
  using Weak = std::weak_ptr<engine::Scene>;
  static MemoryScene* live(const Weak& weak);
  void onGameFinished();
  void showBalloons();
  void showNextButton();

  int level_ = 1;
  Classes::Memory::BoardPtr board_;
  Classes::ButtonPtr back_, next_;
  engine::GroupPtr balloons_;
  bool finished_ = false, left_ = false;
};

void registerScene();

}  // namespace Scenes::Memory::memory
