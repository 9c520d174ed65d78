/*
 * Builds the gate's display tree, asks questions and reports one outcome to the owner. Every way
 * out goes through decide, which lets only the first one through; popHandler and popped_ likewise
 * keep the gate to one removal from the back-key stack. Listeners and timers hold the gate weakly,
 * so they do nothing once it is gone. A wrong answer sets locked_ until a timer draws the next
 * question.
 */
#include "common/comp_parental-gate.h"

#include <algorithm>
#include <string>

#include "common/comp_backbutton.h"
#include "common/picture_or_blank.h"
#include "engine/core/runtime.h"
#include "engine/tween/timers.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace common::comp_parental_gate {

namespace {

constexpr float kLockW = 538, kLockH = 366;
constexpr float kCloseSize = 42;
constexpr float kButtonW = 92, kButtonH = 60, kMarkSize = 44;
constexpr float kTextSize = 56;
constexpr float kGrey = 64.f / 255.f;
constexpr float kPanelScale = 1.2f;

engine::TextPtr greyText(const std::string& text) {
  auto t = engine::Text::create(text, kFont, kTextSize);
  t->setTextColor(kGrey, kGrey, kGrey);
  return t;
}

bool over(const engine::DisplayObject& o, const engine::TouchEvent& e) {
  return o.contentBounds().contains({e.x, e.y});
}

}  // namespace

Question drawQuestion() {
  auto& random = engine::Runtime::current()->random();
  Question q;
  q.a = random.range(kLowest, kHighest);
  // Drawing b from a upwards keeps a ≤ b; a = 9 leaves only b = 9.
  q.b = random.range(q.a, kHighest);
  std::vector<int> list{q.a * q.b};
  while (list.size() < 4) {
    const int x = random.range(kLowest, kHighest);
    const int y = random.range(x, kHighest);
    // Products are compared, not factors: 4 x 9 and 6 x 6 both give 36, and showing 36 twice would
    // make two buttons right.
    if (std::find(list.begin(), list.end(), x * y) == list.end()) list.push_back(x * y);
  }
  // Fisher–Yates over all four places: every order is equally likely.
  for (int i = 3; i > 0; --i) std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(random.range(0, i))]);
  std::copy(list.begin(), list.end(), q.answers.begin());
  return q;
}

std::shared_ptr<ParentalGate> ParentalGate::construct(const engine::GroupPtr& parent) {
  // build calls shared_from_this, which needs a shared_ptr that already owns the gate, so this
  // work cannot move into the constructor.
  auto gate = parent->insert(std::make_shared<ParentalGate>());
  gate->build();
  return gate;
}

void ParentalGate::build() {
  auto& rt = *engine::Runtime::current();
  const float W = rt.content().visibleWidth(), H = rt.content().visibleHeight();
  const float Cw = rt.content().width(), Ch = rt.content().height();
  std::weak_ptr<ParentalGate> weak = std::static_pointer_cast<ParentalGate>(shared_from_this());

  layer_ = insert(engine::Rect::create(W, H));
  layer_->setAnchor(0, 0);
  layer_->setPosition(0, 0);
  layer_->setFillColor(0, 0, 0, 1);
  layer_->setAlpha(0.75f);
  // Only the lift: a finger going down (and a tap) reach what lies beneath.
  layerListener_ = layer_->addTouchListener([weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    if (!self || e.phase != "ended") return false;
    // The way out is decided at the lift, not after the delay, so an answer tapped during the wait
    // is refused.
    if (self->decide()) self->leaveLater(kLayerDelayMs);
    return true;
  });

  panel_ = insert(engine::Group::create());
  const float cx = Cw / 2, cy = Ch / 2 - 50;
  lock_ = panel_->insert(pictureOrBlank(kLock, kLockW, kLockH));
  lock_->setPosition(cx, cy);
  lock_->addTouchListener([](const engine::TouchEvent&) { return true; });

  close_ = panel_->insert(pictureOrBlank(kClose, kCloseSize, kCloseSize));
  // From the lock's centre this is 269 + 10 = 279 to the right and 183 - 30 = 153 up, before the
  // panel is scaled.
  close_->setPosition(cx + kLockW / 2 + 10, cy - kLockH / 2 + 30);
  closeListener_ = close_->addTouchListener([weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    if (self && e.phase == "ended" && over(*self->close_, e) && self->decide()) self->leaveLater(kCloseDelayMs);
    return true;
  });
  closeTap_ = close_->addTapListener([](const engine::TapEvent&) { return true; });

  questionText_ = panel_->insert(greyText(""));
  questionText_->setPosition(cx + 40, cy + 50);

  auto row = panel_->insert(engine::Group::create());
  row->setPosition(cx - 228, cy + 120);
  for (size_t i = 0; i < buttons_.size(); ++i) {
    auto& b = buttons_[i];
    b.group = row->insert(engine::Group::create());
    // With the row at -228, the buttons stand at -124, -20, 84 and 188 from the lock's centre.
    b.group->setPosition(104.f * static_cast<float>(i + 1), 0);
    b.group->insert(pictureOrBlank(kAnswerButton, kButtonW, kButtonH));
    b.number = b.group->insert(greyText(""));
    b.errorMark = b.group->insert(pictureOrBlank(kErrorMark, kMarkSize, kMarkSize));
    b.errorMark->setVisible(false);
    b.listener = b.group->addTouchListener([weak, i](const engine::TouchEvent& e) {
      auto self = weak.lock();
      if (self && e.phase == "ended") self->answer(i);
      return false;  // the lock picture beneath holds the touch
    });
  }
  // Scaling moves the lock's centre to (0.6 · Cw - 160, 0.6 · Ch - 80) in the gate; for a content
  // area of 1600 × 800 that is (800, 400), its middle.
  panel_->setScale(kPanelScale, kPanelScale);
  panel_->setPosition(-160, -20);

  showQuestion();

  if (auto& back = G().backbutton) {
    back->push([weak] {
      auto self = weak.lock();
      if (!self) return;
      // The back-key service pops this handler right after it runs.
      const bool first = self->decide();
      // Set even when another way out came first: if back is pressed during the close button's 50
      // ms, the delayed popHandler must not pop again, or it would take the owner's handler. The
      // delayed call still sends the one onCancel.
      self->popped_ = true;
      if (first) self->send("onCancel");
    });
  }
}

