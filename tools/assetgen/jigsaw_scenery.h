#pragma once
// The scenery behind (and, for two pictures, in front of) a jigsaw vehicle, painted with cairo:
// simple layered shapes, a sky gradient, soft outlines a shade darker than their fill and low
// contrast, so the vehicle stands out. Every kind puts its ground where the vehicle stands.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace assetgen {

struct SceneryPlan {
  std::string kind;  // one of sceneryKinds()
  double ground = 0;  // y of the line the vehicle stands (or floats) on, in background pixels
  double vehicleX = 0, vehicleW = 0;
  uint64_t seed = 0;  // places clouds, trees and the like; the same seed paints the same picture
};

const std::vector<std::string>& sceneryKinds();
const std::vector<std::string>& frontKinds();

// Paints a 1024 × 768 background.
Image paintScenery(const SceneryPlan& plan, int width, int height);
// Paints a piece of scenery that stands in front of the vehicle, filling width × height with its
// foot on the bottom edge.
Image paintFront(const std::string& kind, int width, int height);

}  // namespace assetgen
