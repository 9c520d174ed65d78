/*
 * Lays pages side by side on one layer and moves them between three resting places as the user
 * drags, presses a button or an owner jumps to a page. create() builds the layers and hooks up the
 * listeners; onAreaTouch() turns a touch into slide shifts, and endDrag() chooses between next(),
 * prev() and settle(). Those start their tweens through glide(), which records a slide's latest
 * handle and target so that placeNeighbours() can leave a running glide alone. current_ counts
 * from 1 while slides_, glides_ and dots_ are indexed from 0, and slides_ and glides_ must keep
 * the same length.
 */
#include "common/comp_slideView_info.h"

#include <algorithm>
#include <cmath>

#include "common/comp_sound-control.h"
#include "common/comp_tint_button.h"
#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "engine/input/input.h"
#include "globals.h"

namespace common::comp_slideView_info {

namespace {

void playSwipe() { playSoundKey("swipe"); }

bool ends(const engine::TouchEvent& e) { return e.phase == "ended" || e.phase == "cancelled"; }

// Whether object lies inside group (strictly below it).
bool within(const engine::DisplayObject& object, const engine::Group* group) {
  for (auto p = object.parent(); p; p = p->parent())
    if (p.get() == group) return true;
  return false;
}

}  // namespace

// --- building ---

std::shared_ptr<SlideView> SlideView::create(std::vector<engine::DisplayObjectPtr> slides, Options options,
                                             std::optional<std::string> background, float top, float bottom) {
  auto view = std::make_shared<SlideView>();
  engine::Runtime* rt = engine::Runtime::current();
  if (rt) {
    view->W_ = rt->content().visibleWidth();
    view->H_ = rt->content().visibleHeight();
  }
  view->options_ = options;
  // Null entries go first, so page numbers count only real slides and the code below can use the
  // pointers unchecked.
  std::erase(slides, nullptr);
  view->slides_ = std::move(slides);
  view->glides_.resize(view->slides_.size());
  if (!view->slides_.empty()) {
    const auto& first = view->slides_.front();
    // The first slide's width stands for all of them in the resting places; abs() keeps it
    // positive when a negative xScale mirrors the slide. With W_ = 320 and w_ = 320 a slide rests
    // at 0 centred, -340 waiting left and 340 waiting right.
    view->w_ = first->width() * std::abs(first->xScale());
  }

  // 1. The touch area: the background picture at its own size, or a faint rectangle.
  if (background) {
    if (auto img = engine::Image::create(*background)) {
      img->setAnchor(0, 0);
      view->area_ = img;
    }
  }
  // Also reached when a background was named but gave no image, so the view still gets a touch
  // area.
  if (!view->area_) {
    // Margins that add up to more than the screen height would make this negative, so it stops at
    // 0.
    auto rect = engine::Rect::create(view->W_, std::max(0.f, view->H_ - top - bottom));
    rect->setAnchor(0, 0);
    rect->setFillColor(0, 0, 0, 1);
    rect->setAlpha(0.01f);
    view->area_ = rect;
  }
  view->insert(view->area_);
  view->areaW_ = view->area_->width();
  view->areaH_ = view->area_->height();
  // The view owns the area and the area keeps this listener, so a strong pointer here would be a
  // cycle that keeps both alive.
  std::weak_ptr<SlideView> weak = view;
  view->areaListener_ = view->area_->addTouchListener([weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    return self && !self->isRemoved() ? self->onAreaTouch(e) : true;
  });

  // 2. The slides: the first centred, the others waiting right.
  view->slideLayer_ = view->insert(engine::Group::create());
  for (size_t i = 0; i < view->slides_.size(); ++i) {
    const auto& s = view->slides_[i];
    // The resting places are left edges, so x must mean the left edge of the slide.
    s->setAnchor(0, 0);
    view->slideLayer_->insert(s);
    s->setX(i == 0 ? view->centredX() : view->waitingRightX());
  }

  // 3. The row of dots, with the buttons around them.
  if (options.showpage) {
    view->row_ = view->insert(engine::Group::create());
    if (options.shownav) {
      view->prev_ = view->makeButton(kPrevPicture, false);
      view->prev_->setPosition(-kButtonSize / 2, -kButtonSize / 2);
      view->prev_->setVisible(false);
    }
    const int n = view->slideCount();
    for (int i = 1; i <= n; ++i) {
      Dot dot;
      dot.inactive = engine::Image::create(kDotInactive, kDotSize, kDotSize);
      dot.active = engine::Image::create(kDotActive, kDotSize, kDotSize);
      // Both pictures of a dot stand on the same spot, and only their alpha decides which one
      // shows. A picture that did not load is skipped here and wherever dots_ is read.
      for (const auto& img : {dot.inactive, dot.active}) {
        if (!img) continue;
        img->setAnchor(0.5f, 0.5f);
        img->setPosition(20 + 16 * static_cast<float>(i), 0);
        view->row_->insert(img);
      }
      view->dots_.push_back(dot);
    }
    if (options.shownav) {
      view->next_ = view->makeButton(kNextPicture, true);
      // With n = 3 the dots stand at 36, 52 and 68, and this button is placed at 48 + 52 - 12.375
      // = 87.625.
      view->next_->setPosition(16 * static_cast<float>(n) + 52 - kButtonSize / 2, -kButtonSize / 2);
      view->next_->setVisible(n > 1);
    }
    // The row's width depends on what it holds, so it is placed only after the dots and buttons
    // are in.
    view->row_->setPosition(view->areaW_ / 2 - view->row_->width() / 2, view->areaH_ / 2 + kRowDrop);
    // Lights the first dot by hand instead of through updateIndicators(), which would also send
    // onSlide.
    for (size_t i = 0; i < view->dots_.size(); ++i) {
      const bool lit = i == 0;
      if (view->dots_[i].active) view->dots_[i].active->setAlpha(lit ? 1 : 0);
      if (view->dots_[i].inactive) view->dots_[i].inactive->setAlpha(lit ? 0 : 1);
    }
  }

  // 4. The view stands top units below the top of the screen.
  view->setPosition(0, top);
  return view;
}

// Needs row_ to exist and the view to be owned by a shared_ptr already, because it calls
// shared_from_this(). The listener id goes to the member matching the direction, where cleanUp()
// finds it.
engine::DisplayObjectPtr SlideView::makeButton(const char* picture, bool forward) {
  auto button = comp_tint_button::picture(picture, kButtonSize, kButtonSize);
  row_->insert(button);
  std::weak_ptr<SlideView> weak = std::static_pointer_cast<SlideView>(shared_from_this());
  const auto id = comp_tint_button::attach(button, nullptr, {},
                                           {.onAct = [weak, forward] {
                                             auto self = weak.lock();
                                             if (!self || self->isRemoved()) return;
                                             playSwipe();
                                             if (forward) self->next();
                                             else self->prev();
                                           }});
  (forward ? nextListener_ : prevListener_) = id;
  return button;
}

// --- dragging ---

bool SlideView::onAreaTouch(const engine::TouchEvent& e) {
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) return true;
  auto& input = rt->service<engine::Input>();
  if (e.phase == "began") {
    if (drag_) return true;  // one drag at a time
    // start stays fixed so that endDrag() can measure the whole drag, while last follows each
    // move. A touch going from 200 to 180 to 150 shifts the slides by -20 and then -30, and ends
    // with d = -50.
    drag_ = Drag{e.id, e.x, e.x};
    input.setFocus(area_, e.id);
    return true;
  }
  // Touches of other fingers are consumed without effect while one drag runs.
  if (!drag_ || drag_->id != e.id) return true;
  // Held by focus, this touch reaches nothing else: what stands on the slides hears it first.
  if (input.focus(e.id) == area_) passToSlides(e);
  if (isRemoved() || !drag_) return true;  // a slide's listener may have changed everything
  if (e.phase == "moved") {
    engine::transition().cancel(lastGlide_);
    const float dx = e.x - drag_->last;
    // Only these three slides can be seen during a drag; the range check drops the missing
    // neighbour on the first and last page.
    for (int i : {current_ - 1, current_, current_ + 1})
      if (i >= 1 && i <= slideCount()) setSlideX(i, slideX(i) + dx);
    drag_->last = e.x;
  } else if (ends(e)) {
    endDrag(e.x, e.phase == "cancelled");
  }
  return true;
}

