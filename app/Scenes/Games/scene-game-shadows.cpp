/*
 * Plays the word-shadow turn. buildTurn() shuffles the names, builds a board and a question from
 * them and hooks up the tiles; touched() judges each tap and, when it is right, flies the picture
 * to the question and hands over to rightAnswer(), whose chain calls buildTurn() again below the
 * goal.
 */
#include "Scenes/Games/scene-game-shadows.h"

#include <algorithm>

#include "Classes/Util/Overlay.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/files/data_utils.h"
#include "engine/tween/tween.h"

namespace Scenes::Games::shadows {

namespace SG = Classes::Games::ShadowGame;

ShadowsScene::ShadowsScene() : BoardScene({.name = kName, .goal = kGoal, .answerMs = kAnswerMs, .barTop = kBarTop}) {}

// The sheets and the list must be ready before buildTurn(), which reads both.
void ShadowsScene::buildGame() {
  sheets_ = TileSheets::open();
  data_ = themePuzzles();
  engine::shuffleList(data_);
  buildTurn();
}

void ShadowsScene::buildTurn() {
  Classes::Util::Overlay::overlayAndWait(kTurnBlockMs);
  engine::shuffleList(data_);
  const auto size = boardSize();
  auto board = SG::Board::construct(sheets_.education, sheets_.mainmenu, size.rows, size.columns, data_);
  // Limits the draw to names that are on the board: with 60 names and a 1 by 3 board n is 3 and
  // the index runs from 0 to 2. An empty list asks for an empty name and draws no number.
  const int n = std::min(static_cast<int>(data_.size()), size.rows * size.columns);
  const std::string asked = n > 0 ? data_[static_cast<size_t>(engine::Runtime::current()->random().range(0, n - 1))] : "";
  placeTurn(std::move(board), SG::ImageQuestion::construct(sheets_.education, sheets_.mainmenu, asked), kQuestionY,
            kBoardBottom);
  std::weak_ptr<engine::Scene> weak = weak_from_this();
  // Set after placeTurn(), which stores the new board in board_. The weak reference keeps board
  // and scene from holding each other.
  board_->onElementTouched = [weak](const SG::BoardNodePtr& tile) {
    if (auto* self = live(weak)) static_cast<ShadowsScene*>(self)->touched(tile);
  };
}

void ShadowsScene::touched(const SG::BoardNodePtr& tile) {
  if (!question_ || !board_) return;
  if (tile->name != question_->name) {
    tile->no();
    common::playSoundKey("no");
    return;
  }
  // Taken off first, so further taps on this board cannot count a second right answer.
  board_->onElementTouched = nullptr;
  board_->hideOthers(tile);
  if (auto picture = tile->object) {
    // Measured while the picture still hangs in its tile; after the move its coordinates are the
    // view's.
    const auto at = view()->contentToLocal(picture->localToContent({0, 0}));
    // The tile's scale no longer applies once the picture leaves it, so it is multiplied in: 0.8
    // in a tile at 0.5 becomes 0.4.
    const float scale = picture->xScale() * tile->xScale();
    view()->insert(picture);
    picture->setPosition(at.x, at.y);
    picture->setScale(scale, scale);
    flown_ = picture;
    engine::Point to = at;
    if (question_->object) to = view()->contentToLocal(question_->object->localToContent({0, 0}));
    std::weak_ptr<engine::Scene> weak = weak_from_this();
    // The flight ends after 300 + 700 = 1000 ms and the fade at 1300 ms, well inside the 2500 ms
    // answer wait, so the question is still there to be revealed.
    engine::transition().to(picture, {{"x", to.x}, {"y", to.y}},
                            {.time = kFlyMs, .delay = kFlyDelayMs, .easing = "outExpo", .onComplete = [weak] {
                               auto* self = static_cast<ShadowsScene*>(live(weak));
                               if (!self) return;
                               if (self->question_) self->question_->reveal();
                               if (self->flown_) engine::transition().to(self->flown_, {{"alpha", 0}}, {.time = kFadeMs});
                             }});
  }
  // Outside the test for a picture, so a right tile without one counts as well.
  rightAnswer();
}

}  // namespace Scenes::Games::shadows
