#pragma once
// The frame the four learning games (word-shadow, sound, true/false, sorting) stand on: the
// background, the progress bar, the back button and back key, the chain of turns, the end
// sequence and the replay button. Each game derives from LearningScene and gives its turn.
//
// Turn chain (word-shadow, sound, true/false): a right answer counts one, moves the bar to
// count / goal and, after the game's own blocking wait (2500 / 200 / 10 ms), starts a blocking
// 800 ms hide step in which the turn's pieces leave; then they are removed and, below the goal, a
// blocking 5 ms wait leads to the next turn; at the goal the end sequence runs: the praise, the
// bar fading out in 500 ms, a blocking 1000 ms, the celebration, and 7500 ms later (invisible
// wait) the replay button. The sorting game runs its own course and ends through endQuick().
//
// Waits are the shared timed waits (Overlay::overlayAndWait): they lie above every scene and are
// not cancelled when the scene goes, so a back key mid-wait leaves the blocker up until its time
// ends. Every step behind a wait goes through after(), which runs it only while this scene is
// still the live one (not yet left, not freed); a step that does not run starts no new wait.
//
// Back button (bottom left): the transition route to the home scene. Back key: a slide down to
// the home scene. Replay button: the transition route back to this scene, built anew.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Button.h"
#include "Classes/Games/GamesFx.h"
#include "Classes/Games/TrueFalse/ProgressIndicator.h"
#include "engine/display/image.h"
#include "engine/scene/scene.h"
#include "engine/sheet/image_sheet.h"

namespace Scenes::Games {

constexpr const char* kHome = "Scenes.landing";
constexpr const char* kBackground = "Assets/Interface/bg.png";
constexpr const char* kReplay = "Assets/Interface/btnReplay.png";
constexpr float kReplayW = 70.2f, kReplayH = 72.6f;
constexpr double kHideMs = 800, kNextTurnMs = 5, kEndPauseMs = 1000, kReplayAfterMs = 7500;

// Board sizes of the word-shadow and sound games by layout step (1..6).
struct BoardSize {
  int rows, columns;
};
constexpr std::array<BoardSize, 6> board_layouts{{{1, 3}, {1, 4}, {1, 5}, {2, 3}, {2, 4}, {2, 5}}};
// The layout step once a board was built and the turn counter moved on to newCounter: the step
// moves on whenever newCounter is a multiple of 3, never past 6.
int nextLayoutStep(int step, int newCounter);

// The theme's base vehicles (themeConf.puzzles), in their order.
std::vector<std::string> themePuzzles();

// The sound keys the word-shadow, sound and true/false games bind when built.
void bindSoundKeys();

// The recording of a vehicle's spoken name in the current language ("_v2" spoken as its base).
std::string objectNameFile(const std::string& name);
// Binds "object_name" to it and plays it.
void play_object_name(const std::string& name);

// The two sheets the word-shadow and sound tiles draw from, opened once per scene build.
struct TileSheets {
  engine::ImageSheetPtr education, mainmenu;
  static TileSheets open();
};

struct FrameSettings {
  std::string name;     // the scene's own name (the replay goes there)
  int goal = 0;         // right answers to the end; 0 for the sorting game
  double answerMs = 0;  // blocking wait after a right answer
  float barTop = -1;    // top of the progress bar; below 0: no bar
};

class LearningScene : public engine::Scene {
 public:
  explicit LearningScene(FrameSettings settings) : settings_(std::move(settings)) {}

  const FrameSettings& settings() const { return settings_; }
  int count() const { return count_; }
  bool left() const { return left_; }
  const Classes::Games::TrueFalse::ProgressIndicatorPtr& bar() const { return bar_; }
  const Classes::ButtonPtr& backButton() const { return back_; }
  const engine::ImagePtr& replayButton() const { return replay_; }
  const Classes::Games::GamesFx::CelebrationPtr& celebration() const { return celebration_; }
  const engine::ImagePtr& background() const { return background_; }

 protected:
  using Step = std::function<void(LearningScene&)>;

  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;
  void hide(engine::ScenePhase phase) override;

  // The game's own part of create (after the background and the bar, before the back button).
  virtual void buildGame() = 0;
  // Word-shadow, sound, true/false: the next turn, the turn's leaving, its removal.
  virtual void buildTurn() {}
  virtual void hideTurn() {}
  virtual void removeTurn() {}
  // Exit: what the game lets go of beyond the frame.
  virtual void release() {}

  // A wait (blocking unless invisible) whose step runs only while this scene lives.
  void after(double ms, Step step, bool invisible = false);
  // The right answer of the current turn: the turn chain.
  void rightAnswer();
  // The sorting game's end: celebration and praise at once, the replay button 7500 ms later.
  void endQuick();
  // The celebration in the view, kept until the replay button shows; an earlier one goes first.
  void celebrate(bool balloons);
  void dropCelebration();
  // Whether this scene is still live, for callbacks that hold a weak reference to it.
  static LearningScene* live(const std::weak_ptr<engine::Scene>& weak);
  // Inserts a turn's board (boardBottom above the bottom) and question (its top at questionY,
  // its width scaled by globalScale), both centred across, the board in front.
  void placeBoardAndQuestion(const engine::DisplayObjectPtr& board, const engine::DisplayObjectPtr& question,
                             float questionY, float boardBottom);

  int count_ = 0;

 private:
  void endSequence();
  void show_next_button();

  FrameSettings settings_;
  engine::ImagePtr background_;
  Classes::Games::TrueFalse::ProgressIndicatorPtr bar_;
  Classes::ButtonPtr back_;
  engine::ImagePtr replay_;
  Classes::Games::GamesFx::CelebrationPtr celebration_;
  bool left_ = false;
};

// The word-shadow and sound games' turn: a board of tiles at the bottom middle below a question,
// the board's size by layout step; the turn's leaving hides both, its removal drops both.
template <class BoardT, class QuestionT>
class BoardScene : public LearningScene {
 public:
  using LearningScene::LearningScene;

  const std::vector<std::string>& data() const { return data_; }
  int layoutStep() const { return step_; }
  const std::shared_ptr<BoardT>& board() const { return board_; }
  const std::shared_ptr<QuestionT>& question() const { return question_; }

 protected:
  BoardSize boardSize() const { return board_layouts[static_cast<size_t>(step_ - 1)]; }

  // The turn's board and question placed (placeBoardAndQuestion); the question comes in at once
  // and the board 500 ms later. The turn counter and the layout step move on.
  void placeTurn(std::shared_ptr<BoardT> board, std::shared_ptr<QuestionT> question, float questionY, float boardBottom) {
    board_ = std::move(board);
    question_ = std::move(question);
    placeBoardAndQuestion(board_, question_, questionY, boardBottom);
    question_->show(0);
    board_->show(500);
    ++turn_;
    step_ = nextLayoutStep(step_, turn_);
  }

  void hideTurn() override {
    if (board_) board_->hide();
    if (question_) question_->hide();
  }
  void removeTurn() override {
    if (board_) board_->removeSelf();
    if (question_) question_->removeSelf();
    board_.reset();
    question_.reset();
  }
  void release() override { sheets_ = {}; }

  TileSheets sheets_;
  std::vector<std::string> data_;
  int step_ = 1, turn_ = 1;
  std::shared_ptr<BoardT> board_;
  std::shared_ptr<QuestionT> question_;
};

// Registers the four learning scenes.
void registerScenes();

}  // namespace Scenes::Games
