/*
 * Runs a pair-matching game on a grid of lidded boxes. construct deals a shuffled deck and gives
 * each box a touch listener; a tap passes through live and tapped, and the second open box leads
 * to judge. first_ and second_ hold the open pair, while slots_ and each box's cIndex record who
 * stands where and must change together. Delayed steps go through Overlay::overlayAndWait and look
 * the board up again with live, so they do nothing once clean has run or the board is gone.
 */
#include "Classes/Memory/Memory.h"

#include <algorithm>

#include "Assets/sheet_descriptor.h"
#include "Classes/Util/Overlay.h"
#include "common/comp_lib_emitter.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/files/data_utils.h"
#include "engine/sheet/sheet_image.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace Classes::Memory {

namespace {

constexpr float kPictureScale = 0.8f;

// The lid lifted aside: where it goes and how its corners (top-left, bottom-left, bottom-right,
// top-right) are displaced.
constexpr float kLidX = 100, kLidY = 15, kLidScaleX = 0.4f, kLidScaleY = 0.8f, kLidTurn = -10;
constexpr float x1 = -10, y1 = -10, x2 = -10, y2 = 10, x3 = -10, y3 = -10, x4 = -10, y4 = 10;

engine::ImagePtr topLeftPicture(const char* path) {
  auto image = engine::Image::create(path, kBoxW, kBoxH);
  if (image) image->setAnchor(0, 0);
  return image;
}

// The spoken name of a vehicle, by lang_dir: the shipped folder or the downloaded pack.
std::string spokenName(const std::string& id) {
  const auto& g = G();
  if (g.lang_dir == engine::Area::Resources) return "Assets/Cars/sounds/Speech/" + g.language + "/" + id + ".mp3";
  return g.lang_path + "/" + id + ".mp3";
}

void say(const std::string& id) {
  auto& sounds = G().sound_controls;
  if (!sounds) return;
  // The file differs from item to item, so it is prepared under the same key before each play.
  sounds->prepare_effect({{"item_name", spokenName(id)}});
  sounds->play_effect_single("item_name");
}

}  // namespace

