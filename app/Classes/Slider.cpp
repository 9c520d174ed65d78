/*
 * Builds a strip of pages with a row of dots and two arrows, and sends page changes through
 * jumpToSlide, which moves the strip, updates dots and arrows and dispatches the event. Dots call
 * it directly, while arrows and long drags pass through nextSlide or prevSlide, and a short drag
 * jumps back to the current page. current_ is set when a move starts, so further steps count from
 * the destination, not from where the strip is on screen. Listeners hold the slider weakly and do
 * not keep it alive.
 */
#include "Classes/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "common/comp_sound-control.h"

namespace Classes {
namespace {

// Alpha 0 keeps the rectangle unseen, so it is explicitly made hit-testable to go on receiving
// touches. Its anchor is the centre, hence the callers' position of (W / 2, H / 2).
engine::RectPtr touchArea(float w, float h) {
  auto r = engine::Rect::create(w, h);
  r->setAnchor(0.5f, 0.5f);
  r->setAlpha(0);
  r->setHitTestable(true);
  return r;
}

bool ends(const engine::TouchEvent& e) { return e.phase == "ended" || e.phase == "cancelled"; }

}  // namespace

// --- dots ---

void SliderDot::activate() {
  if (on_) on_->setVisible(true);
  if (off_) off_->setVisible(false);
}

void SliderDot::deactivate() {
  if (on_) on_->setVisible(false);
  if (off_) off_->setVisible(true);
}

// --- building ---

std::shared_ptr<Slider> Slider::construct(const std::optional<SliderOptions>& options) {
  if (!options) {
    engine::logError("invalid slider config");
    return nullptr;
  }
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) return nullptr;
  // The slider must be owned by a shared_ptr before makeDot and makeArrow run, because they call
  // shared_from_this.
  auto s = std::make_shared<Slider>();
  s->options_ = *options;
  s->w_ = rt->content().visibleWidth();
  s->h_ = rt->content().visibleHeight();
  const float W = s->w_, H = s->h_;

  s->backdrop_ = s->insert(touchArea(W, H));
  s->backdrop_->setPosition(W / 2, H / 2);
  s->strip_ = s->insert(engine::Group::create());
  if (s->options_.slideTopPadding) s->strip_->setY(*s->options_.slideTopPadding);
  s->dotRow_ = s->insert(engine::Group::create());

  std::weak_ptr<Slider> weak = s;
  s->strip_->addTouchListener([weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    return self ? self->stripTouch(e) : false;
  });

  const auto& images = s->options_.images;
  for (size_t i = 0; i < images.size(); ++i) {
    Page page;
    page.group = s->strip_->insert(engine::Group::create());
    page.group->setX(W * static_cast<float>(i));
    page.group->insert(touchArea(W, H))->setPosition(W / 2, H / 2);
    page.content = images[i];
    if (page.content) {
      page.group->insert(page.content);
      // Centres the content at its scaled size: with W 1000, width 400 and scale 0.5, homeX is
      // (1000 - 200) / 2 = 400. The home values are what showNext returns a page to once it is
      // current.
      page.homeX = (W - page.content->width() * page.content->xScale()) * 0.5f;
      page.homeY = (H - page.content->height() * page.content->yScale()) * 0.5f;
      page.homeScale = page.content->xScale();
      page.content->setPosition(page.homeX, page.homeY);
    }
    // The page is stored before its dot is made. The dot's listener finds it by number and not by
    // reference, since a growing vector may move its elements.
    s->pages_.push_back(std::move(page));
    s->pages_.back().dot = s->makeDot(static_cast<int>(i) + 1);
  }

  // Centred while the row holds only dots, so the arrows do not shift it. The slider has no parent
  // yet, so the screen bounds of the first content serve as its own coordinates.
  s->dotRow_->setPosition((W - s->dotRow_->width()) * 0.5f, s->getMaxHeight() + s->options_.pagination_top_padding);

