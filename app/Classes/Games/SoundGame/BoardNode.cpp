/*
 * Makes a sound-game tile: the name is set first because buildTile receives just the node and the
 * sheets, not the id.
 */
#include "Classes/Games/SoundGame/BoardNode.h"

namespace Classes::Games::SoundGame {

std::shared_ptr<BoardNode> BoardNode::construct(const engine::ImageSheetPtr& education,
                                                const engine::ImageSheetPtr& mainmenu, const std::string& id) {
  auto node = std::make_shared<BoardNode>();
  node->name = id;
  ShadowGame::buildTile(*node, education, mainmenu);
  return node;
}

}  // namespace Classes::Games::SoundGame
