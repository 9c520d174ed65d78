#pragma once
// "Scenes.Games.scene-game-shadows": the word-shadow game on the learning-game frame. A turn
// names a vehicle (written and spoken) above a board of thumbnails; the child taps the one it
// names. The right tile's picture flies into the question's frame, which reveals the coloured
// picture with stars; a wrong tap shakes the tile with "no". 15 right answers end the game.
//
// Each turn opens with a blocking 2000 ms while its pieces come in, shuffles the scene's object
// list (the theme's 60 vehicles) anew, builds the board from its head with the size of the layout
// step, and asks one of the board's vehicles at random (the same vehicle may come in two turns).
#include "Classes/Games/ShadowGame/Board.h"
#include "Classes/Games/ShadowGame/ImageQuestion.h"
#include "Scenes/Games/learning_frame.h"

namespace Scenes::Games::shadows {

constexpr const char* kName = "Scenes.Games.scene-game-shadows";
constexpr int kGoal = 15;
constexpr double kAnswerMs = 2500, kTurnBlockMs = 2000, kFlyDelayMs = 300, kFlyMs = 700, kFadeMs = 300;
constexpr float kBarTop = 20, kQuestionY = 70, kBoardBottom = 10;

class ShadowsScene : public BoardScene<Classes::Games::ShadowGame::Board, Classes::Games::ShadowGame::ImageQuestion> {
 public:
  ShadowsScene();

  int turnCounter() const { return turn_; }
  const engine::DisplayObjectPtr& flown() const { return flown_; }

 protected:
  void buildGame() override;
  void buildTurn() override;

 private:
  void touched(const Classes::Games::ShadowGame::BoardNodePtr& tile);

  engine::DisplayObjectPtr flown_;
};

}  // namespace Scenes::Games::shadows
