/*
 * Builds the turns of the sound game and judges the drags. The ids are shuffled once, then each
 * turn shows a board and a question for the id at ask_, which carries over between turns. Tile
 * moves arrive at moved(), which pins a matching tile onto the target and hands control back to
 * the frame through rightAnswer.
 */
#include "Scenes/Games/scene-game-sound.h"

#include "Classes/Games/CartoonFX.h"
#include "Classes/Util/Collision.h"
#include "common/comp_sound-control.h"
#include "engine/files/data_utils.h"

namespace Scenes::Games::sound {

namespace SN = Classes::Games::SoundGame;

const std::array<const char*, 17>& noisyVehicles() {
  static const std::array<const char*, 17> ids{"airplane",   "ambulance", "bicycle",   "bike",       "fighter-jet", "fire-engine",
                                               "helicopter", "horsecart", "rocket",    "satellite",  "scooter",     "ship",
                                               "skateboard", "sportscar", "submarine", "train",      "tram"};
  return ids;
}

SoundScene::SoundScene() : BoardScene({.name = kName, .goal = kGoal, .answerMs = kAnswerMs, .barTop = kBarTop}) {}

void SoundScene::buildGame() {
  sheets_ = TileSheets::open();
  data_.assign(noisyVehicles().begin(), noisyVehicles().end());
  engine::shuffleList(data_);
  buildTurn();
}

void SoundScene::buildTurn() {
  const std::string asked = data_[ask_];
  const auto size = boardSize();
  auto board = SN::Board::construct(sheets_.education, sheets_.mainmenu, size.rows, size.columns, data_, asked);
  placeTurn(std::move(board), SN::ImageQuestion::construct(sheets_.education, asked), kQuestionY, kBoardBottom);
  // Moved on as the turn is built, so askIndex() already names the next turn's id; after index 16
  // it returns to 0.
  ask_ = (ask_ + 1) % data_.size();
  std::weak_ptr<engine::Scene> weak = weak_from_this();
  board_->onElementMoved = [weak](const SN::BoardNodePtr& tile) {
    if (auto* self = live(weak)) static_cast<SoundScene*>(self)->moved(tile);
  };
}

void SoundScene::moved(const SN::BoardNodePtr& tile) {
  const auto& target = question_ ? question_->getTarget() : nullptr;
  if (!target || tile->name != question_->name) return;
  const auto d = Classes::Util::Collision::distanceToCenter(tile, target);
  // No distance, or one of exactly 20, does not count yet; 19.9 snaps.
  if (!d || *d >= kSnap) return;
  target->setVisible(false);
  tile->placed = true;
  tile->marked = false;
  // The target's corner goes through content coordinates into the board's own, which gives the
  // tile its resting position.
  const auto corner = target->localToContent({0, 0});
  const auto at = board_->contentToLocal(corner);
  tile->setPosition(at.x, at.y);
  const auto centre = view()->contentToLocal({corner.x + tile->getWidth() / 2, corner.y + tile->getHeight() / 2});
  view()->insert(Classes::Games::CartoonFX::emitCardsStars(centre.x, centre.y));
  common::playSoundKey("star");
  common::playSoundKey("click");
  // Unhooked before the answer is counted, so further moves on this board cannot count it again.
  board_->onElementMoved = nullptr;
  rightAnswer();
}

}  // namespace Scenes::Games::sound
