#pragma once
// The scenery behind (and, for two pictures, in front of) a jigsaw vehicle, painted with cairo:
// simple layered shapes, a sky gradient, soft outlines a shade darker than their fill and low
// contrast, so the vehicle stands out. Every kind puts its ground where the vehicle stands.
#include <cairo.h>

#include <cstdint>
#include <string>

#include "image.h"

namespace assetgen {

struct SceneryPlan {
  // "city" (buildings behind a street), "park" (trees, a path), "sky" (clouds over far hills),
  // "site" (a construction site: fence, tower crane, sand), "warehouse" (shelves of boxes, a
  // lane on the floor), "underwater" (light rays, fish, the seabed), "snow" (mountains, pines,
  // snowfield), "rail" (fields, the track) or "sea" (a lighthouse, waves, the water line).
  std::string kind;
  double ground = 0;  // y of the line the vehicle stands (or floats) on, in background pixels
  uint64_t seed = 0;  // places clouds, trees and the like; the same seed paints the same picture
};

// Paints a background of width × height (the jigsaw's are 1024 × 768); throws on an unknown kind.
Image paintScenery(const SceneryPlan& plan, int width, int height);
// Paints a piece of scenery that stands in front of the vehicle, filling width × height with its
// foot on the bottom edge: "cones" (a warning pole between two traffic cones) or "seaweed"
// (seaweed over a rock and coral).
Image paintFront(const std::string& kind, int width, int height);

}  // namespace assetgen
