/*
 * Makes a card that follows a finger and then either returns home or vanishes. The owner places
 * the tile, calls init() to record its home and start listening, and sets onReleased to judge the
 * drop. The mark set when a touch begins ties the later phases to a drag, and is cleared before
 * the outcome is handled.
 */
#include "Classes/Games/Sorting/DragNode.h"

#include "Classes/Games/CartoonFX.h"
#include "Classes/Games/Sorting/ImagePanel.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"

namespace Classes::Games::Sorting {

std::shared_ptr<DragNode> DragNode::construct(const engine::ImageSheetPtr& mainmenu, const std::string& id,
                                              const std::string& category) {
  auto t = std::make_shared<DragNode>();
  t->id = id;
  t->category = category;
  t->setName(category);
  t->card = engine::Image::create(std::string(kFolder) + "panel.png", kCardW, kCardH);
  if (t->card) {
    t->card->setAnchor(0.5f, 0.5f);
    t->insert(t->card);
  }
  if (mainmenu) t->thumbnail = engine::SheetImage::create(mainmenu, id);
  if (t->thumbnail) {
    t->thumbnail->setAnchor(0.5f, 0.5f);
    t->thumbnail->setScale(kTileThumbScale, kTileThumbScale);
    t->insert(t->thumbnail);
  }
  return t;
}

// Call it once the tile is in place. A later call records a new home but adds no second listener,
// which would handle each touch twice.
void DragNode::init() {
  homeX = x();
  homeY = y();
  if (ready_) return;
  ready_ = true;
  std::weak_ptr<DragNode> weak = std::static_pointer_cast<DragNode>(shared_from_this());
  addTouchListener([weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    return self ? self->touch(e) : true;
  });
}

bool DragNode::touch(const engine::TouchEvent& e) {
  auto& input = engine::Runtime::current()->service<engine::Input>();
  if (e.phase == "began") {
    // A tile caught on its way home would otherwise be pulled away from the finger.
    engine::transition().cancelAllOf(this);
    toFront();
    marked_ = true;
    // Focus keeps the drag with this tile when the finger outruns it; the end or cancel below must
    // release it.
    input.setFocus(shared_from_this(), e.id);
    return true;
  }
  if (!marked_) return true;
  if (e.phase == "moved") {
    if (auto p = parent()) {
      // Touches come in content coordinates, while a position is relative to the parent, which may
      // be moved or scaled.
      const auto at = p->contentToLocal({e.x, e.y});
      setPosition(at.x, at.y);
    }
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    // Cleared before the callback, so dragging() is already false inside onReleased.
    marked_ = false;
    input.setFocus(nullptr, e.id);
    if (e.phase == "cancelled") rollBack();
    else if (onReleased) onReleased();
  }
  return true;
}

void DragNode::rollBack() {
  engine::transition().to(shared_from_this(), {{"x", homeX}, {"y", homeY}}, {.time = 300, .easing = "outBack"});
}

void DragNode::scaleDown() {
  auto self = shared_from_this();
  auto& tweens = engine::transition();
  // The tile removes itself when the shrinking ends; the weak pointer covers a tile destroyed
  // earlier.
  tweens.to(self, {{"xScale", 0.1f}, {"yScale", 0.1f}}, {.time = 500, .easing = "inBack", .onComplete = [w = std::weak_ptr(self)] {
                                                         if (auto t = w.lock()) t->removeSelf();
                                                       }});
  // The stars go into the run, which outlives the tile.
  std::weak_ptr<engine::Group> run = parent();
  // Taken now, in the parent's coordinates, so the stars do not need the tile to exist later.
  const float px = x(), py = y();
  // A tween with no properties serves as a timer. It belongs to the parent, so cancelling the
  // tile's tweens does not stop it; the stars appear 100 ms before the tile is removed.
  tweens.to(parent(), {}, {.time = 400, .onComplete = [run, px, py] {
                             if (auto r = run.lock()) r->insert(CartoonFX::emitCardsStars(px, py));
                           }});
}

}  // namespace Classes::Games::Sorting
