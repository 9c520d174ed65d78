#pragma once
// Classes.Games.Racing.LevelUtils: the small functions the stage and the ground share: splitting
// a text at a separator, reading a whole file, cutting the ground outline into track chunks, the
// two smoothing passes and flattening a point list into numbers.
//
// The outline is kept in double from the level file to the chunks: its points are sums of
// quarters and halves of the level's numbers, and a long track would drift in float.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files/file_areas.h"

namespace Classes::Games::Racing::LevelUtils {

struct LevelPoint {
  double x = 0, y = 0;
  bool operator==(const LevelPoint&) const = default;
};
using Points = std::vector<LevelPoint>;

// Points a track chunk holds at most (besides its closing points).
inline constexpr size_t kChunkLength = 10000;
// How far above the outline a chunk's closing point lies.
inline constexpr double kClosingRise = 0.1;

// Cuts the outline into track chunks closed down to the bottom line: at every 10000th point the
// chunk ends with (x, y − 0.1) and (x, bottom), and the next begins with (x, bottom); the last ends
// with (x of the last point, bottom).
std::vector<Points> split_polygons(const Points& points, double bottom = 480);

// The pieces between separators, in order. An empty piece before a leading separator is dropped
// and nothing follows a final one; other empty pieces stay ("a,b,,c": a, b, "", c). An empty
// separator gives the whole text as one piece.
std::vector<std::string> split(std::string_view text, std::string_view separator);

// The file's whole text, or nothing when it cannot be opened.
std::optional<std::string> jsonFile(const std::string& path, engine::Area area = engine::Area::Resources);

// p1, then the points at 1/4, 1/2 and 3/4 of every segment, then (x of pn, y of pn−1): 3n − 1
// points. Fewer than two points come back as they are.
Points smooth_vertices(const Points& points);
// p1, the midpoint of every segment, then (x of pn, y of pn−1): n + 1 points.
Points smooth_vertices_simple(const Points& points);
// a passes of smooth_vertices, then b of smooth_vertices_simple (2 and 5 turn n points into 9n + 1).
Points smooth_vertices_pow(const Points& points, int a, int b);

// x1, y1, x2, y2, ...
std::vector<double> simplify_vertices(const Points& points);

}  // namespace Classes::Games::Racing::LevelUtils
