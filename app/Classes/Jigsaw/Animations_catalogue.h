#pragma once
// The rest of Classes.Jigsaw.Animations as data: the numbered shakes shake1..shake15, the
// head-shake shake_no, the nod panYes (with the names by meaning shake_correct = shake1 and
// shake_incorrect = shake2), and the two entries of each of fifteen vehicles (airplane1 ..
// ufo2). Each is one row: its chain of steps (over the step helper of Animations.h), the tweens
// beside a step (hops, corners, blur, a second move), the tracks started at the call, its jumps
// and pauses, where the delay argument applies, where the busy flag clears and whether the entry
// is guarded. run() plays a row; Animations::table() holds every row by name.
//
// Values are written from what the entry captures at the call: x0, y0 (the position), w, h (the
// object's own size, before scaling), W, H (the visible area); a jump may also start from the
// property's value at the jump (a mirror negates the horizontal scale). Random whole numbers are
// drawn from the runtime's random source when their step is created. Targets are absolute: an
// entry that scales ends at scale 1, one that turns ends at rotation 0, whatever the object had.
//
// Every row sets `isShaking` at the call; a guarded row first returns when it is already set. The
// flag clears at the end of the chain, or where a tween of the row is marked to clear it. On an
// object without corner offsets or a fill effect (a group, a text) those tweens change nothing
// and keep their time.
#include <string>
#include <utility>
#include <vector>

#include "Classes/Jigsaw/Animations.h"

namespace Classes::Jigsaw::Animations::catalogue {

// c + x0·x0 + y0·y0 + w·w + h·h + W·W + H·H + cur·(the value at a jump) + drawSign·(a draw).
struct Value {
  Value(double constant = 0) : c(static_cast<float>(constant)) {}
  float c = 0, x0 = 0, y0 = 0, w = 0, h = 0, W = 0, H = 0, cur = 0;
  int draw = -1;  // index into the step's draws, or none
  float drawSign = 1;
};
Value operator+(Value a, const Value& b);
Value operator-(Value a);

struct Target {
  std::string prop;
  Value value;
};
using Targets = std::vector<Target>;
Targets operator+(Targets a, const Targets& b);

struct Tween {
  Targets to;
  double time = kDefaultMs;
  double after = 0;        // its own delay
  std::string curve{};     // empty or unknown: the default curve
  bool d = false;          // the entry's delay is added to its own
  bool clears = false;     // its completion clears `isShaking`
  bool putsBlur = false;   // a vertical blur (40, 80) is put on the picture when it is created
  bool takesBlurOff = false;  // its completion takes the fill effect off
  int slot = 0;            // a move that a later jump replaces (0: none)
};

struct Link {
  Tween step;                // the chain's tween (no targets: a pause or a clock step)
  bool jump = false;         // an instant change of step.to instead of a tween
  int replaces = 0;          // the jump cancels the move of this slot
  std::vector<std::pair<int, int>> draws{};  // whole numbers drawn when the step is created
  std::vector<Tween> beside{};  // created with the step, after it
};

// Where the entry's delay argument applies.
enum class DelayAt {
  FirstStep,  // the chain waits that long before its first step
  EveryStep,  // each step of the chain waits it again
  None,       // the entry starts at once whatever it is given
  Marked,     // the tweens marked d (each rise, both tracks, the steps the row names)
};

struct Row {
  std::string name;
  bool guarded = false;
  DelayAt delay = DelayAt::FirstStep;
  std::vector<Link> chain{};
  std::vector<Tween> atCall{};  // tracks started at the call
  bool bottomAnchor = false;    // anchorY to 1 first, y moved down so the picture stays put
};

// Every row, the numbered shakes first, then the vehicles.
const std::vector<Row>& rows();
// The aliases: (alias, row name).
const std::vector<std::pair<std::string, std::string>>& aliases();
// Plays a row on the object with that delay.
void run(const Row& row, const engine::DisplayObjectPtr& object, double delay);

}  // namespace Classes::Jigsaw::Animations::catalogue