  const float dotH = s->pages_.empty() ? 0 : s->pages_.front().dot->height();
  auto arrowY = [dotH](const ButtonPtr& arrow) { return (arrow->height() - dotH) * 0.5f - 17; };
  s->left_ = s->makeArrow("button-pagination-left", false);
  s->left_->setPosition(-s->left_->width() - 10, arrowY(s->left_));
  // Measured with the left arrow in the row: the right arrow then stands 10 from the last dot.
  const float rowWidth = s->dotRow_->width();
  s->right_ = s->makeArrow("button-pagination-right", true);
  s->right_->setPosition(rowWidth - s->right_->width(), arrowY(s->right_));

  if (!s->pages_.empty()) {
    s->pages_.front().dot->activate();
    s->left_->setVisible(true);
    // This also hides the left arrow shown just above, as page 1 has nothing before it.
    s->jumpToSlide(1, s->options_.slideTime);
  }
  return s;
}

std::shared_ptr<SliderDot> Slider::makeDot(int number) {
  auto dot = dotRow_->insert(std::make_shared<SliderDot>());
  dot->on_ = Button::constructFromSheet(
      {.off = "button-pagination-on", .on = "button-pagination-on", .parent = dot, .sc = 1, .ignoreSound = true});
  dot->off_ = Button::constructFromSheet(
      {.off = "button-pagination-off", .on = "button-pagination-off", .parent = dot, .sc = 1, .ignoreSound = true});
  dot->on_->setVisible(false);
  const float i = static_cast<float>(number - 1);
  // Dots are spaced by their own width plus the padding, so both buttons must be inserted before
  // measuring. With width 20 and padding 10, the third dot (i = 2) stands at 60.
  dot->setX(dot->width() * i + options_.pagination_padding * i);

  std::weak_ptr<Slider> weak = std::static_pointer_cast<Slider>(shared_from_this());
  dot->listener_ = dot->addTouchListener([weak, number](const engine::TouchEvent& e) {
    auto self = weak.lock();
    if (!self) return true;
    Mark& mark = self->pages_[static_cast<size_t>(number - 1)].dotMark;
    if (e.phase == "began") {
      mark = {e.id, e.x, e.y, true};
    } else if (e.phase == "ended" && mark.matches(e)) {
      mark.set = false;
      const double slideTime = self->options_.slideTime;
      // With slideTime 500, a neighbouring page takes 250 ms and a page two away takes 500;
      // anything farther is capped at 500.
      const double t = std::min(std::abs(self->current_ - number) * slideTime * 0.5, slideTime);
      self->jumpToSlide(number, t);
      self->pages_[static_cast<size_t>(number - 1)].dot->activate();
      common::playSoundKey("swipe");
    } else if (ends(e)) {
      mark.set = false;
    }
    return true;
  });
  return dot;
}

ButtonPtr Slider::makeArrow(const char* frame, bool next) {
  auto arrow = Button::constructFromSheet({.off = frame, .on = frame, .parent = dotRow_, .sc = 1, .ignoreSound = true});
  std::weak_ptr<Slider> weak = std::static_pointer_cast<Slider>(shared_from_this());
  auto listener = [weak, next](const engine::TouchEvent& e) {
    auto self = weak.lock();
    if (!self) return false;
    // Each arrow has its own mark, so touches on the two arrows cannot overwrite each other's
    // start.
    Mark& mark = next ? self->rightMark_ : self->leftMark_;
    if (e.phase == "began") {
      mark = {e.id, e.x, e.y, true};
    } else if (e.phase == "ended" && mark.matches(e)) {
      mark.set = false;
      if (next) self->nextSlide();
      else self->prevSlide();
      return true;
    } else if (ends(e)) {
      mark.set = false;
    }
    return false;
  };
  (next ? rightListener_ : leftListener_) = arrow->addTouchListener(listener);
  return arrow;
}

// --- jumping ---

