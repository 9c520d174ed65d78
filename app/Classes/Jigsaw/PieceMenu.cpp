/*
 * Lays the pieces out in a column, scrolls it by touch and closes the gap when a piece leaves. The
 * list decides the extent, while the content group decides what is drawn, so a piece can be out of
 * one and still in the other. Touches and removals move the content directly or through one
 * tracked tween; the per-frame step places the handle or centres the content, and waits while that
 * tween runs.
 */
#include "Classes/Jigsaw/PieceMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace Classes::Jigsaw {

namespace {

constexpr const char* kBackdrop = "Assets/Interface/scroll-base.png";
constexpr const char* kTrack = "Assets/Interface/slider-bg.png";
constexpr const char* kHandle = "Assets/Interface/scroll-handle.png";
constexpr const char* kShadow = "Assets/Interface/jigsaw-shadow.png";

// Passes null through, so callers can load, place and test an image in one condition.
engine::ImagePtr topLeft(engine::ImagePtr img, float x, float y) {
  if (img) {
    img->setAnchor(0, 0);
    img->setPosition(x, y);
  }
  return img;
}

}  // namespace

std::shared_ptr<PieceMenu> PieceMenu::construct(const std::vector<PiecePtr>& pieces, float lscalex) {
  auto* rt = engine::Runtime::current();
  auto tray = std::make_shared<PieceMenu>();
  const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
  tray->h_ = H;
  tray->setPosition(W - kWidth, 0);

  tray->touchArea_ = tray->insert(engine::Rect::create(kWidth, H + 100));
  tray->touchArea_->setAnchor(0, 0);
  tray->touchArea_->setPosition(0, -30);
  tray->touchArea_->setVisible(false);
  // The rectangle is invisible, so it has to be made hit-testable explicitly to receive the scroll
  // touches.
  tray->touchArea_->setHitTestable(true);
  if (auto backdrop = topLeft(engine::Image::create(kBackdrop, kWidth, H), 0, 0)) tray->backdrop_ = tray->insert(backdrop);
  tray->content_ = tray->insert(engine::Group::create());
  if (auto track = topLeft(engine::Image::create(kTrack, 8, H - 15), kTrackX, kTrackY)) tray->track_ = tray->insert(track);
  if (auto handle = topLeft(engine::Image::create(kHandle, kHandleW, kHandleH), kTrackX, 0))
    tray->handle_ = tray->insert(handle);

  // The first piece sets the slot for the whole list, so the pieces need equal canvas heights to
  // be spaced evenly. A height of 200 at lscalex 0.5 gives slots at 0, 100, 200.
  tray->slot_ = pieces.empty() ? 0 : pieces.front()->canvasHeight() * lscalex;
  int index = 1;
  for (const auto& piece : pieces) {
    piece->index = index;
    piece->oldx = kSlotX;
    piece->oldy = tray->slot_ * static_cast<float>(index - 1);
    piece->setPosition(piece->oldx, piece->oldy);
    tray->content_->insert(piece);
    piece->shadow = topLeft(engine::Image::create(kShadow, kShadowSize, kShadowSize), 0, piece->oldy);
    if (piece->shadow) {
      piece->shadow->setBlendMode(engine::BlendMode::Multiply);
      tray->content_->insert(0, piece->shadow);
    }
    tray->list_.push_back(piece);
    ++index;
  }

  // The callbacks hold the tray weakly: a strong pointer in a listener owned by its own child
  // would keep the tray alive for good.
  std::weak_ptr<PieceMenu> weak = tray;
  tray->touchArea_->addTouchListener([weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    return self ? self->scrollTouch(e) : true;
  });
  tray->frameHook_ = rt->addEnterFrameListener([weak](double) {
    if (auto self = weak.lock()) self->step();
  });
  // Runs once now so that the handle or the centring is right before the first frame.
  tray->step();
  return tray;
}

// Covers a tray destroyed without being removed; after onRemoved the hook is 0 and nothing is left
// to do.
PieceMenu::~PieceMenu() {
  if (frameHook_)
    if (auto* rt = engine::Runtime::current()) rt->removeFrameHook(frameHook_);
}

void PieceMenu::onRemoved() {
  if (frameHook_)
    if (auto* rt = engine::Runtime::current()) rt->removeFrameHook(frameHook_);
  frameHook_ = 0;
}

