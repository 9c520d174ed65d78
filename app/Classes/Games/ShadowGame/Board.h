#pragma once
// Classes.Games.ShadowGame.Board: rows × columns tiles (BoardNode) of the first rows × columns
// names of a list, row by row; the tile in column c and row r (from 1) rests at
// ((c - 1) × (tile width + 10), (r - 1) × (tile height + 10)) and records that place (ox, oy).
//
// show(delay) plays "puzzle-come" and raises tile i (from 1) from 40 units below its place and
// alpha 0 to its place in 500 ms (out-expo) after 50 × i + delay ms; hide() plays "puzzle-go"
// and sinks every tile 40 units while it fades, 500 ms after 50 × i ms; hideOthers() is hide()
// without the sound. A touch that begins on a tile brings it to the front and marks it; when a
// touch ends on a marked tile the mark is cleared and onElementTouched is called with the tile.
// Every phase of a touch on a tile is swallowed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Games/ShadowGame/BoardNode.h"
#include "engine/display/group.h"

namespace Classes::Games::ShadowGame {

constexpr float kTileGap = 10, kRise = 40;
constexpr double kTileMs = 500, kTileStepMs = 50;

class Board : public engine::Group {
 public:
  static std::shared_ptr<Board> construct(const engine::ImageSheetPtr& education, const engine::ImageSheetPtr& mainmenu,
                                          int rows, int columns, const std::vector<std::string>& names);

  void show(double delay = 0);
  void hide();
  void hideOthers(const BoardNodePtr& tapped);

  const std::vector<BoardNodePtr>& tiles() const { return tiles_; }
  std::function<void(const BoardNodePtr&)> onElementTouched;

 protected:
  // Lays the tiles out; each is made by make(name) and hands its touches to tileTouch.
  void layOut(int rows, int columns, const std::vector<std::string>& names,
              const std::function<BoardNodePtr(const std::string&)>& make);
  void leave(bool sound);
  // A touch on a tile: the tap described above (the sound board drags the tile instead).
  virtual bool tileTouch(const BoardNodePtr& tile, const engine::TouchEvent& e);

  std::vector<BoardNodePtr> tiles_;

 private:
  std::weak_ptr<BoardNode> marked_;
};

using BoardPtr = std::shared_ptr<Board>;

}  // namespace Classes::Games::ShadowGame