void Slider::jumpToSlide(int page, std::optional<double> timeMs) {
  // With no pages at all, every number is refused here, before pages_ is indexed.
  if (page < 1 || page > pageCount()) {
    engine::logWarn("slider: no page ", page, " of ", pageCount());
    return;
  }
  const double t = timeMs.value_or(options_.slideTime);
  // Pages stand one width apart, so page 3 at width 1000 needs the strip at -2000.
  const float targetX = -w_ * static_cast<float>(page - 1);
  // The old tween has to go first, or two of them would write the strip's x at once.
  engine::transition().cancel(stripMove_);
  stripMove_ = {};
  if (t <= 0) strip_->setX(targetX);
  else stripMove_ = engine::transition().to(strip_, {{"x", targetX}}, {.time = t, .easing = "outExpo"});

  current_ = page;
  for (int i = 1; i <= pageCount(); ++i) {
    if (i == page) dot(i)->activate();
    else dot(i)->deactivate();
  }
  if (left_) left_->setVisible(true);
  if (right_) right_->setVisible(true);
  if (page == 1) {
    if (left_) left_->setVisible(false);
  } else if (page == pageCount()) {
    if (right_) right_->setVisible(false);
  }

  if (options_.showNext) {
    if (page < pageCount()) {
      // pages_ counts from 0 and page from 1, so index page is the next page and page - 2 the
      // previous one.
      Page& p = pages_[static_cast<size_t>(page)];
      // Positions are relative to the content's own page. With w_ 1000 and homeX 300, the next
      // content goes to -50 on a page that starts at 1000, so its left edge shows at 950. Pages
      // farther away keep their last placement until a jump makes them current or a neighbour.
      if (p.content) moveContent(p, p.homeX - w_ * 0.35f, p.homeY + p.content->height() * 0.35f, 0.8f, t * 0.5, "outCirc");
    }
    if (page > 1) {
      Page& p = pages_[static_cast<size_t>(page - 2)];
      if (p.content) moveContent(p, p.homeX + w_ * 0.6f, p.homeY + p.content->height() * 0.35f, 0.8f, t * 0.5, "outCirc");
    }
    Page& p = pages_[static_cast<size_t>(page - 1)];
    if (p.content) moveContent(p, p.homeX, p.homeY, p.homeScale, t, "outExpo");
  }

  // Sent as the movement starts, so with a time above 0 the strip is still on its way when
  // listeners run.
  dispatchEvent({{"name", "onSlideJump"}, {"index", page}});
}

void Slider::moveContent(Page& page, float x, float y, float scale, double timeMs, const char* easing) {
  // Each page keeps its own handle, so fast page changes replace a content's movement instead of
  // stacking tweens. Callers check that content is not null.
  engine::transition().cancel(page.move);
  page.move = {};
  if (timeMs <= 0) {
    page.content->setPosition(x, y);
    page.content->setScale(scale, scale);
    return;
  }
  page.move = engine::transition().to(page.content, {{"x", x}, {"y", y}, {"xScale", scale}, {"yScale", scale}},
                                      {.time = timeMs, .easing = easing});
}

void Slider::nextSlide() {
  // On the last page the number stays the same, but the jump still runs and brings a dragged strip
  // back into place.
  current_ = std::min(current_ + 1, pageCount());
  jumpToSlide(current_);
  common::playSoundKey("swipe");
}

void Slider::prevSlide() {
  current_ = std::max(current_ - 1, 1);
  jumpToSlide(current_);
  common::playSoundKey("swipe");
}

// --- dragging ---

