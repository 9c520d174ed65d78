/*
 * Lays out a grid of tiles, animates them in and out in a staggered wave, and turns touches into
 * taps for the owner. The resting place stored in each tile during layout is what both animations
 * measure from, so layout has to come first. Taps leave through onElementTouched, while tileTouch
 * can be overridden to treat touches differently.
 */
#include "Classes/Games/ShadowGame/Board.h"

#include "common/comp_sound-control.h"
#include "engine/tween/tween.h"

namespace Classes::Games::ShadowGame {

void Board::layOut(int rows, int columns, const std::vector<std::string>& names,
                   const std::function<BoardNodePtr(const std::string&)>& make) {
  // Needs a board already owned by a shared pointer, so layOut cannot run from a constructor.
  const std::weak_ptr<engine::DisplayObject> weak = weak_from_this();
  size_t next = 0;
  // Stops early when the names run out, leaving the last places empty. With 4 names on a 2 × 3
  // board, row 2 holds one tile.
  for (int r = 1; r <= rows; ++r)
    for (int c = 1; c <= columns && next < names.size(); ++c) {
      auto tile = insert(make(names[next++]));
      const float x = static_cast<float>(c - 1) * (tile->getWidth() + kTileGap);
      const float y = static_cast<float>(r - 1) * (tile->getHeight() + kTileGap);
      tile->setPosition(x, y);
      tile->ox = x;
      tile->oy = y;
      std::weak_ptr<BoardNode> t = tile;
      tile->addTouchListener([weak, t](const engine::TouchEvent& e) {
        auto board = std::static_pointer_cast<Board>(weak.lock());
        auto node = t.lock();
        // If the board or the tile is gone, the touch is still swallowed.
        return board && node ? board->tileTouch(node, e) : true;
      });
      tiles_.push_back(tile);
    }
}

std::shared_ptr<Board> Board::construct(const engine::ImageSheetPtr& education, const engine::ImageSheetPtr& mainmenu,
                                        int rows, int columns, const std::vector<std::string>& names) {
  auto board = std::make_shared<Board>();
  board->layOut(rows, columns, names, [&](const std::string& id) { return BoardNode::construct(education, mainmenu, id); });
  return board;
}

// There is one mark for the whole board: a touch beginning on a second tile takes it over, and the
// end on the first then does nothing. The mark is cleared before the callback, so a tap is
// reported once.
bool Board::tileTouch(const BoardNodePtr& tile, const engine::TouchEvent& e) {
  if (e.phase == "began") {
    tile->toFront();
    marked_ = tile;
  } else if (e.phase == "ended" && marked_.lock() == tile) {
    marked_.reset();
    if (onElementTouched) onElementTouched(tile);
  }
  return true;
}

void Board::show(double delay) {
  common::playSoundKey("puzzle-come");
  auto& tweens = engine::transition();
  double i = 1;
  for (const auto& tile : tiles_) {
    // Hidden and lowered at once, so nothing shows during the delay. With delay 0, tile 9 starts
    // at 450 ms and rests at 950 ms.
    tile->setAlpha(0);
    tile->setY(tile->oy + kRise);
    tweens.to(tile, {{"y", tile->oy}, {"alpha", 1}}, {.time = kTileMs, .delay = kTileStepMs * i++ + delay, .easing = "outExpo"});
  }
}

void Board::leave(bool sound) {
  if (sound) common::playSoundKey("puzzle-go");
  auto& tweens = engine::transition();
  double i = 1;
  for (const auto& tile : tiles_)
    tweens.to(tile, {{"y", tile->oy + kRise}, {"alpha", 0}}, {.time = kTileMs, .delay = kTileStepMs * i++, .easing = "outExpo"});
}

void Board::hide() { leave(true); }
void Board::hideOthers(const BoardNodePtr&) { leave(false); }

}  // namespace Classes::Games::ShadowGame
