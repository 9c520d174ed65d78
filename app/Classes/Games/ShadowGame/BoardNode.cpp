/*
 * Assembles a tile from two sheet pictures, reports its size as its parent sees it, and shakes it
 * on request. A board spaces its tiles by that size and then stores each resting place, which the
 * shake returns to.
 */
#include "Classes/Games/ShadowGame/BoardNode.h"

#include "engine/tween/tween.h"
#include "globals.h"

namespace Classes::Games::ShadowGame {

// Reads node.name to find the picture, so the name must be set first. The frame goes in before the
// picture and therefore lies beneath it; without a frame the picture stays at the origin.
void buildTile(BoardNode& node, const engine::ImageSheetPtr& education, const engine::ImageSheetPtr& mainmenu) {
  if (education) node.frame = engine::SheetImage::create(education, "answer-node");
  if (node.frame) {
    node.frame->setAnchor(0, 0);
    node.insert(node.frame);
  }
  if (mainmenu) node.object = engine::SheetImage::create(mainmenu, node.name);
  if (node.object) {
    node.object->setAnchor(0.5f, 0.5f);
    node.object->setScale(kTileThumbScale, kTileThumbScale);
    if (node.frame) node.object->setPosition(node.frame->width() / 2, node.frame->height() / 2);
    node.insert(node.object);
  }
  const float s = static_cast<float>(G().globalScale);
  node.setScale(s, s);
}

std::shared_ptr<BoardNode> BoardNode::construct(const engine::ImageSheetPtr& education,
                                                const engine::ImageSheetPtr& mainmenu, const std::string& id) {
  auto node = std::make_shared<BoardNode>();
  node->name = id;
  buildTile(*node, education, mainmenu);
  return node;
}

float BoardNode::getWidth() const { return (frame ? frame->width() : 0) * static_cast<float>(G().globalScale); }
float BoardNode::getHeight() const { return (frame ? frame->height() : 0) * static_cast<float>(G().globalScale); }

void BoardNode::no() {
  // An optional tells an unset place from a real 0, where the first column rests.
  if (!ox) ox = x();
  auto& tweens = engine::transition();
  // Without this, the delayed steps of an earlier shake would mix with the new ones.
  tweens.cancelAllOf(this);
  auto self = shared_from_this();
  const float rest = *ox;
  tweens.to(self, {{"x", rest + kShakeDx}}, {.time = kShakeStepMs, .easing = "outExpo"});
  // The delays chain the steps: with ox 220, x heads for 240, then 200 from 150 ms, then 220 from
  // 300 ms.
  tweens.to(self, {{"x", rest - kShakeDx}}, {.time = kShakeStepMs, .delay = kShakeStepMs, .easing = "outExpo"});
  tweens.to(self, {{"x", rest}}, {.time = kShakeStepMs, .delay = 2 * kShakeStepMs, .easing = "outExpo"});
}

}  // namespace Classes::Games::ShadowGame
