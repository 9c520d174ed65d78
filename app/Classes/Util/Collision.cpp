/*
 * Compares two display objects by their axis-aligned bounding boxes on the screen, so transparent
 * corners and rotated shapes count with their whole box. Both functions accept null objects.
 */
#include "Classes/Util/Collision.h"

#include <cmath>

namespace Classes::Util::Collision {
namespace {

// [aMin, aMax] and [bMin, bMax] share at least one point.
bool overlaps(float aMin, float aMax, float bMin, float bMax) {
  // Touching edges count: [0, 10] and [10, 20] overlap at 10.
  return (aMin <= bMin && aMax >= bMin) || (aMin >= bMin && aMin <= bMax);
}

}  // namespace

bool hasCollided(const engine::DisplayObjectPtr& a, const engine::DisplayObjectPtr& b) {
  if (!a || !b) return false;
  const engine::Bounds p = a->contentBounds(), q = b->contentBounds();
  return overlaps(p.xMin, p.xMax, q.xMin, q.xMax) && overlaps(p.yMin, p.yMax, q.yMin, q.yMax);
}

std::optional<float> distanceToCenter(const engine::DisplayObjectPtr& a, const engine::DisplayObjectPtr& b) {
  // No value means an object is missing, whereas 0 means the centres coincide.
  if (!a || !b) return std::nullopt;
  const engine::Bounds p = a->contentBounds(), q = b->contentBounds();
  const float dx = (q.xMin + (q.xMax - q.xMin) * 0.5f) - (p.xMin + (p.xMax - p.xMin) * 0.5f);
  const float dy = (q.yMin + (q.yMax - q.yMin) * 0.5f) - (p.yMin + (p.yMax - p.yMin) * 0.5f);
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace Classes::Util::Collision
