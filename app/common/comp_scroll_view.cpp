#include "common/comp_scroll_view.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace common {

std::shared_ptr<ScrollView> ScrollView::construct(float width, float height, float scrollHeight) {
  auto view = std::make_shared<ScrollView>();
  view->width_ = width;
  view->height_ = height;
  view->scrollHeight_ = scrollHeight;
  // No background of its own: a transparent area that still takes the touches between rows.
  view->backdrop_ = view->insert(engine::Rect::create(width, height));
  view->backdrop_->setAnchor(0, 0);
  view->backdrop_->setAlpha(0);
  view->backdrop_->setHitTestable(true);
  view->content_ = view->insert(engine::Group::create());
  std::weak_ptr<ScrollView> weak = view;
  view->backdrop_->addTouchListener([weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    return self && !self->isRemoved() && self->drag(e);
  });
  return view;
}

float ScrollView::minOffset() const { return std::min(0.f, height_ - scrollHeight_); }

void ScrollView::scrollToPosition(float y) { content_->setY(std::clamp(y, minOffset(), 0.f)); }

void ScrollView::takeFocus(const engine::TouchEvent& e) {
  engine::TouchEvent began = e;
  began.phase = "began";
  drag(began);
  drag(e);  // this movement already scrolls
}

bool ScrollView::drag(const engine::TouchEvent& e) {
  if (e.phase == "began") {
    touch_ = e.id;
    // Measured from where the touch began, so the list catches up with the finger at once.
    startY_ = e.yStart;
    startOffset_ = offset();
    if (auto* rt = engine::Runtime::current()) rt->service<engine::Input>().setFocus(backdrop_, e.id);
    return true;
  }
  if (!touch_ || *touch_ != e.id) return true;
  scrollToPosition(startOffset_ + (e.y - startY_));
  if (e.phase == "ended" || e.phase == "cancelled") touch_.reset();
  return true;
}

}  // namespace common
