/*
 * Runs the unfolding and folding of a veil, a circle and buttons inside an owner group as a small
 * state machine. open() sets out_ and busy_, and the last button's tween clears busy_; close()
 * sets folding_ and busy_, and a timer as long as the slowest movement calls finish(), which
 * removes the objects and clears all three flags. The back-key handler pushed by open() is tracked
 * by handlerPushed_, so the menu does not pop it twice.
 */
#include "Classes/Jigsaw/SettingsMenu_radial.h"

#include <algorithm>
#include <cmath>

#include "common/comp_backbutton.h"
#include "common/picture_or_blank.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace Classes::Jigsaw {

void onTouchEnd(const engine::DisplayObjectPtr& object, std::function<void()> fn) {
  object->addTouchListener([fn = std::move(fn)](const engine::TouchEvent& e) {
    if (e.phase == "ended") fn();
    return true;
  });
  object->addTapListener([](const engine::TapEvent&) { return true; });
}

std::shared_ptr<RadialMenu> RadialMenu::create(const engine::GroupPtr& owner) {
  // The constructor is private, so make_shared cannot reach it.
  auto m = std::shared_ptr<RadialMenu>(new RadialMenu());
  m->owner_ = owner;
  return m;
}

engine::Point RadialMenu::restingPlace(size_t k) const {
  const double a = k < angles_.size() ? angles_[k] : 0;
  return {layout_.centre.x + layout_.radius * static_cast<float>(std::cos(a)),
          layout_.centre.y + layout_.radius * static_cast<float>(std::sin(a))};
}

void RadialMenu::open(const Layout& layout, std::vector<engine::DisplayObjectPtr> buttons,
                      const std::vector<double>& angles, std::function<void()> backAction) {
  auto owner = owner_.lock();
  auto* rt = engine::Runtime::current();
  if (out_ || !owner || owner->isRemoved() || !rt) return;
  out_ = true;
  busy_ = true;
  folding_ = false;
  layout_ = layout;
  angles_ = angles;
  buttons_.clear();
  std::weak_ptr<RadialMenu> weak = weak_from_this();
  auto& tw = engine::transition();

  const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
  veil_ = owner->insert(0, engine::Rect::create(W, H));
  veil_->setAnchor(0, 0);
  veil_->setPosition(0, 0);
  veil_->setFillColor(0, 0, 0);
  veil_->setAlpha(0);
  veil_->setHitTestable(true);  // swallows touches from the first frame, while still clear
  onTouchEnd(veil_, [weak] {
    if (auto self = weak.lock(); self && self->isReady()) self->close(Cause::Touch);
  });
  tw.to(veil_, {{"alpha", kVeilAlpha}}, {.time = kVeilInMs, .easing = "outExpo"});

  circle_ = owner->insert(1, common::pictureOrBlank(layout.circle, layout.circleSize, layout.circleSize));
  circle_->setAnchor(0.5f, 0.5f);
  circle_->setPosition(layout.centre.x, layout.centre.y);
  circle_->setAlpha(kCircleAlpha);
  circle_->setScale(kFromNothing, kFromNothing);
  tw.to(circle_, {{"xScale", 1}, {"yScale", 1}}, {.time = kCircleInMs, .easing = "outExpo"});

  const size_t n = std::min(buttons.size(), angles.size());
  for (size_t k = 0; k < n; ++k) {
    auto& b = buttons[k];
    owner->insert(2 + k, b);
    b->setPosition(layout.centre.x, layout.centre.y);
    buttons_.push_back(b);
    const auto to = restingPlace(k);
    // With two buttons the travel times are 500 and 600 ms after the 300 ms wait, so the menu is
    // ready at 900 ms, while the veil still has 100 ms of fading to go.
    engine::TweenParams p{.time = kTravelMs + static_cast<double>(k + 1) * kTravelStepMs,
                          .delay = kTravelDelayMs,
                          .easing = "outExpo"};
    if (k + 1 == n) {
      // The unfolding ends when the last button arrives (or is stopped on its way).
      p.onComplete = p.onCancel = [weak] {
        if (auto self = weak.lock(); self && !self->folding_) self->busy_ = false;
      };
    }
    tw.to(b, {{"x", to.x}, {"y", to.y}}, p);
  }
  // Without buttons no tween would clear busy_, and a touch on the veil could then never fold the
  // menu.
  if (n == 0) busy_ = false;

  if (auto& back = G().backbutton) {
    back->push([weak, backAction = std::move(backAction)] {
      auto self = weak.lock();
      if (!self) return;
      // The back-key service pops this handler right after it runs.
      self->handlerPushed_ = false;
      if (backAction) backAction();
    });
    handlerPushed_ = true;
  }
}

void RadialMenu::dropBackHandler() {
  if (!handlerPushed_) return;
  handlerPushed_ = false;
  if (auto& back = G().backbutton) back->pop();
}

void RadialMenu::cancelOwnTweens() {
  auto& tw = engine::transition();
  if (veil_) tw.cancelAllOf(veil_);
  if (circle_) tw.cancelAllOf(circle_);
  for (const auto& b : buttons_) tw.cancelAllOf(b);
}

void RadialMenu::close(Cause cause) {
  if (!out_ || folding_) return;
  // After a back press the service pops the handler itself; popping here as well would take
  // another one off the stack.
  if (cause == Cause::BackKey) handlerPushed_ = false;
  else dropBackHandler();
  // An unfolding still under way stops where it is and folds from there.
  cancelOwnTweens();
  folding_ = true;
  // The last button's onCancel may clear busy_, since folding_ is still false while the tweens are
  // cancelled; setting busy_ after that keeps it true during the fold.
  busy_ = true;
  std::weak_ptr<RadialMenu> weak = weak_from_this();
  auto& tw = engine::transition();
  // The veil needs 750 ms. Two buttons take 600 and 800 ms, so longest becomes 800; a single one
  // takes 600 and the veil decides.
  double longest = kVeilOutDelayMs + kVeilOutMs;
  for (size_t k = 0; k < buttons_.size(); ++k) {
    const double ms = kReturnMs + static_cast<double>(k + 1) * kReturnStepMs;
    longest = std::max(longest, ms);
    tw.to(buttons_[k], {{"x", layout_.centre.x}, {"y", layout_.centre.y}, {"alpha", 0}},
          {.time = ms, .easing = "outExpo"});
  }
  if (circle_) tw.to(circle_, {{"xScale", kFromNothing}, {"yScale", kFromNothing}}, {.time = kCircleOutMs});
  if (veil_) tw.to(veil_, {{"alpha", 0}}, {.time = kVeilOutMs, .delay = kVeilOutDelayMs});
  // The fold ends when its last movement has; a cancel-all (a scene being left) ends it too, so
  // the menu is never left half folded and busy.
  auto done = [weak] {
    if (auto self = weak.lock()) self->finish();
  };
  tw.to(nullptr, {}, {.time = longest, .onComplete = done, .onCancel = done});
}

void RadialMenu::finish() {
  // Only a running fold may remove the objects; a repeated call finds folding_ false and returns.
  if (!folding_) return;
  if (veil_) veil_->removeSelf();
  if (circle_) circle_->removeSelf();
  for (const auto& b : buttons_) b->removeSelf();
  veil_.reset();
  circle_.reset();
  buttons_.clear();
  out_ = folding_ = busy_ = false;
}

}  // namespace Classes::Jigsaw
