/*
 * Recognises the three finger words and turns one split step into a single touch call on Input,
 * refusing malformed words before Input is reached.
 */
#include "engine/script/finger_steps.h"

#include <cmath>

#include "engine/input/input.h"

namespace engine {
namespace {

constexpr double kFarthest = 1e6;

bool parse(const std::string& word, double lo, double hi, double& out) {
  try {
    size_t used = 0;
    out = std::stod(word, &used);
    // stod stops at the first character it cannot use, so "12px" gives used = 2 against a size of
    // 4 and is refused.
    return used == word.size() && std::isfinite(out) && out >= lo && out <= hi;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool isFingerStep(const std::string& step) { return step == "down" || step == "move" || step == "up"; }

std::string runFingerStep(Input& input, const std::vector<std::string>& words) {
  const std::string& step = words.at(0);
  double id = 0, x = 0, y = 0;
  // The word count is tested first, since the later tests index words 1 to 3.
  if (words.size() != 4 || !parse(words[1], 0, kMaxFingerId, id) || id != std::floor(id) ||
      !parse(words[2], -kFarthest, kFarthest, x) || !parse(words[3], -kFarthest, kFarthest, y))
    return "usage: " + step + " ID X Y (ID a whole number from 0 to " + std::to_string(kMaxFingerId) + ")";
  const int finger = static_cast<int>(id);
  const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
  if (step == "down") input.touchBegin(finger, fx, fy);
  else if (step == "move") input.touchMove(finger, fx, fy);
  else input.touchEnd(finger, fx, fy);
  return {};
}

}  // namespace engine
