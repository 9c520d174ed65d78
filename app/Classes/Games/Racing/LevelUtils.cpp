/*
 * Turns a level's point list into the ground outline and cuts it up, next to two helpers for text
 * and files. Both smoothing passes run through smoothBy, which fixes the end points and leaves the
 * points in between to a callback. The functions keep no state and return new values.
 */
#include "Classes/Games/Racing/LevelUtils.h"

#include "engine/core/runtime.h"

namespace Classes::Games::Racing::LevelUtils {

std::vector<Points> split_polygons(const Points& points, double bottom) {
  std::vector<Points> chunks;
  Points current;
  for (size_t i = 0; i < points.size(); ++i) {
    const LevelPoint& p = points[i];
    // The cut point belongs to both sides: it closes this chunk, raised by 0.1, and is then pushed
    // as the next one's first surface point. An outline of 25000 points is cut at its 10000th and
    // 20000th, giving three chunks.
    if ((i + 1) % kChunkLength == 0) {
      current.push_back({p.x, p.y - kClosingRise});
      current.push_back({p.x, bottom});
      chunks.push_back(std::move(current));
      current = {{p.x, bottom}};
    }
    current.push_back(p);
  }
  if (!points.empty()) current.push_back({points.back().x, bottom});
  chunks.push_back(std::move(current));
  return chunks;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  // An empty separator would be found at the same place forever, so it is handled before the loop.
  if (separator.empty()) {
    if (!text.empty()) pieces.emplace_back(text);
    return pieces;
  }
  size_t from = 0;
  // For ",a,,b," the scan starts at 1 and yields "a", an empty piece and "b", then stops because
  // from has reached the end.
  if (text.starts_with(separator)) from = separator.size();
  while (from < text.size()) {
    const size_t at = text.find(separator, from);
    if (at == std::string_view::npos) {
      pieces.emplace_back(text.substr(from));
      break;
    }
    pieces.emplace_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  return pieces;
}

std::optional<std::string> jsonFile(const std::string& path, engine::Area area) {
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) return std::nullopt;
  return rt->service<engine::FileAreas>().readText(area, path);
}

namespace {

// The first point, the points that pointsOf gives for every segment, then the last point's x at
// the y of the point before it.
template <class Each>
Points smoothBy(const Points& points, size_t perSegment, Each pointsOf) {
  if (points.size() < 2) return points;
  Points out;
  out.reserve(2 + (points.size() - 1) * perSegment);
  out.push_back(points.front());
  for (size_t i = 0; i + 1 < points.size(); ++i) pointsOf(points[i], points[i + 1], out);
  // The last point loses its own y on each pass: (0, 0), (8, 4) smoothed by midpoints becomes (0,
  // 0), (4, 2), (8, 0).
  out.push_back({points.back().x, points[points.size() - 2].y});
  return out;
}

}  // namespace

Points smooth_vertices(const Points& points) {
  return smoothBy(points, 3, [](const LevelPoint& a, const LevelPoint& b, Points& out) {
    out.push_back({(3 * a.x + b.x) / 4, (3 * a.y + b.y) / 4});
    out.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
    out.push_back({(a.x + 3 * b.x) / 4, (a.y + 3 * b.y) / 4});
  });
}

Points smooth_vertices_simple(const Points& points) {
  return smoothBy(points, 1, [](const LevelPoint& a, const LevelPoint& b, Points& out) {
    out.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2});
  });
}

Points smooth_vertices_pow(const Points& points, int a, int b) {
  Points out = points;
  // Passes of the first kind nearly triple the list, the others add one point each: 4 points with
  // 2 and 5 passes grow to 11, 32 and finally 37.
  for (int i = 0; i < a; ++i) out = smooth_vertices(out);
  for (int i = 0; i < b; ++i) out = smooth_vertices_simple(out);
  return out;
}

std::vector<double> simplify_vertices(const Points& points) {
  std::vector<double> flat;
  flat.reserve(points.size() * 2);
  for (const LevelPoint& p : points) {
    flat.push_back(p.x);
    flat.push_back(p.y);
  }
  return flat;
}

}  // namespace Classes::Games::Racing::LevelUtils
