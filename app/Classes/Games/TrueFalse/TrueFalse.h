#pragma once
// Classes.Games.TrueFalse.TrueFalse: one statement of the true/false game. A vehicle's picture
// (its puzzle's Solution.png, sized from the layout's "Solution" entry at a fifth of the design
// space) with a name under it, spoken when the picture has come in, and a true and a false
// button. The statement is true when the shown name is the picture's own vehicle: with 4 chances
// in 10 the name is drawn from the whole list (the picture's own id included), else it is the
// picture's id.
//
// Built around its origin (the scene puts it at (W / 2, 50)): the picture area (the invisible
// frame "true-false-question-node" at 1.25, held by its top edge's midpoint, and the picture
// group centred at 0.6 of the frame's height, scaled 0.8), the label (size 30, black, its top
// edge's midpoint 10 units above the scaled frame's bottom) and the button row (at the picture
// area's height + 100; the buttons at 1.0625, centred at ∓0.9375 × their frame width).
//
// The right button calls onAnswerCorrect, plays "correct-answer", throws stars and plays "star"
// (nothing here stops a second press: the scene's blocker does). A wrong button shakes for
// 1000 ms with "wrong-answer" and ignores presses while it shakes. A tap on the picture speaks the
// name and pulses the picture (1600 ms), unless a pulse runs.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Text.h"
#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/sheet/sheet_image.h"

namespace Classes::Games::TrueFalse {

constexpr float kFrameScale = 1.25f, kPictureScale = 0.8f, kButtonScale = 1.0625f, kButtonX = 0.9375f;
constexpr float kRise = 50, kShake = 20;
constexpr double kMoveMs = 500, kPulseMs = 800, kShakeStepMs = 200;

class TrueFalse : public engine::Group {
 public:
  // The statement of list[position - 1].
  static std::shared_ptr<TrueFalse> construct(const std::vector<std::string>& list, size_t position);

  void show();
  void hide();
  void pop();

  bool isTrue() const { return shown == picture; }

  std::string picture, shown;  // P and S
  engine::GroupPtr area, pictureGroup, row;
  engine::SheetImagePtr frame, trueButton, falseButton;
  engine::ImagePtr image;
  Classes::TextPtr label;
  bool pulsing = false, trueShaking = false, falseShaking = false;
  std::function<void()> onAnswerCorrect;

 private:
  void pressed(bool trueButton);
  void right(const engine::SheetImagePtr& button);
  void no(const engine::SheetImagePtr& button, bool& shaking);
  float areaY_ = 0, labelY_ = 0, buttonY_ = 0, trueX_ = 0, falseX_ = 0;
};

using TrueFalsePtr = std::shared_ptr<TrueFalse>;

}  // namespace Classes::Games::TrueFalse
