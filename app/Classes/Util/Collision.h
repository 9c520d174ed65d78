#pragma once
// Classes.Util.Collision: tests on the axis-aligned bounding boxes of two display objects in
// content coordinates (where they are on the screen, whatever groups hold them).
#include <optional>

#include "engine/display/display_object.h"

namespace Classes::Util::Collision {

// False when either is missing; otherwise whether the boxes overlap on both axes, closed
// ranges, so boxes that only touch along an edge or at a corner count as overlapping.
bool hasCollided(const engine::DisplayObjectPtr& a, const engine::DisplayObjectPtr& b);

// The distance between the centres of the two boxes; nothing when either object is missing.
std::optional<float> distanceToCenter(const engine::DisplayObjectPtr& a, const engine::DisplayObjectPtr& b);

}  // namespace Classes::Util::Collision
