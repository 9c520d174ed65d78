#pragma once
// Classes.Games.ShadowGame.BoardNode: one tile of the word-shadow board. The frame "answer-node"
// of the Education sheet with its top-left corner at the tile's origin, the vehicle's thumbnail
// (sheet mainmenu) centred on it at 0.65, the whole tile at globalScale (1.25).
//
// no() shakes the tile about its resting x (ox; the first shake takes the current x when the
// board has set none): +20, -20, back, 150 ms each (out-expo). A shake during a shake starts
// again from where the tile is, and always comes to rest at ox.
#include <memory>
#include <optional>
#include <string>

#include "engine/display/group.h"
#include "engine/sheet/image_sheet.h"
#include "engine/sheet/sheet_image.h"

namespace Classes::Games::ShadowGame {

constexpr float kTileThumbScale = 0.65f;
constexpr double kShakeStepMs = 150;
constexpr float kShakeDx = 20;

class BoardNode : public engine::Group {
 public:
  // The tile of an id; the sheets are the scene's (null sheets leave their picture out).
  static std::shared_ptr<BoardNode> construct(const engine::ImageSheetPtr& education,
                                              const engine::ImageSheetPtr& mainmenu, const std::string& id);

  float getWidth() const;
  float getHeight() const;
  void no();

  std::string name;
  engine::SheetImagePtr frame, object;
  std::optional<float> ox{};
  float oy = 0;
};

using BoardNodePtr = std::shared_ptr<BoardNode>;

// The frame and thumbnail of a tile, inserted into node (shared with the sound game's tiles).
void buildTile(BoardNode& node, const engine::ImageSheetPtr& education, const engine::ImageSheetPtr& mainmenu);

}  // namespace Classes::Games::ShadowGame
