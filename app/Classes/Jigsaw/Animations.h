#pragma once
// Classes.Jigsaw.Animations: the jigsaw's catalogue of named animations. Each entry plays a short
// fixed chain of tween steps on one display object and brings it back to where and how it was.
//
// Entries are reached by name through table() (or play()); each has the form
// entry(object, delay in ms, index) and returns at once. The catalogue keeps no state of its own:
// the only mark it leaves is the object's `isShaking` flag (its data field of that name; missing
// counts as false), set from the call of a guarded entry until its last step completes. While it
// is set every guarded entry called on the object returns without effect. Steps that are
// cancelled before the last one completes leave the flag set for good.
//
//   pop                swell by a tenth and back: after the delay 150 ms linear to 1.1 × the
//                      scale found at the call, then 150 ms back to it. Position and rotation
//                      are not touched.
//   randomGroundShake  plays pop (guard included) and nothing else; the index is not read.
//   animate_to         (object, duration, third, x, y): after 250 ms, outExpo to (x, y) over the
//                      duration (D when missing); neither tests nor sets the flag; not in table().
//   the catalogue      shake1..shake15, shake_no, panYes, shake_correct, shake_incorrect and the
//                      thirty vehicle entries, one data row each: Animations_catalogue.h.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/tween/tween.h"

namespace Classes::Jigsaw::Animations {

using Entry = std::function<void(const engine::DisplayObjectPtr& object, double delay, int index)>;

// Every entry by its key.
const std::map<std::string, Entry>& table();
// Plays the entry of that name; an unknown name does nothing.
void play(const std::string& name, const engine::DisplayObjectPtr& object, double delay = 0, int index = 0);

bool isShaking(const engine::DisplayObject& object);
void setShaking(engine::DisplayObject& object, bool shaking);

// The tween engine's default duration (D) and curve, which a step that names none takes.
inline const double kDefaultMs = engine::TweenParams{}.time;

// One tween step of a chain: the values to reach, its duration (the tween engine's default when
// absent), its delay and its easing by name (the default curve when empty or unknown).
struct Step {
  engine::TweenProps props;
  double time = kDefaultMs;
  double delay = 0;
  std::string easing{};
  // Runs when the step is created, before its tween: fills in values known only then (drawn at
  // random, or read from the object).
  std::function<void(Step&)> prepare{};
  // Runs once the step's tween exists (or its jump is made): starts what runs beside it, so that
  // of two tweens on one property the one beside the step sets it.
  std::function<void()> started{};
  // An instant change: the values are set at once and the next step follows at once.
  bool jump = false;
};
// Runs the steps one after another on the object, each created by the previous one's
// completion, then calls done. A step whose object is gone ends the chain quietly.
void chain(const engine::DisplayObjectPtr& object, std::vector<Step> steps, std::function<void()> done = {});

void pop(const engine::DisplayObjectPtr& object, double delay = 0);
void randomGroundShake(const engine::DisplayObjectPtr& object, double delay = 0, int index = 0);

inline constexpr double kAnimateToDelayMs = 250;
void animate_to(const engine::DisplayObjectPtr& object, std::optional<double> duration, int third, float x, float y);

}  // namespace Classes::Jigsaw::Animations
