/*
 * Picks the names for the sound game's board and drags its tiles. construct passes the chosen
 * names and a tile maker to the inherited layOut, and tileTouch then handles each touch phase,
 * with the tile's marked and placed flags deciding whether the phase has any effect.
 */
#include "Classes/Games/SoundGame/Board.h"

#include <algorithm>

#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/files/data_utils.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"

namespace Classes::Games::SoundGame {

// The list is taken by value, so the shuffle leaves the caller's order alone. The count is cut to
// the list's length: 12 places and 10 names give 10.
std::vector<std::string> boardNames(std::vector<std::string> list, const std::string& asked, size_t count) {
  engine::shuffleList(list);
  count = std::min(count, list.size());
  const auto head = list.begin() + static_cast<std::ptrdiff_t>(count);
  // With a count of 4 and the asked name at index 6, one of entries 0 to 3 is overwritten and the
  // resize drops the copy at 6. A count of 0 skips this, as there is no entry to replace.
  if (count > 0 && std::find(list.begin(), head, asked) == head)
    list[static_cast<size_t>(engine::Runtime::current()->random().range(0, static_cast<int>(count) - 1))] = asked;
  list.resize(count);
  return list;
}

std::shared_ptr<Board> Board::construct(const engine::ImageSheetPtr& education, const engine::ImageSheetPtr& mainmenu,
                                        int rows, int columns, const std::vector<std::string>& list,
                                        const std::string& asked) {
  auto board = std::make_shared<Board>();
  const auto names = boardNames(list, asked, static_cast<size_t>(rows * columns));
  board->layOut(rows, columns, names, [&](const std::string& id) { return BoardNode::construct(education, mainmenu, id); });
  return board;
}

bool Board::tileTouch(const ShadowGame::BoardNodePtr& node, const engine::TouchEvent& e) {
  // Every tile of this board is the sound game's own (construct makes them).
  const auto tile = std::static_pointer_cast<BoardNode>(node);
  // Once placed is set, the rest of the touch stops here, so its end neither flies the tile back
  // nor plays "wrong".
  if (tile->placed) return true;
  auto& input = engine::Runtime::current()->service<engine::Input>();
  auto& tweens = engine::transition();
  if (e.phase == "began") {
    tweens.cancelAllOf(tile);
    tile->toFront();
    tile->marked = true;
    input.setFocus(tile, e.id);
    return true;
  }
  if (!tile->marked) return true;
  if (e.phase == "moved") {
    // Half the tile's size is taken off while the point is still in content coordinates, before
    // the change to the board's space.
    const auto at = contentToLocal({e.x - tile->getWidth() / 2, e.y - tile->getHeight() / 2});
    tile->setPosition(at.x, at.y);
    if (onElementMoved) onElementMoved(tile);
    return true;
  }
  if (e.phase == "ended" || e.phase == "cancelled") {
    tile->marked = false;
    // A tile with no recorded ox keeps its present x and goes back in y alone.
    tweens.to(tile, {{"x", tile->ox.value_or(tile->x())}, {"y", tile->oy}, {"alpha", 1}}, {.time = kBackMs, .easing = "outBack"});
    input.setFocus(nullptr, e.id);
    if (e.phase == "ended") common::playSoundKey("wrong");
  }
  return true;
}

}  // namespace Classes::Games::SoundGame