void SlideView::passToSlides(const engine::TouchEvent& e) {
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt || !slideLayer_) return;
  for (const auto& obj : rt->stage().hitTest({e.x, e.y})) {
    // The touch area lies beside slideLayer_, not in it, so this test also keeps the event from
    // coming back into onAreaTouch(). The removed check matters because a listener called earlier
    // in this loop may have taken later objects away.
    if (obj->isRemoved() || !within(*obj, slideLayer_.get())) continue;
    engine::TouchEvent copy = e;
    // The first object whose dispatch returns true ends the search.
    if (obj->dispatchTouch(copy)) break;
  }
}

// Needs a running drag. It is cleared before the page turns, so an onSlide listener already finds
// the view without one. The limits are exclusive: d = -41 turns on, d = -40 settles, and d = -41
// on the last page settles too.
void SlideView::endDrag(float x, bool cancelled) {
  const float d = x - drag_->start;
  drag_.reset();
  if (d < -kTurnDistance && current_ < slideCount()) {
    next();
    playSwipe();
  } else if (d > kTurnDistance && current_ > 1) {
    prev();
    playSwipe();
  } else {
    settle();
  }
  // After a turn this replaces the plain glides with settling ones towards the same places,
  // counted from the new current_.
  if (cancelled) settle();
}