// Needs extent >= h_, since std::clamp is undefined when its low bound exceeds the high one; both
// callers check this first. With H 768 and extent 1000, y stays within -232 to 0.
float PieceMenu::clampScroll(float y, float extent) const { return std::clamp(y, -(extent - h_), 0.0f); }

void PieceMenu::moveContent(float y, double ms) {
  auto& tweens = engine::transition();
  // Drops the previous move, so two tweens never pull the content to different places.
  tweens.cancel(contentTween_);
  contentTween_ = tweens.to(content_, {{"y", y}}, {.time = ms, .easing = "outExpo"});
}

void PieceMenu::step() {
  if (!content_ || engine::transition().isActive(contentTween_)) return;
  const float C = extent();
  if (C > h_ && !barsHidden_) {
    // With H 768, C 1000 and y -116, the handle sits at 116 / 232 × 719 = 359.5. At full scroll it
    // reaches 719, and its 42 units end 7 above the bottom.
    if (handle_) handle_->setY(std::max(8.0f, -content_->y() / (C - h_) * (h_ - kHandleH - 7)));
    return;
  }
  if (C > h_) return;
  barsHidden_ = true;
  if (track_) track_->setVisible(false);
  if (handle_) handle_->setVisible(false);
  content_->setY((h_ - C) / 2);
}

bool PieceMenu::scrollTouch(const engine::TouchEvent& e) {
  const float C = extent();
  if (C <= h_) return true;
  auto& input = engine::Runtime::current()->service<engine::Input>();
  if (e.phase == "began") {
    // A finger put down stops a flick still running, and the drag starts from where the content
    // was caught.
    engine::transition().cancelAllOf(content_);
    touchY_ = e.y;
    contentY_ = content_->y();
    touchTime_ = e.time;
    input.setFocus(touchArea_, e.id);
  } else if (e.phase == "moved") {
    content_->setY(clampScroll(contentY_ - (touchY_ - e.y), C));
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    // The drag has already moved the content by the finger's distance, and the flick adds to that:
    // 50 units up within 200 ms gives 50 from the drag, then 150 more.
    if (e.time - touchTime_ < kFlickMs) {
      const float d = std::abs(e.y - touchY_);
      const float target = e.y < touchY_ ? content_->y() - kFlickFactor * d : content_->y() + kFlickFactor * d;
      moveContent(clampScroll(target, C), kFlickTweenMs);
    }
  }
  return true;
}

// Changes the parent and nothing else: the list, the piece's index and its position are left
// alone.
void PieceMenu::putBack(const PiecePtr& piece) {
  if (piece && content_) content_->insert(piece);
}

// Edits the list without detaching the piece from its group. An index outside 1 to the list's size
// is ignored.
void PieceMenu::remove_piece(int index) {
  if (index < 1 || index > static_cast<int>(list_.size())) return;
  const float C = extent();
  float E = C;
  if (index < static_cast<int>(list_.size())) {
    // The 1-based index is also the 0-based place of the next piece. Removing 2 of 4 copies
    // entries 2 and 3 into 1 and 2, and pop_back then drops the duplicate at the end.
    for (size_t i = static_cast<size_t>(index); i < list_.size(); ++i) {
      auto& piece = list_[i];
      list_[i - 1] = piece;
      piece->index -= 1;
      piece->oldy = slot_ * static_cast<float>(piece->index - 1);
      auto& tweens = engine::transition();
      tweens.to(piece, {{"y", piece->oldy}}, {.time = kReflowMs, .easing = "outExpo"});
      if (piece->shadow) tweens.to(piece->shadow, {{"y", piece->oldy}}, {.time = kReflowMs, .easing = "outExpo"});
    }
    E = C - slot_;
  }
  if (C > h_) {
    // A list that no longer fills the tray is centred; otherwise the scroll stays in range.
    const float y = E < h_ ? (h_ - E) / 2 : clampScroll(content_->y(), E);
    // With H 768 and six slots of 130, removing the first leaves 650, so the content glides to y
    // 59, the same value step computes once the tween is over.
    moveContent(y, kReflowMs);
  }
  list_.pop_back();
}

void PieceMenu::clean() {
  onRemoved();
  // A piece that has moved to another group, such as one already placed, is left there.
  for (const auto& piece : list_)
    if (piece->parent() == content_) piece->removeSelf();
  list_.clear();
}

}  // namespace Classes::Jigsaw
