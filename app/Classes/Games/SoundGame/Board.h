#pragma once
// Classes.Games.SoundGame.Board: the sound game's board, laid out, shown and hidden as the
// word-shadow board. Its names: its own shuffled copy of the list, the asked vehicle put in place
// of a random one of the first rows × columns entries when it is not among them, so it shows
// exactly once.
//
// Drag: a touch that begins on a tile stops its tweens, brings it to the front, marks it and
// takes the touch's focus; each move puts the tile's middle under the finger and calls
// onElementMoved; the end flies it back to its place (300 ms, out-back) with "wrong" - a plain
// tap too. A cancelled touch (the app suspended mid-drag) sends it back silently. The way back
// also brings the tile to full opacity, so a tile caught while it was still rising (which stops
// the rise) does not stay faded. Every phase of a touch on a tile is swallowed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Games/ShadowGame/Board.h"
#include "Classes/Games/SoundGame/BoardNode.h"

namespace Classes::Games::SoundGame {

constexpr double kBackMs = 300;

// The names the board shows, from a list and the asked vehicle.
std::vector<std::string> boardNames(std::vector<std::string> list, const std::string& asked, size_t count);

class Board : public ShadowGame::Board {
 public:
  static std::shared_ptr<Board> construct(const engine::ImageSheetPtr& education, const engine::ImageSheetPtr& mainmenu,
                                          int rows, int columns, const std::vector<std::string>& list,
                                          const std::string& asked);

  std::function<void(const BoardNodePtr&)> onElementMoved;

 protected:
  bool tileTouch(const ShadowGame::BoardNodePtr& node, const engine::TouchEvent& e) override;
};

using BoardPtr = std::shared_ptr<Board>;

}  // namespace Classes::Games::SoundGame
