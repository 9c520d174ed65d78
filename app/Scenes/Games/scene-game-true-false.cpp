/*
 * Shuffles the theme's puzzle list once, then shows one statement per turn, built from the list
 * and a running position. A correct answer goes to the frame's rightAnswer, and the frame's
 * hideTurn and removeTurn overrides take the statement away.
 */
#include "Scenes/Games/scene-game-true-false.h"

#include "engine/core/runtime.h"
#include "engine/files/data_utils.h"
#include "globals.h"

namespace Scenes::Games::true_false {

TrueFalseScene::TrueFalseScene()
    : LearningScene({.name = kName, .goal = kGoal, .answerMs = kAnswerMs, .barTop = kBarTop}) {}

void TrueFalseScene::buildGame() {
  list_ = themePuzzles();
  engine::shuffleList(list_);
  buildTurn();
}

void TrueFalseScene::buildTurn() {
  statement_ = Classes::Games::TrueFalse::TrueFalse::construct(list_, next_);
  // The position counts from 1 and moves on after the statement has used it; in a list of 30, 30
  // is followed by 1.
  next_ = next_ >= list_.size() ? 1 : next_ + 1;
  statement_->setPosition(engine::Runtime::current()->content().visibleWidth() / 2, kStatementY);
  std::weak_ptr<engine::Scene> weak = weak_from_this();
  statement_->onAnswerCorrect = [weak] {
    if (auto* self = live(weak)) static_cast<TrueFalseScene*>(self)->rightAnswer();
  };
  statement_->show();
  view()->insert(statement_);
}

void TrueFalseScene::hideTurn() {
  if (statement_) statement_->hide();
}

void TrueFalseScene::removeTurn() {
  if (statement_) statement_->removeSelf();
  statement_.reset();
}

}  // namespace Scenes::Games::true_false
