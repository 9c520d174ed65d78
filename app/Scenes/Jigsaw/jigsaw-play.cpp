// The play of the jigsaw scene: taking a piece from the tray, dragging, placing or sending it
// back, the blinking hint and the back button.
#include <cmath>

#include "Classes/Util/Director.h"
#include "Scenes/Jigsaw/jigsaw.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace Scenes::Jigsaw::jigsaw {

namespace J = Classes::Jigsaw;

namespace {

engine::Input& input() { return engine::Runtime::current()->service<engine::Input>(); }

// Shows the hint from alpha 0, up to 0.5 and down to 0 in 1000 ms each, again and again until
// its tweens are cancelled.
void blink(const engine::ImagePtr& hint) {
  hint->setVisible(true);
  hint->setAlpha(0);
  std::weak_ptr<engine::Image> weak = hint;
  auto& tweens = engine::transition();
  tweens.to(hint, {{"alpha", 0.5f}}, {.time = kHintBlinkMs, .onComplete = [weak] {
                                         auto h = weak.lock();
                                         if (!h) return;
                                         engine::transition().to(h, {{"alpha", 0}},
                                                                 {.time = kHintBlinkMs, .onComplete = [weak] {
                                                                    if (auto again = weak.lock()) blink(again);
                                                                  }});
                                       }});
}

// Null is allowed, as blinking_ is empty while nothing blinks. The tweens go first: one left
// running would end in another blink, which makes the picture visible again.
void hideHint(const engine::ImagePtr& hint) {
  if (!hint) return;
  engine::transition().cancelAllOf(hint);
  hint->setVisible(false);
}

}  // namespace

// The listener holds the scene and the piece weakly, and takes the touch without acting on it when
// either is gone. Its id is kept in touch, so that place_piece and hide can remove it.
void JigsawScene::makeDraggable(const J::PiecePtr& piece) {
  std::weak_ptr<J::Piece> weakPiece = piece;
  Weak weak = weak_from_this();
  piece->touch = piece->addTouchListener([weak, weakPiece](const engine::TouchEvent& e) {
    auto* self = live(weak);
    auto p = weakPiece.lock();
    return self && p ? self->pieceTouch(p, e) : true;
  });
}

// Measures from the piece's position to its home, both in piecesLayer_, so it only fits a piece
// already moved there. The axes are tested apart: 24 off on both passes, 25 off on one does not.
bool JigsawScene::nearHome(const J::Piece& piece) const {
  return std::abs(piece.x() - piece.end_x) < kTolerance && std::abs(piece.y() - piece.end_y) < kTolerance;
}

bool JigsawScene::pieceTouch(const J::PiecePtr& piece, const engine::TouchEvent& e) {
  if (e.phase == "began") {
    // Stops the flight home that dropMissed may have started, which would go on pulling the piece
    // to its slot and shrinking it.
    engine::transition().cancelAllOf(piece);
    // The place is read while the piece still has its old parent and scale, before the lines below
    // change both. Growing to full size about the centre moves the corner by half the growth: 100
    // wide at lscalex 0.6, it goes 20 units left.
    const engine::Point at = piecesLayer_->contentToLocal(piece->localToContent({0, 0}));
    const float shrink = 1 - layout_.lscalex;
    piece->markX = at.x - piece->canvasWidth() / 2 * shrink;
    piece->markY = at.y - piece->canvasHeight() / 2 * shrink;
    piece->hasBegan = 1;
    piece->setScale(1, 1);
    piece->setPosition(piece->markX, piece->markY);
    schedule_hint(piece);
    piecesLayer_->insert(piece);
    piecesLayer_->toFront();
    input().setFocus(piece, e.id);
    return true;
  }
  // Moves and lifts count only between a began and the placing or dropping, which both set
  // hasBegan to 0.
  if (piece->hasBegan != 1) return true;
  if (e.phase == "moved") {
    piece->setPosition(e.x - e.xStart + piece->markX, e.y - e.yStart + piece->markY);
    if (piece->shadow) piece->shadow->setVisible(false);
    if (G().config.autosnap && nearHome(*piece)) place_piece(piece);
    return true;
  }
  // With autosnap on a lift never places: a piece near home was placed by the move that brought it
  // there, and one that did not move goes back to its slot.
  if (e.phase == "ended" || e.phase == "cancelled") {
    if (!G().config.autosnap && nearHome(*piece)) place_piece(piece);
    else dropMissed(piece, e.id);
  }
  return true;
}

