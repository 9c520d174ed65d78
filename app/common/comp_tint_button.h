#pragma once
// The hand-drawn buttons of the parents area, the more-apps scene and the slide view: a single
// picture that is tinted (0.5, 1, 1) while pressed, with no second picture.
//
//   - finger down: the button takes the touch focus (so it hears the rest of the touch wherever
//     the finger goes), remembers the finger's x, tints and calls onDown;
//   - finger moves: the tint stays while the finger is inside the button's rectangle shrunk by
//     the insets, and is removed while it is outside;
//   - finger lifts, or the touch is cancelled: the tint is removed, and when the finger's x is
//     less than 15 units from where it went down, onAct runs (only sideways movement counts).
// The button holds every touch that reaches it.
#include <functional>
#include <string>

#include "engine/display/display_object.h"

namespace common::comp_tint_button {

constexpr float kActLimit = 15;  // sideways distance from which a lift no longer acts
constexpr float kTintR = 0.5f, kTintG = 1, kTintB = 1;

struct Insets {
  float left = 1, top = 1, right = 1, bottom = 1;
};

struct Handlers {
  std::function<void()> onDown{};
  std::function<void()> onAct{};
};

// Makes object a hand-drawn button; the tint goes to `tinted` (the object itself when null).
// Returns the touch listener's id, for removeTouchListener.
engine::ListenerId attach(const engine::DisplayObjectPtr& object, const engine::DisplayObjectPtr& tinted,
                          Insets insets, Handlers handlers);

// A picture at w × h, its top-left corner at its position; when the file is missing, a
// transparent stand-in of the same size that still takes touches, so the button keeps working.
engine::DisplayObjectPtr picture(const std::string& file, float w, float h);

// Whether the object shows the pressed tint.
bool tinted(const engine::DisplayObject& object);

}  // namespace common::comp_tint_button