void Box::open() {
  if (lid_) {
    auto& tweens = engine::transition();
    // The lid may still be closing from the last turn; without this the old and new tweens would
    // drive the same properties.
    tweens.cancelAllOf(lid_);
    tweens.to(lid_,
              {{"x", kLidX}, {"y", kLidY}, {"xScale", kLidScaleX}, {"yScale", kLidScaleY}, {"rotation", kLidTurn},
               {"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}, {"x3", x3}, {"y3", y3}, {"x4", x4}, {"y4", y4}},
              {.time = kBoxMs, .easing = "outExpo"});
    // Fading has its own tween because its easing is the reverse: the lid moves fast at first but
    // stays visible until near the end.
    tweens.to(lid_, {{"alpha", 0}}, {.time = kBoxMs, .easing = "inExpo"});
  }
  // The lid swings outside its own box, so the box is raised above its neighbours in the grid.
  toFront();
}

void Box::close() {
  if (!lid_) return;
  auto& tweens = engine::transition();
  tweens.cancelAllOf(lid_);
  tweens.to(lid_,
            {{"x", 0}, {"y", 0}, {"xScale", 1}, {"yScale", 1}, {"rotation", 0}, {"x1", 0}, {"y1", 0}, {"x2", 0},
             {"y2", 0}, {"x3", 0}, {"y3", 0}, {"x4", 0}, {"y4", 0}},
            {.time = kBoxMs, .easing = "outExpo"});
  tweens.to(lid_, {{"alpha", 1}}, {.time = kLidBackMs});
}

// Insertion order is drawing order: bottom, picture, then the lid that hides them. A picture that
// cannot be created is left out, and open and close cope with a missing lid.
BoxPtr constructBox(const std::string& picture) {
  auto box = std::make_shared<Box>();
  box->bottom_ = topLeftPicture(kBottom);
  if (box->bottom_) box->insert(box->bottom_);
  const auto sheet = Assets::loadSheet("Assets." + G().current_teheme + ".Puzzles.MainMenu.mainmenu");
  if (auto thumb = sheet ? engine::SheetImage::create(sheet, picture) : nullptr) {
    thumb->setAnchor(0, 0);
    thumb->setScale(kPictureScale, kPictureScale);
    // The anchor is the top-left corner, so the scaled size is what gets centred: a picture 100
    // wide covers 80 and starts at kBoxW / 2 − 40.
    thumb->setPosition((kBoxW - kPictureScale * thumb->width()) / 2, (kBoxH - kPictureScale * thumb->height()) / 2);
    box->picture_ = box->insert(thumb);
  }
  box->lid_ = topLeftPicture(kLid);
  if (box->lid_) box->insert(box->lid_);
  return box;
}

// The first shuffle decides which pictures take part, the second where their pairs lie. An odd
// count is rounded down to whole pairs: 7 boxes give 3 pictures and a deck of 6. Too few puzzles
// give a shorter deck, and a theme without any gives an empty one.
std::vector<std::string> deal(int boxes) {
  auto& rng = engine::Runtime::current()->random();
  std::vector<std::string> ids;
  const auto& puzzles = G().themeConf.is_object() ? G().themeConf.value("puzzles", engine::Record::array())
                                                  : engine::Record::array();
  if (puzzles.is_array())
    for (const auto& id : puzzles)
      if (id.is_string()) ids.push_back(id.get<std::string>());
  engine::shuffleList(ids, rng);
  ids = engine::cropList(ids, static_cast<size_t>(std::max(boxes, 0) / 2));
  std::vector<std::string> deck = ids;
  deck.insert(deck.end(), ids.begin(), ids.end());
  engine::shuffleList(deck, rng);
  return deck;
}

// The returned pointer does not own the board, since the lock ends here; use it at once and do not
// store it.
Board* Board::live(const Weak& weak) {
  auto board = weak.lock();
  return board && !board->cleaned_ && !board->isRemoved() ? board.get() : nullptr;
}

bool Board::answers(const Box& box) const {
  return !cleaned_ && box.isVisible() && !box.matched;
}

void Board::clean() {
  cleaned_ = true;
  // listeners_ runs parallel to boxes_, which stays in creation order, and not to slots_, which
  // swap rearranges. A second call finds listeners_ empty and removes nothing.
  for (size_t i = 0; i < boxes_.size() && i < listeners_.size(); ++i) boxes_[i]->removeTouchListener(listeners_[i]);
  listeners_.clear();
}

BoardPtr construct(int columns, int rows, bool remove, int limit) {
  auto board = std::make_shared<Board>();
  board->columns_ = columns;
  board->rows_ = rows;
  board->remove_ = remove;
  const int total = columns * rows;
  // A limit outside 1 to total − 1 is stored as 0, which matched_ cannot equal in judge because it
  // is at least 2 there. With 4 × 2 boxes and a limit of 6, one pair is hidden below and the game
  // ends at the sixth matched box.
  board->limit_ = limit > 0 && limit < total ? limit : 0;
  board->grid_ = board->insert(engine::Group::create());
  board->deck_ = deal(total);

  Board::Weak weak = board;
  for (int row = 1, n = 0; row <= rows; ++row)
    for (int column = 1; column <= columns && n < static_cast<int>(board->deck_.size()); ++column, ++n) {
      auto box = constructBox(board->deck_[static_cast<size_t>(n)]);
      const engine::Point at{kPitchX * static_cast<float>(column - 1), kPitchY * static_cast<float>(row - 1)};
      box->setPosition(at.x, at.y);
      // Places count from 1, so a box's entry in slots_ and positions_ is at cIndex − 1.
      box->cIndex = n + 1;
      box->data = board->deck_[static_cast<size_t>(n)];
      board->grid_->insert(box);
      board->boxes_.push_back(box);
      board->slots_.push_back(box);
      board->positions_.push_back(at);
      std::weak_ptr<Box> weakBox = box;
      // The box holds this listener, so capturing the box or the board strongly would form an
      // ownership cycle.
      board->listeners_.push_back(box->addTouchListener([weak, weakBox](const engine::TouchEvent& e) {
        if (e.phase != "ended") return true;
        auto* self = Board::live(weak);
        if (auto b = weakBox.lock(); self && b) self->tapped(b);
        return true;
      }));
    }

  if (board->limit_ > 0 && !board->boxes_.empty()) {
    auto& rng = engine::Runtime::current()->random();
    const auto& pick = board->boxes_[static_cast<size_t>(rng.range(0, static_cast<int>(board->boxes_.size()) - 1))];
    // Compared by picture, so both boxes of the drawn pair vanish. They keep their places in
    // slots_, and swap can still move them.
    const std::string hidden = pick->data;
    for (const auto& box : board->boxes_)
      if (box->data == hidden) box->setVisible(false);
  }
  return board;
}

void Board::tapped(const BoxPtr& box) {
  // Without the test against first_, a second tap on the open box would compare it with itself and
  // count as a match.
  if (!answers(*box) || box == first_) return;
  box->open();
  common::playSoundKey("coverbox-open");
  if (!first_) {
    first_ = box;
    return;
  }
  second_ = box;
  judge();
}

// Expects first_ and second_ both set. A mismatch keeps them until the wait ends, because the
// callback needs them to close the lids.
void Board::judge() {
  Weak weak = std::static_pointer_cast<Board>(shared_from_this());
  namespace Overlay = Classes::Util::Overlay;
  if (first_->data != second_->data) {
    Overlay::overlayAndWait(kMismatchMs, [weak] {
      auto* self = live(weak);
      if (!self) return;
      if (self->second_) self->second_->close();
      if (self->first_) self->first_->close();
      self->first_.reset();
      self->second_.reset();
    });
    return;
  }

  // This strong reference keeps the board alive while listeners of kGameFinished run, whatever
  // they release.
  auto self = std::static_pointer_cast<Board>(shared_from_this());
  for (const auto& box : {first_, second_}) {
    common::comp_lib_emitter::starBurst(self, box->x() + kBoxW / 2, box->y() + kBoxH / 2);
    box->matched = true;
  }
  say(first_->data);
  matched_ += 2;
  const int total = columns_ * rows_;
  if (matched_ == total || matched_ == limit_) dispatchEvent({{"name", kGameFinished}});
  if (!live(weak)) return;  // a listener may have cleaned the board

  if (remove_) {
    for (const auto& box : {first_, second_}) {
      // The place is emptied before the fade starts, so the later swap no longer counts this box
      // as present.
      if (box->cIndex >= 1 && box->cIndex <= static_cast<int>(slots_.size())) slots_[static_cast<size_t>(box->cIndex - 1)] = nullptr;
      engine::transition().to(box, {{"alpha", 0}}, {.time = kFadeMs, .delay = kFadeDelayMs});
    }
    first_.reset();
    second_.reset();
    Overlay::overlayAndWait(kRemoveMs, [weak] {
      if (auto* b = live(weak)) b->swap();
    });
    return;
  }
  first_.reset();
  second_.reset();
  Overlay::overlayAndWait(kMatchMs);
}

// Exchanges two pairs of the remaining boxes, picked at random. If the shuffled places begin 7, 2,
// 5, 1, the boxes at 7 and 2 trade places, and so do those at 5 and 1. With fewer than four boxes
// left nothing moves.
void Board::swap() {
  std::vector<int> held;
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i]) held.push_back(static_cast<int>(i) + 1);
  engine::shuffleList(held, engine::Runtime::current()->random());
  if (held.size() < 4) return;
  auto& tweens = engine::transition();
  for (size_t p = 0; p + 1 < 4; p += 2) {
    // Copies, not references: the loop below overwrites both slots and still needs both boxes.
    const auto a = slots_[static_cast<size_t>(held[p] - 1)], b = slots_[static_cast<size_t>(held[p + 1] - 1)];
    std::swap(a->cIndex, b->cIndex);
    for (const auto& box : {a, b}) {
      // slots_ and cIndex hold the new order at once, while the boxes are still gliding there;
      // positions_ itself never changes here.
      slots_[static_cast<size_t>(box->cIndex - 1)] = box;
      const auto& to = positions_[static_cast<size_t>(box->cIndex - 1)];
      tweens.to(box, {{"x", to.x}, {"y", to.y}}, {.time = kSwapMs, .delay = kSwapDelayMs, .easing = "outExpo"});
    }
  }
}

}  // namespace Classes::Memory
