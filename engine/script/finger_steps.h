#pragma once
// The finger steps of a step script, so that a walk can hold controls with several fingers:
//
//   down 1 900 600     # finger 1 goes down at x y
//   move 1 920 600     # finger 1 moves to x y
//   up 1 920 600       # finger 1 lifts at x y
//
// The id is a whole number from 0 (the mouse) to kMaxFingerId; coordinates lie within a million
// of 0. The phases go through Input like real touches, so its rules apply: without multitouch a
// second finger is ignored, and a move or lift of a touch that is not down (never went down, or
// was cancelled by a block) changes nothing.
#include <string>
#include <vector>

namespace engine {

class Input;

constexpr int kMaxFingerId = 99;

bool isFingerStep(const std::string& step);

// Runs one finger step (its words, the step's name first); returns the usage text when the
// words are not a valid step, else an empty string.
std::string runFingerStep(Input& input, const std::vector<std::string>& words);

}  // namespace engine
