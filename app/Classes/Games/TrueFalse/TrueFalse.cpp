/*
 * Shows one true-or-false question: a picture, a name that may or may not belong to it, and two
 * answer buttons. construct picks both names and wires the touches; a touch on the picture leads
 * to pop, and one on a button to pressed, which calls right or no. show records the resting
 * heights that hide later uses, so it has to run first. The pulsing and shaking flags keep a new
 * animation from starting over one that still runs.
 */
#include "Classes/Games/TrueFalse/TrueFalse.h"

#include "Classes/Games/CartoonFX.h"
#include "Classes/Games/GameSheets.h"
#include "Classes/Puzzle/PuzzleLayout.h"
#include "Scenes/Games/learning_frame.h"
#include "common/comp_localization.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace Classes::Games::TrueFalse {

namespace {

// x is counted in button widths from the row's middle, so a negative value puts the button on the
// left. A missing frame gives null, which the callers check.
engine::SheetImagePtr button(const char* frame, float x) {
  auto b = engine::SheetImage::create(GameSheets::education(), frame);
  if (!b) return b;
  b->setAnchor(0.5f, 0.5f);
  b->setScale(kButtonScale, kButtonScale);
  b->setPosition(x * b->width(), 0);
  return b;
}

}  // namespace

std::shared_ptr<TrueFalse> TrueFalse::construct(const std::vector<std::string>& list, size_t position) {
  auto s = std::make_shared<TrueFalse>();
  // An empty list gives a bare group without area or label. show() reads both without a check, so
  // it needs a question built from at least one name.
  if (list.empty()) return s;
  auto& rng = engine::Runtime::current()->random();
  // position counts from 1 and wraps round: with 3 names, position 4 gives index 0, the first name
  // again.
  s->picture = list[(position - 1) % list.size()];
  // In 4 cases out of 10 the name is drawn from the whole list, which can hit the picture's own
  // name. With 10 different names a wrong name therefore shows in 0.4 × 9/10 = 36% of questions.
  s->shown = rng.range(1, 10) <= 4 ? list[static_cast<size_t>(rng.range(1, static_cast<int>(list.size())) - 1)] : s->picture;

  s->area = s->insert(engine::Group::create());
  s->frame = engine::SheetImage::create(GameSheets::education(), "true-false-question-node");
  const float frameH = s->frame ? s->frame->height() : 0;
  if (s->frame) {
    s->frame->setAnchor(0.5f, 0);
    s->frame->setScale(kFrameScale, kFrameScale);
    s->frame->setVisible(false);
    s->area->insert(s->frame);
  }
  s->pictureGroup = s->area->insert(engine::Group::create());
  s->pictureGroup->setPosition(0, 0.6f * frameH);
  // Without a known solution size the picture group stays empty, but the question is still built.
  if (const auto size = Classes::Puzzle::solutionSize(s->picture)) {
    s->image = engine::Image::create(Classes::Puzzle::puzzleFolder(s->picture) + "Solution.png", size->first * 0.25f,
                                     size->second * 0.25f);
    if (s->image) {
      s->image->setAnchor(0.5f, 0.5f);
      s->pictureGroup->insert(s->image);
    }
  }
  s->pictureGroup->setScale(kPictureScale, kPictureScale);

  // Without a localization object the label shows the fixed not-found text.
  const std::string text = G().localization ? G().localization->get(s->shown) : common::comp_localization::kNotFound;
  s->label = s->insert(Classes::Text::renderWithStyle(text, 30, {.ax = 0.5f, .ay = 0.0f, .color = "000000"}));
  s->label->setPosition(0, frameH * kFrameScale - 10);

  s->row = s->insert(engine::Group::create());
  // The row's place comes from the area's height, so the frame and the picture must be inserted
  // before this.
  s->row->setPosition(0, s->area->height() + 100);
  s->trueButton = button("true-answer", -kButtonX);
  s->falseButton = button("false-answer", kButtonX);
  if (s->trueButton) s->row->insert(s->trueButton);
  if (s->falseButton) s->row->insert(s->falseButton);
  // The resting x of each button is stored because no() may not take it from a button that could
  // be off its place.
  s->trueX_ = s->trueButton ? s->trueButton->x() : 0;
  s->falseX_ = s->falseButton ? s->falseButton->x() : 0;

  std::weak_ptr<TrueFalse> weak = s;
  s->pictureGroup->addTouchListener([weak](const engine::TouchEvent& e) {
    if (e.phase == "ended")
      if (auto self = weak.lock()) self->pop();
    return true;
  });
  for (const auto& [b, isTrue] : {std::pair{s->trueButton, true}, std::pair{s->falseButton, false}})
    if (b)
      b->addTouchListener([weak, isTrue = isTrue](const engine::TouchEvent& e) {
        if (e.phase == "ended")
          if (auto self = weak.lock()) self->pressed(isTrue);
        return true;
      });
  return s;
}

// A press is right when the button agrees with isTrue(), so pressing "false" on a mismatched name
// also counts as correct.
void TrueFalse::pressed(bool isTrueButton) {
  if (isTrueButton == isTrue()) right(isTrueButton ? trueButton : falseButton);
  else if (isTrueButton) no(trueButton, trueShaking);
  else no(falseButton, falseShaking);
}