void JigsawScene::dropMissed(const J::PiecePtr& piece, int touchId) {
  input().setFocus(nullptr, touchId);
  piece->hasBegan = 0;
  tray_->toFront();
  common::playSoundKey("piece_missplace");
  // Into the tray at the same place on the screen, then home to its slot.
  const engine::Point at = tray_->content()->contentToLocal(piece->localToContent({0, 0}));
  // putBack changes the parent, so the place is worked out before it and set after it.
  tray_->putBack(piece);
  piece->setPosition(at.x, at.y);
  std::weak_ptr<J::Piece> weak = piece;
  engine::transition().to(piece,
                          {{"x", piece->oldx}, {"y", piece->oldy}, {"xScale", layout_.lscalex},
                           {"yScale", layout_.lscalex}},
                          {.time = kReturnMs, .easing = "outQuint", .onComplete = [weak] {
                             if (auto p = weak.lock(); p && p->shadow) p->shadow->setVisible(true);
                           }});
  cancel_hint();
}

void JigsawScene::place_piece(const J::PiecePtr& piece) {
  common::playSoundKey("piece_place");
  cancel_hint();
  engine::transition().cancelAllOf(piece);
  piece->setPosition(piece->end_x, piece->end_y);
  piece->setScale(1, 1);
  piece->setRotation(0);
  piece->hasBegan = 0;
  if (piece->touch) piece->removeTouchListener(piece->touch);
  piece->touch = 0;
  // No touch id is passed in, so each active finger is looked at and freed if it holds this piece.
  for (int id : input().activeTouches())
    if (input().focus(id) == piece) input().setFocus(nullptr, id);
  const float hw = piece->canvasWidth() / 2, hh = piece->canvasHeight() / 2;
  burst_stars(piece->end_x + hw, piece->end_y + hh, hw, hh);
  tray_->remove_piece(piece->index);
  // Counts down from columns times rows: of 6 pieces the first five bring it to 1, and the sixth
  // sets 0 and starts the celebration.
  if (remaining_ <= 1) {
    remaining_ = 0;
    start_celebration();
  } else {
    --remaining_;
  }
}

void JigsawScene::schedule_hint(const J::PiecePtr& piece) {
  if (!G().config.hint) return;
  auto& timers = engine::timer();
  // One timer and one blinking hint serve all pieces, so a new press ends the wait and the blink
  // of the piece before. Moves do not restart the wait.
  timers.cancel(hintTimer_);
  hideHint(blinking_.lock());
  blinking_.reset();
  Weak weak = weak_from_this();
  std::weak_ptr<J::Piece> weakPiece = piece;
  hintTimer_ = timers.performWithDelay(kHintMs, [weak, weakPiece] {
    auto* self = live(weak);
    auto p = weakPiece.lock();
    if (!self || !p || !p->hint) return;
    self->blinking_ = p->hint;
    blink(p->hint);
  });
}

void JigsawScene::cancel_hint() {
  if (!G().config.hint) return;
  engine::timer().cancel(hintTimer_);
  hideHint(blinking_.lock());
  blinking_.reset();
}

void JigsawScene::goBackButton() {
  auto& director = G().Director;
  if (!director) return;
  // The interstitial's return must not lead to the menu a second time.
  if (Classes::Util::Director::interstitialDue()) ignoreNextResume_ = true;
  director->routeBack(kMenu, {{"selected_object_index", index_}});
}

}  // namespace Scenes::Jigsaw::jigsaw
