#pragma once
// common.comp_parental-gate: a small multiplication question over a darkened screen that tells
// its owner whether a grown-up answered it (`onComplete`) or gave up (`onCancel`). The owner puts
// the gate into one of its groups, listens to both events and removes the gate after either.
//
// Layout (W × H the visible area, Cw × Ch the content area): a black layer W × H at opacity
// 0.75 from (0, 0); above it the panel, laid out around the lock picture (538 × 366) centred at
// (Cw / 2, Ch / 2 − 50): the close button (42 × 42) centred 10 right of the lock's right edge and
// 30 below its top, the question "a x b =" ("arial" 56, grey 64) centred 40 right of and 50 below
// the lock's centre, and four answer buttons (92 × 60, each with its number and a hidden error
// mark) centred at x = 104 · i of a row that stands 228 left of and 120 below the lock's centre.
// The panel is then scaled 1.2 about the gate's origin and moved 160 left and 20 up.
//
// A question is 4 ≤ a ≤ b ≤ 9 with the answer a · b among four different products of such
// factors, shuffled (Fisher–Yates). The numbers come from the runtime's one random source: the
// gate never reseeds it, so a run with a fixed seed asks the same questions.
//
// Ways out, each decided by the first that happens:
//   - the right answer (a lift over its button): the back-key handler is popped, `onComplete`;
//   - the close button (a lift over it): 50 ms later the handler is popped, `onCancel`;
//   - the darkened layer (a lift over it): 100 ms later the same;
//   - the back key: the gate's handler sends `onCancel` and the back-key service pops it.
// Once the gate has left, later lifts, answers, back presses and a pending delayed cancel send
// no second event, and the gate's handler leaves the back-key stack exactly once, so a handler
// pushed before the gate (its owner's) is never popped by it.
//
// A wrong answer locks the buttons: its error mark fades in over 200 ms, and 600 ms after the
// tap a new question is drawn with every mark hidden. The answer buttons do not hold touches
// (the lock picture beneath them does); the close button holds every touch and tap; the layer
// holds only the lift, so a finger going down or a tap on it reaches what lies beneath.
#include <array>
#include <memory>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"

namespace common::comp_parental_gate {

constexpr const char* kLock = "common/Images/parent-gate/parent_lock.png";
constexpr const char* kClose = "common/Images/parent-gate/pl_close.png";
constexpr const char* kAnswerButton = "common/Images/parent-gate/answer-button.png";
constexpr const char* kErrorMark = "common/Images/parent-gate/button_error.png";
constexpr const char* kFont = "arial";
constexpr int kLowest = 4, kHighest = 9;
constexpr double kCloseDelayMs = 50, kLayerDelayMs = 100;
constexpr double kMarkFadeMs = 200, kLockedMs = 600;

struct Question {
  int a = 0, b = 0;
  std::array<int, 4> answers{};
};
// Draws a question from the runtime's random source.
Question drawQuestion();

class ParentalGate : public engine::Group {
 public:
  struct AnswerButton {
    engine::GroupPtr group;
    engine::TextPtr number;
    engine::ImagePtr errorMark;
    int value = 0;
    engine::ListenerId listener = 0;
  };

  // Builds the gate inside parent and pushes its back-key handler.
  static std::shared_ptr<ParentalGate> construct(const engine::GroupPtr& parent);
  // Releases the close button's and the layer's touch handling and removes everything but the
  // gate group itself, which stays in its parent for the owner to remove.
  void clear();

  // --- state, for owners and tests ---
  const Question& question() const { return question_; }
  bool answerLocked() const { return locked_; }
  bool hasLeft() const { return decided_; }
  const engine::RectPtr& layer() const { return layer_; }
  const engine::GroupPtr& panel() const { return panel_; }
  const engine::ImagePtr& lock() const { return lock_; }
  const engine::ImagePtr& closeButton() const { return close_; }
  const engine::TextPtr& questionText() const { return questionText_; }
  const std::array<AnswerButton, 4>& buttons() const { return buttons_; }

  ParentalGate() = default;

 private:
  void build();
  void showQuestion();
  void answer(size_t index);
  // Decides the way out; false when the gate had already left.
  bool decide();
  // Pops the gate's handler unless it is already off the stack.
  void popHandler();
  void leaveLater(double delayMs);
  void send(const char* event);

  Question question_;
  engine::RectPtr layer_;
  engine::GroupPtr panel_;
  engine::ImagePtr lock_, close_;
  engine::TextPtr questionText_;
  std::array<AnswerButton, 4> buttons_;
  engine::ListenerId layerListener_ = 0, closeListener_ = 0, closeTap_ = 0;
  bool locked_ = false;
  bool decided_ = false;  // a way out has been taken
  bool popped_ = false;   // the gate's handler is off the back-key stack
};

using ParentalGatePtr = std::shared_ptr<ParentalGate>;

}  // namespace common::comp_parental_gate
