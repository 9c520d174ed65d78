#pragma once
// "Scenes.Games.scene-game-sound": the sound game on the learning-game frame. A turn plays a
// vehicle's own noise from a loudspeaker above a board of thumbnails; the child drags the tile
// of the vehicle that makes it onto the drop target. The right tile snaps in as soon as its
// middle passes within 20 units of the target's middle (before the finger lifts), with stars;
// every other release sends the tile back with "wrong". 15 right answers end the game.
//
// The 17 vehicles with noises are shuffled once per game and asked in that order, so a game
// never asks one twice. A turn has no blocking wait of its own.
#include <array>

#include "Classes/Games/SoundGame/Board.h"
#include "Classes/Games/SoundGame/ImageQuestion.h"
#include "Scenes/Games/learning_frame.h"

namespace Scenes::Games::sound {

constexpr const char* kName = "Scenes.Games.scene-game-sound";
constexpr int kGoal = 15;
constexpr double kAnswerMs = 200;
constexpr float kBarTop = 30, kQuestionY = 70, kBoardBottom = 10, kSnap = 20;

const std::array<const char*, 17>& noisyVehicles();

class SoundScene : public BoardScene<Classes::Games::SoundGame::Board, Classes::Games::SoundGame::ImageQuestion> {
 public:
  SoundScene();

  size_t askIndex() const { return ask_; }

 protected:
  void buildGame() override;
  void buildTurn() override;

 private:
  void moved(const Classes::Games::SoundGame::BoardNodePtr& tile);

  size_t ask_ = 0;
};

}  // namespace Scenes::Games::sound
