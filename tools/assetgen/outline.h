#pragma once
// Collision outlines drawn inside a picture's SVG: a hidden group (display="none", so it never
// shows in the picture) whose <polygon> children are the fixtures of one shape, in document order.
//
//   <g id="body" display="none">
//     <polygon points="11 26 97 26 ..."/>        <!-- picture pixels, y downward -->
//   </g>
//
// Points are read in the picture's own pixels and written about its centre. Neither the group
// nor its polygons may carry a transform: the numbers in the file are the outline.
#include <string>
#include <vector>

#include "fs_util.h"

namespace assetgen {

struct Point {
  double x = 0, y = 0;
};
using Polygon = std::vector<Point>;

struct Extent {
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
};

// The polygons of group `id` in the drawing, centred on the picture (its width and height / 2).
// Throws BuildError when the drawing has no such group, the group is visible, a polygon's points
// do not parse, or anything is transformed.
std::vector<Polygon> readOutline(const fs::path& svg, const std::string& id);

// The ids of every hidden group with polygons in a drawing, in document order.
std::vector<std::string> outlineGroups(const fs::path& svg);

// Why a polygon is not a fixture the physics world takes (3 to 8 points, strictly convex,
// clockwise as seen on screen, y downward); empty when it is one.
std::string polygonFault(const Polygon& p);

Extent extentOf(const std::vector<Polygon>& polygons);

// A number as the tables write it: rounded to thousandths, and "12" rather than "12.0".
std::string numberText(double v);

}  // namespace assetgen
