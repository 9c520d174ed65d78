#pragma once
// "Scenes.Games.scene-game-true-false": the true/false game on the learning-game frame. One
// statement at a time (Classes/Games/TrueFalse/TrueFalse.h) from a list of the theme's vehicles
// shuffled once per game; each statement takes the next picture, so no picture comes twice in
// the 20 statements of a game. The first statement comes at once; 20 right answers end it.
#include <string>
#include <vector>

#include "Classes/Games/TrueFalse/TrueFalse.h"
#include "Scenes/Games/learning_frame.h"

namespace Scenes::Games::true_false {

constexpr const char* kName = "Scenes.Games.scene-game-true-false";
constexpr int kGoal = 20;
constexpr double kAnswerMs = 10;
constexpr float kBarTop = 30, kStatementY = 50;

class TrueFalseScene : public LearningScene {
 public:
  TrueFalseScene();

  const std::vector<std::string>& list() const { return list_; }
  size_t nextPosition() const { return next_; }
  const Classes::Games::TrueFalse::TrueFalsePtr& statement() const { return statement_; }

 protected:
  void buildGame() override;
  void buildTurn() override;
  void hideTurn() override;
  void removeTurn() override;

 private:
  std::vector<std::string> list_;
  size_t next_ = 1;
  Classes::Games::TrueFalse::TrueFalsePtr statement_;
};

}  // namespace Scenes::Games::true_false
