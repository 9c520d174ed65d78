#pragma once
// Classes.Jigsaw.PieceMenu: the scrolling piece tray at the right edge of the screen, a group
// 148 units wide and as high as the visible area (H), its left edge at visible width − 148.
//
// Layers, bottom to top (tray units, top-left corners): a hidden touch area of
// 148 × (H + 100) at (0, −30) that takes the touches falling between pieces; the backdrop
// "Assets/Interface/scroll-base.png" stretched to 148 × H; `content`, the scrolled group of the
// pieces and their shadows; the scroll track "Assets/Interface/slider-bg.png" 8 × (H − 15) at
// (96.5, 8) and the handle "Assets/Interface/scroll-handle.png" 7 × 42 at (96.5, 0).
//
// The list: the pieces in tray order, piece i (from 1) in its slot x 15, y = slot × (i − 1),
// slot being the pieces' unscaled height × lscalex, with its shadow
// "Assets/Interface/jigsaw-shadow.png" (110 × 110, multiply) at (0, slot y) behind every piece.
// The list's extent C is its count × slot: what the scroll and the handle measure. (The group's
// own bounds would also count the shadows of pieces already taken out, which stay behind.)
//
// Per frame: with C > H the handle follows the scroll (y = max(8, s / (C − H) × (H − 49)), s how
// far content is scrolled up); otherwise track and handle are hidden for good and content is
// centred at (H − C) / 2. Content is left alone while a tween moves it.
//
// A touch on the touch area is always taken; while C > H it drags content 1:1 within
// [−(C − H), 0], and a touch that ends within 200 ms of its start flicks on by 3 × its distance
// in the finger's direction (clamped), in 750 ms out-expo.
#include <memory>
#include <vector>

#include "Classes/Jigsaw/Piece.h"
#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/tween/tween.h"

namespace Classes::Jigsaw {

class PieceMenu : public engine::Group {
 public:
  static constexpr float kWidth = 148, kSlotX = 15, kShadowSize = 110;
  static constexpr float kTrackX = 96.5f, kTrackY = 8, kHandleW = 7, kHandleH = 42;
  static constexpr double kFlickMs = 200, kFlickTweenMs = 750, kReflowMs = 500;
  static constexpr float kFlickFactor = 3;

  static std::shared_ptr<PieceMenu> construct(const std::vector<PiecePtr>& pieces, float lscalex);

  // Puts the piece back into content, above the other pieces.
  void putBack(const PiecePtr& piece);
  // Takes the piece at that index (from 1) out of the list; the later ones move up a slot.
  void remove_piece(int index);
  // Stops the per-frame step, takes out the pieces the tray still holds, empties the list.
  void clean();

  const engine::GroupPtr& content() const { return content_; }
  const std::vector<PiecePtr>& list() const { return list_; }
  float slot() const { return slot_; }
  float extent() const { return slot_ * static_cast<float>(list_.size()); }
  const engine::RectPtr& touchArea() const { return touchArea_; }
  const engine::ImagePtr& track() const { return track_; }
  const engine::ImagePtr& handle() const { return handle_; }

  PieceMenu() = default;
  ~PieceMenu() override;

 protected:
  void onRemoved() override;

 private:
  void step();
  bool scrollTouch(const engine::TouchEvent& e);
  float clampScroll(float y, float extent) const;
  void moveContent(float y, double ms);

  float h_ = 0, slot_ = 0;
  engine::RectPtr touchArea_;
  engine::ImagePtr backdrop_, track_, handle_;
  engine::GroupPtr content_;
  std::vector<PiecePtr> list_;
  engine::TweenHandle contentTween_;
  bool barsHidden_ = false;
  uint64_t frameHook_ = 0;
  // The scroll in progress.
  float touchY_ = 0, contentY_ = 0;
  double touchTime_ = 0;
};

using PieceMenuPtr = std::shared_ptr<PieceMenu>;

}  // namespace Classes::Jigsaw