// --- turning ---

void SlideView::next() {
  // Leaving here on the last page means no glide starts and no onSlide is sent.
  if (current_ >= slideCount()) return;
  glide(current_, waitingLeftX(), false);
  // Started second, so lastGlide_ is the incoming page's glide, the one a following drag move
  // cancels.
  glide(current_ + 1, centredX(), false);
  ++current_;
  // Must follow the change of current_: it puts the page after the new one in its waiting place at
  // once, while the page just left is still gliding out.
  placeNeighbours();
  updateIndicators();
}

void SlideView::prev() {
  if (current_ <= 1) return;
  glide(current_, waitingRightX(), false);
  glide(current_ - 1, centredX(), false);
  --current_;
  placeNeighbours();
  updateIndicators();
}

// Glides the current page and its neighbours back to their places without changing current_, the
// dots or the buttons, and without sending onSlide.
void SlideView::settle() {
  if (slides_.empty()) return;
  glide(current_, centredX(), true);
  if (current_ > 1) glide(current_ - 1, waitingLeftX(), true);
  if (current_ < slideCount()) glide(current_ + 1, waitingRightX(), true);
}

void SlideView::glide(int index, float x, bool settling) {
  Glide& g = glides_[static_cast<size_t>(index - 1)];
  // Two tweens on one slide would both write x, so the earlier one ends before the new one starts.
  engine::transition().cancel(g.handle);
  engine::TweenParams params{.time = kGlideMs, .easing = "outExpo"};
  // Only settling glides release the quick-jump flag. settle() starts up to three of them, and the
  // first to finish clears it.
  if (settling) {
    std::weak_ptr<SlideView> weak = std::static_pointer_cast<SlideView>(shared_from_this());
    params.onComplete = [weak] {
      if (auto self = weak.lock()) self->quickJump_ = false;
    };
  }
  g.handle = engine::transition().to(slide(index), {{"x", x}}, std::move(params));
  g.to = x;
  lastGlide_ = g.handle;
}