void TrueFalse::right(const engine::SheetImagePtr& b) {
  if (onAnswerCorrect) onAnswerCorrect();
  common::playSoundKey("correct-answer");
  // The stars go into the row because the button's x and y are in the row's coordinates.
  row->insert(CartoonFX::emitCardsStars(b->x(), b->y()));
  common::playSoundKey("star");
}

void TrueFalse::no(const engine::SheetImagePtr& b, bool& shaking) {
  // Each button has its own flag, so one can shake while the other still does, but a second press
  // on a shaking button is ignored, sound included.
  if (shaking) return;
  shaking = true;
  common::playSoundKey("wrong-answer");
  const float rest = b == trueButton ? trueX_ : falseX_;
  auto& tweens = engine::transition();
  const float steps[] = {rest - kShake, rest + kShake, rest - kShake, rest + kShake, rest};
  std::weak_ptr<TrueFalse> weak = std::static_pointer_cast<TrueFalse>(shared_from_this());
  const bool isTrueButton = b == trueButton;
  for (int i = 0; i < 5; ++i) {
    // Step i starts after i step times, so the five moves follow one another without overlap.
    engine::TweenParams p{.time = kShakeStepMs, .delay = kShakeStepMs * i, .easing = "outExpo"};
    // The last step alone clears the flag. It finds the flag again through the weak pointer, since
    // the reference passed in would dangle if the question were destroyed first.
    if (i == 4)
      p.onComplete = [weak, isTrueButton] {
        if (auto self = weak.lock()) (isTrueButton ? self->trueShaking : self->falseShaking) = false;
      };
    tweens.to(b, {{"x", steps[i]}}, std::move(p));
  }
}

void TrueFalse::pop() {
  // A touch during the pulse is ignored, so the name is not spoken twice over itself.
  if (pulsing) return;
  pulsing = true;
  Scenes::Games::play_object_name(shown);
  auto& tweens = engine::transition();
  const float big = kPictureScale * 1.25f;
  std::weak_ptr<TrueFalse> weak = std::static_pointer_cast<TrueFalse>(shared_from_this());
  tweens.to(pictureGroup, {{"xScale", big}, {"yScale", big}}, {.time = kPulseMs, .easing = "outExpo"});
  // This tween waits for the whole length of the first, so the picture shrinks back once it has
  // reached 1.25 times its resting scale.
  tweens.to(pictureGroup, {{"xScale", kPictureScale}, {"yScale", kPictureScale}},
            {.time = kPulseMs, .delay = kPulseMs, .easing = "outExpo", .onComplete = [weak] {
               if (auto self = weak.lock()) self->pulsing = false;
             }});
}

void TrueFalse::show() {
  common::playSoundKey("puzzle-come");
  // The heights are read before enter() shifts the parts down by kRise; read afterwards, they
  // would be the starting places instead. One value serves both buttons, as both are built at y 0.
  areaY_ = area->y();
  labelY_ = label->y();
  buttonY_ = trueButton ? trueButton->y() : 0;
  auto& tweens = engine::transition();
  std::weak_ptr<TrueFalse> weak = std::static_pointer_cast<TrueFalse>(shared_from_this());
  auto enter = [&](const engine::DisplayObjectPtr& part, float homeY, double delay, engine::TweenCallback onStart,
                   engine::TweenCallback onComplete) {
    if (!part) return;
    part->setAlpha(0);
    part->setY(homeY + kRise);
    tweens.to(part, {{"y", homeY}, {"alpha", 1}},
              {.time = kMoveMs, .delay = delay, .easing = "outExpo", .onStart = std::move(onStart), .onComplete = std::move(onComplete)});
  };
  // The area's arrival triggers pop, so the name is spoken when the picture has settled.
  enter(area, areaY_, 0, {}, [weak] {
    if (auto self = weak.lock()) self->pop();
  });
  enter(label, labelY_, 0, {}, {});
  auto appear = [] { common::playSoundKey("button-appearing"); };
  // The buttons follow 150 ms apart, and each plays its sound as its own move starts, not when
  // show() is called.
  enter(trueButton, buttonY_, 600, appear, {});
  enter(falseButton, buttonY_, 750, appear, {});
}

void TrueFalse::hide() {
  common::playSoundKey("puzzle-go");
  auto& tweens = engine::transition();
  // Parts return to the offset from which they entered, in the same order, with the buttons again
  // 150 ms apart. The target comes from the stored height, so it does not depend on where a part
  // is at that moment.
  auto leave = [&](const engine::DisplayObjectPtr& part, float homeY, double delay) {
    if (part) tweens.to(part, {{"y", homeY + kRise}, {"alpha", 0}}, {.time = kMoveMs, .delay = delay, .easing = "outExpo"});
  };
  leave(area, areaY_, 0);
  leave(label, labelY_, 0);
  leave(trueButton, buttonY_, 300);
  leave(falseButton, buttonY_, 450);
}

}  // namespace Classes::Games::TrueFalse
