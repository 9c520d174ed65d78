#pragma once
// Classes.Games.SoundGame.BoardNode: one tile of the sound board, drawn as the word-shadow tile
// (frame "answer-node", the thumbnail at 0.65, the whole at globalScale), resting at (ox, oy).
// It does not shake; the board drags it.
#include <memory>
#include <string>

#include "Classes/Games/ShadowGame/BoardNode.h"

namespace Classes::Games::SoundGame {

class BoardNode : public ShadowGame::BoardNode {
 public:
  static std::shared_ptr<BoardNode> construct(const engine::ImageSheetPtr& education,
                                              const engine::ImageSheetPtr& mainmenu, const std::string& id);

  bool marked = false;  // a touch that began on it is dragging it
  bool placed = false;  // snapped into the target: takes no more touches
};

using BoardNodePtr = std::shared_ptr<BoardNode>;

}  // namespace Classes::Games::SoundGame