// The exact float comparison works because both values come from the same resting-place functions,
// whose inputs do not change after create().
bool SlideView::glidingTo(int index, float x) const {
  const Glide& g = glides_[static_cast<size_t>(index - 1)];
  return g.to == x && engine::transition().isActive(g.handle);
}

void SlideView::cancelGlides() {
  for (Glide& g : glides_) engine::transition().cancel(g.handle);
}

void SlideView::placeNeighbours() {
  // A neighbour already gliding to its place (the slide just left) keeps its glide.
  if (current_ < slideCount() && !glidingTo(current_ + 1, waitingRightX())) setSlideX(current_ + 1, waitingRightX());
  if (current_ > 1 && !glidingTo(current_ - 1, waitingLeftX())) setSlideX(current_ - 1, waitingLeftX());
}

void SlideView::updateIndicators() {
  for (size_t i = 0; i < dots_.size(); ++i) {
    const bool lit = static_cast<int>(i) + 1 == current_;
    if (dots_[i].active) dots_[i].active->setAlpha(lit ? 1 : 0);
    if (dots_[i].inactive) dots_[i].inactive->setAlpha(lit ? 0 : 1);
  }
  if (next_) next_->setVisible(current_ < slideCount());
  if (prev_) prev_->setVisible(current_ > 1);
  // Sent last, so a listener sees the dots, the buttons and current_ already in agreement.
  dispatchEvent({{"name", "onSlide"}, {"index", current_}});
}

// --- jumping ---

int SlideView::clamp(int index) const { return std::clamp(index, 1, std::max(1, slideCount())); }

void SlideView::placeForJump(int index) {
  // A glide left running would overwrite the positions set below.
  cancelGlides();
  for (int i = 1; i <= slideCount(); ++i) {
    // With W_ = w_ = 320 and index 3, pages 1 and 2 go to -320, page 3 to -20 and later pages to
    // 340. The caller then moves the neighbours to their proper waiting places.
    if (i < index) setSlideX(i, -W_ / 2 - w_ / 2);
    else if (i > index) setSlideX(i, waitingRightX());
    else setSlideX(i, centredX() - kGap);
  }
}

void SlideView::jumpToImage(int index) {
  if (slides_.empty()) return;
  index = clamp(index);
  placeForJump(index);
  current_ = index;
  // The glides were cancelled above, so both neighbours are placed directly.
  placeNeighbours();
  updateIndicators();
}

bool SlideView::quickJumpTo(int index) {
  if (slides_.empty() || quickJump_) return false;
  quickJump_ = true;
  index = clamp(index);
  placeForJump(index);
  current_ = index;
  // Moves the page the remaining 20 units to the centre; the end of a settling glide allows the
  // next quick jump.
  settle();
  dispatchEvent({{"name", "onSlide"}, {"index", current_}});
  return true;
}

void SlideView::cleanUp() {
  if (area_ && areaListener_) area_->removeTouchListener(areaListener_);
  if (prev_ && prevListener_) prev_->removeTouchListener(prevListener_);
  if (next_ && nextListener_) next_->removeTouchListener(nextListener_);
  // Zeroed ids make a second call harmless.
  areaListener_ = prevListener_ = nextListener_ = 0;
  drag_.reset();
}

// --- queries ---

bool SlideView::dotLit(int index) const {
  if (index < 1 || index > static_cast<int>(dots_.size())) return false;
  const Dot& d = dots_[static_cast<size_t>(index - 1)];
  // Without the active picture the answer comes from the inactive one, which is hidden when the
  // dot is lit. Comparing exactly is fine because the alpha is only set to 0 or 1.
  return d.active ? d.active->alpha() == 1 : (d.inactive && d.inactive->alpha() == 0);
}

// slide() looks up with at(), so a page number outside 1 to slideCount() throws.
void SlideView::setSlideX(int index, float x) { slide(index)->setX(x); }
float SlideView::slideX(int index) const { return slide(index)->x(); }

}  // namespace common::comp_slideView_info