void ParentalGate::showQuestion() {
  question_ = drawQuestion();
  questionText_->setText(std::to_string(question_.a) + " x " + std::to_string(question_.b) + " =");
  for (size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i].value = question_.answers[i];
    buttons_[i].number->setText(std::to_string(question_.answers[i]));
    buttons_[i].errorMark->setVisible(false);
  }
}

void ParentalGate::answer(size_t index) {
  if (locked_ || decided_ || isRemoved()) return;
  auto& b = buttons_[index];
  if (b.value == question_.a * question_.b) {
    decide();
    for (auto& button : buttons_) button.group->removeTouchListener(button.listener);
    // The handler goes before the event, so an owner reacting to onComplete finds its own handler
    // back on top of the stack.
    popHandler();
    send("onComplete");
    return;
  }
  locked_ = true;
  b.errorMark->setAlpha(0);
  b.errorMark->setVisible(true);
  engine::transition().to(b.errorMark, {{"alpha", 1}}, {.time = kMarkFadeMs});
  std::weak_ptr<ParentalGate> weak = std::static_pointer_cast<ParentalGate>(shared_from_this());
  engine::timer().performWithDelay(kLockedMs, [weak] {
    auto self = weak.lock();
    // The gate may have been removed during the 600 ms; then no question is drawn and no random
    // numbers are used up.
    if (!self || self->isRemoved() || !self->questionText_) return;
    self->locked_ = false;
    self->showQuestion();
  });
}

bool ParentalGate::decide() {
  if (decided_) return false;
  decided_ = true;
  return true;
}

void ParentalGate::popHandler() {
  if (popped_) return;
  popped_ = true;
  if (auto& back = G().backbutton) back->pop();
}

// Does not check decided_ itself: call it only after decide has returned true, or a second
// onCancel would follow.
void ParentalGate::leaveLater(double delayMs) {
  std::weak_ptr<ParentalGate> weak = std::static_pointer_cast<ParentalGate>(shared_from_this());
  engine::timer().performWithDelay(delayMs, [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->popHandler();
    self->send("onCancel");
  });
}

void ParentalGate::send(const char* event) { dispatchEvent(engine::Record{{"name", event}}); }

void ParentalGate::clear() {
  if (close_) close_->removeTouchListener(closeListener_);
  if (close_) close_->removeTouchListener(closeTap_);
  if (layer_) layer_->removeTouchListener(layerListener_);
  const engine::DisplayObjectPtr parts[] = {layer_, lock_, close_, questionText_, panel_};
  for (const auto& part : parts)
    if (part) part->removeSelf();
}

}  // namespace common::comp_parental_gate