bool Slider::stripTouch(const engine::TouchEvent& e) {
  if (e.phase == "began") {
    // A new touch takes over the drag even while another is in progress; later events of the
    // earlier finger are then ignored.
    dragTouch_ = e.id;
    dragStart_ = dragPrev_ = e.x;
    dragMoved_ = false;
    // The end of this touch may land on something that takes it (a dot); finish the drag then.
    std::weak_ptr<Slider> weak = std::static_pointer_cast<Slider>(shared_from_this());
    dragWatch_.start(e.id, [weak] {
      auto self = weak.lock();
      // An empty dragTouch_ means endDrag has already handled this touch, so the page cannot
      // change twice.
      if (!self || self->isRemoved() || !self->dragTouch_) return;
      // The end position is not known here, so the last x seen by the strip stands in for it. A
      // touch that never moved is just forgotten, without a jump.
      if (self->dragMoved_) self->endDrag(self->dragPrev_, false);
      else self->dragTouch_.reset();
    });
    return true;
  }
  // Only the touch that began on the strip drags it.
  if (!dragTouch_ || *dragTouch_ != e.id) return true;
  if (e.phase == "moved") {
    strip_->setX(strip_->x() + (e.x - dragPrev_));
    dragPrev_ = e.x;
    dragMoved_ = true;
    if (e.x < dragStart_ - options_.sensitivity) {
      engine::transition().cancel(stripMove_);
      stripMove_ = {};
    }
  } else if (ends(e)) {
    endDrag(e.x, e.phase == "cancelled");
  }
  return true;
}

void Slider::endDrag(float x, bool cancelled) {
  // Cleared before any jump, so the watch finds no drag left to finish.
  dragTouch_.reset();
  dragWatch_.stop();
  const float d = x - dragStart_;
  // With sensitivity 40, a drag from 600 to 550 gives -50 and turns to the next page; exactly -40
  // slides back.
  if (d < -options_.sensitivity) {
    nextSlide();
    common::playSoundKey("swipe");
  } else if (d > options_.sensitivity) {
    prevSlide();
    common::playSoundKey("swipe");
  } else {
    jumpToSlide(current_);
  }
  if (cancelled) jumpToSlide(current_);
}

// --- queries and cleaning ---

float Slider::getMinHeight() const {
  // Only the first page is measured, whatever the height of the others; without pages or content
  // the result is 0.
  if (pages_.empty() || !pages_.front().content) return 0;
  return pages_.front().content->contentBounds().yMin;
}

float Slider::getMaxHeight() const {
  if (pages_.empty() || !pages_.front().content) return 0;
  return pages_.front().content->contentBounds().yMax;
}

void Slider::clean() {
  for (auto& page : pages_)
    if (page.dot && page.dot->listener_) {
      page.dot->removeTouchListener(page.dot->listener_);
      // Zeroing the ids makes a second call do nothing.
      page.dot->listener_ = 0;
    }
  if (left_ && leftListener_) left_->removeTouchListener(leftListener_);
  if (right_ && rightListener_) right_->removeTouchListener(rightListener_);
  leftListener_ = rightListener_ = 0;
}

// Ends the watch with the slider's removal, so a finger still down has no drag to finish.
void Slider::onRemoved() { dragWatch_.stop(); }

// --- tiles ---

engine::ListenerId addTileTap(const engine::DisplayObjectPtr& tile, float limitX, std::function<void()> fn,
                              std::optional<float> limitY) {
  if (!tile) return 0;
  struct Start {
    int id = 0;
    float x = 0, y = 0;
    bool set = false;
  };
  // Shared state, because the listener is a const closure that may be copied and its copies must
  // see the same start.
  auto start = std::make_shared<Start>();
  return tile->addTouchListener([start, limitX, limitY, fn = std::move(fn)](const engine::TouchEvent& e) {
    if (e.phase == "began") {
      *start = {e.id, e.x, e.y, true};
      return false;
    }
    if (!ends(e)) return false;
    // Only a touch that began on this tile counts; a lift forgets the start either way.
    const bool began = start->set && start->id == e.id && start->x == e.xStart && start->y == e.yStart;
    start->set = false;
    if (e.phase != "ended" || !began) return false;
    // The limit itself is excluded: with limitX 20, a shift of 19 counts as a tap and 20 does not.
    if (std::abs(e.x - e.xStart) >= limitX) return false;
    if (limitY && std::abs(e.y - e.yStart) >= *limitY) return false;
    fn();
    return false;
  });
}

}  // namespace Classes
