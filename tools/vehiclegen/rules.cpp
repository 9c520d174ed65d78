/*
 * Looks up per-vehicle exceptions by id; ids without one get a null, empty or zero result.
 */
#include "rules.h"

namespace vehiclegen::rules {

const StartRule* startRule(std::string_view id, std::string_view piece) {
  for (const auto& r : kStartRules)
    if (r.id == id && r.piece == piece) return &r;
  return nullptr;
}

bool isSpin(std::string_view id) { return id.ends_with("_v2"); }

// For bicycle_v2 the fixed picture {694, 311, 654, 952} becomes {694, 310, 655, 953}.
Rect shadowDelta(std::string_view id) {
  if (id == "bicycle_v2") return {0, -1, 1, 1};
  if (id == "racecar") return {0, 0, 0, 2};
  return {};
}

std::optional<Rect> fixedPicture(std::string_view id) {
  if (id == "bicycle_v2") return Rect{694, 311, 654, 952};
  return std::nullopt;
}

}  // namespace vehiclegen::rules
