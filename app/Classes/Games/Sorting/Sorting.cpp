/*
 * Runs the sorting game as a chain of steps, each started by the end of the one before. show
 * brings the panels in and then calls nextTile; the grown tile reports its release to dropped,
 * which either sends it back or accepts it and, through wait_, leads to nextTile again. When pos_
 * reaches the end of items_, onSolved fires, and hide ends in onHidden. Callbacks that need the
 * run hold it weakly, so they do nothing once it is destroyed.
 */
#include "Classes/Games/Sorting/Sorting.h"

#include "Assets/sheet_descriptor.h"
#include "Classes/Util/Collision.h"
#include "Scenes/Games/learning_frame.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace Classes::Games::Sorting {

namespace {

float visibleW() { return engine::Runtime::current()->content().visibleWidth(); }
float visibleH() { return engine::Runtime::current()->content().visibleHeight(); }

}  // namespace

std::shared_ptr<Sorting> Sorting::construct(std::vector<SortingItem> items, const std::string& left,
                                            const std::string& right, Wait wait) {
  auto run = std::make_shared<Sorting>();
  run->items_ = std::move(items);
  run->wait_ = std::move(wait);
  run->left_ = run->insert(ImagePanel::construct(left, 'l'));
  run->right_ = run->insert(ImagePanel::construct(right, 'r'));
  // The left home depends on the panel's measured width, so the panels are built first. With W =
  // 1000 and a left panel 400 wide, homeX is 90 on the left and 510 on the right.
  const float W = visibleW();
  run->left_->homeX = W / 2 - run->left_->width() - kPanelGap;
  run->right_->homeX = W / 2 + kPanelGap;
  for (const auto& panel : {run->left_, run->right_}) {
    panel->homeY = kPanelTop;
    // The panels wait 50 units above home and transparent, the same pose in which move() leaves
    // them on the way out.
    panel->setPosition(panel->homeX, panel->homeY - kPanelRise);
    panel->setAlpha(0);
  }
  return run;
}

void Sorting::move(const ImagePanelPtr& panel, bool in, double delay, std::function<void()> done) {
  engine::transition().to(panel, {{"y", in ? panel->homeY : panel->homeY - kPanelRise}, {"alpha", in ? 1.0f : 0.0f}},
                          {.time = kPanelMs, .delay = delay, .easing = in ? "outBack" : "inBack",
                           .onStart = [in] { common::playSoundKey(in ? "panel-in" : "panel-out"); },
                           .onComplete = std::move(done)});
}

void Sorting::show(double delay) {
  std::weak_ptr<Sorting> weak = std::static_pointer_cast<Sorting>(shared_from_this());
  move(left_, true, delay, {});
  // The right panel carries the continuation because it starts 300 ms later and so lands last.
  move(right_, true, delay + 300, [weak] {
    if (auto self = weak.lock()) self->nextTile();
  });
}

void Sorting::hide(double delay) {
  std::weak_ptr<Sorting> weak = std::static_pointer_cast<Sorting>(shared_from_this());
  move(left_, false, delay, {});
  move(right_, false, delay + 300, [weak] {
    if (auto self = weak.lock(); self && self->onHidden) self->onHidden();
  });
}

void Sorting::nextTile() {
  if (pos_ >= items_.size()) {
    // The tile is let go before the callback, so tile() is already null when onSolved runs.
    tile_.reset();
    if (onSolved) onSolved();
    return;
  }
  const SortingItem item = items_[pos_];
  {
    // The thumbnail sheet is held only while the tile is made; the tile keeps what it shows.
    const auto sheet = Assets::loadSheet("Assets." + G().current_teheme + ".Puzzles.MainMenu.mainmenu");
    tile_ = insert(DragNode::construct(sheet, item.name, item.theme));
  }
  // The height is read before the tile is shrunk to 0.01, so the place is worked out for the tile
  // at its built size.
  tile_->setPosition(visibleW() / 2, visibleH() - tile_->height() / 2 - kTileBottom);
  tile_->setAlpha(0.01f);
  tile_->setScale(0.01f, 0.01f);
  auto& tweens = engine::transition();
  tweens.to(tile_, {{"alpha", 1}}, {.time = 200});
  common::playSoundKey("pop");
  std::weak_ptr<Sorting> weak = std::static_pointer_cast<Sorting>(shared_from_this());
  std::weak_ptr<DragNode> tile = tile_;
  // Dragging and the release callback are set up when the growth ends, so no release reaches
  // dropped() before then.
  tweens.to(tile_, {{"xScale", 1}, {"yScale", 1}}, {.time = 600, .easing = "outBack", .onComplete = [weak, tile] {
                                                      auto self = weak.lock();
                                                      auto t = tile.lock();
                                                      if (!self || !t) return;
                                                      t->init();
                                                      t->onReleased = [weak] {
                                                        if (auto s = weak.lock()) s->dropped();
                                                      };
                                                    }});
  // The tween below changes no property and serves as a 300 ms timer. Its callback owns a copy of
  // the name, so it needs neither the run nor the tile.
  const std::string id = item.name;
  tweens.to(tile_, {}, {.time = kNameAfterMs, .onComplete = [id] { Scenes::Games::play_object_name(id); }});
}

void Sorting::dropped() {
  if (!tile_) return;
  ImagePanelPtr panel;
  if (Classes::Util::Collision::hasCollided(tile_, left_)) panel = left_;
  else if (Classes::Util::Collision::hasCollided(tile_, right_)) panel = right_;
  if (!panel) {
    tile_->rollBack();
    return;
  }
  // A miss and a wrong panel both leave pos_ and onReleased as they are, so the same tile can be
  // tried again.
  if (panel->category != tile_->category) {
    panel->no();
    tile_->rollBack();
    common::playSoundKey("no");
    return;
  }
  // From here a later release of the accepted tile no longer leads to dropped(), so one item
  // cannot advance pos_ twice.
  tile_->onReleased = nullptr;
  tile_->scaleDown();
  panel->blink(500);
  panel->addObject(tile_->id, tile_->category);
  // pos_ moves on before the wait, so position() already counts this item during the 2000 ms.
  ++pos_;
  std::weak_ptr<Sorting> weak = std::static_pointer_cast<Sorting>(shared_from_this());
  auto next = [weak] {
    if (auto self = weak.lock()) self->nextTile();
  };
  if (wait_) wait_(kRightBlockMs, next);
}

}  // namespace Classes::Games::Sorting
