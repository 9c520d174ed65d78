#include "placer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

#include "rules.h"

namespace vehiclegen {
namespace {

constexpr int kCoarseStep = 16, kFineStep = 2;  // candidate grids
constexpr int kEdgeMargin = 2;      // a start corner never sits this close to the picture's edge
constexpr int kHomeMargin = 48;     // a little more than the snap distance
constexpr int kWideScreenEdge = 1400;  // wide screens enlarge the board and cut it off about here
constexpr double kInf = std::numeric_limits<double>::infinity();

enum class Corner { Free, Inside, Outside };

struct Slot {
  Entry* entry = nullptr;
  int xLo = 0, xHi = 0, yLo = 0, yHi = 0;
  Corner mode = Corner::Free;
  bool placed = false;
  int sx = 0, sy = 0;
  uint64_t salt = 0;

  Rect waiting() const { return {sx, sy, entry->rect.w, entry->rect.h}; }
};

struct Vehicle {
  std::string id;
  Rect picture;
  std::vector<Slot> slots;
  std::vector<size_t> order;  // biggest first
};

// Inside or outside the picture's rectangle with a margin; nullopt on its edge.
std::optional<Corner> cornerOf(const Rect& pic, int sx, int sy) {
  const bool in = sx >= pic.x + kEdgeMargin && sx <= pic.right() - kEdgeMargin && sy >= pic.y + kEdgeMargin &&
                  sy <= pic.bottom() - kEdgeMargin;
  if (in) return Corner::Inside;
  const bool near = sx >= pic.x - kEdgeMargin && sx <= pic.right() + kEdgeMargin && sy >= pic.y - kEdgeMargin &&
                    sy <= pic.bottom() + kEdgeMargin;
  if (near) return std::nullopt;
  return Corner::Outside;
}

int gapBetween(const Rect& a, const Rect& b) {
  const int dx = std::max({0, b.x - a.right(), a.x - b.right()});
  const int dy = std::max({0, b.y - a.bottom(), a.y - b.bottom()});
  return std::max(dx, dy);
}

// How bad it is for slot i to wait at (sx, sy) given the slots already placed.
double cost(const Vehicle& v, size_t i, int sx, int sy) {
  const Slot& s = v.slots[i];
  const Rect r{sx, sy, s.entry->rect.w, s.entry->rect.h};
  const double a = static_cast<double>(r.area());
  double c = 3.0 * overlapArea(r, v.picture) / a;  // hides the silhouette
  for (size_t j = 0; j < v.slots.size(); ++j)
    if (j != i && v.slots[j].placed) c += 2.0 * overlapArea(r, v.slots[j].waiting()) / a;  // hides another piece
  c += 4.0 * std::max(0, r.bottom() - kWideScreenEdge) / r.h;  // off the bottom of a wide screen
  c += 0.002 * std::max(0, gapBetween(r, v.picture) - 80);  // far from the picture
  const uint64_t noise = mix64(s.salt ^ (static_cast<uint64_t>(sx + 4096) << 20) ^ static_cast<uint64_t>(sy + 4096));
  return c + 0.05 * static_cast<double>(noise % 1000) / 1000.0;
}

bool allowed(const Vehicle& v, const Slot& s, Corner mode, int sx, int sy) {
  if (std::abs(sx - s.entry->rect.x) <= kHomeMargin && std::abs(sy - s.entry->rect.y) <= kHomeMargin) return false;
  const auto corner = cornerOf(v.picture, sx, sy);
  if (!corner) return false;
  return mode == Corner::Free || *corner == mode;
}

std::vector<int> steps(int lo, int hi, int step) {
  std::vector<int> out;
  for (int v = lo; v < hi; v += step) out.push_back(v);
  if (hi >= lo) out.push_back(hi);
  return out;
}

struct Best {
  double cost = kInf;
  int sx = 0, sy = 0;
};

// The best spot for slot i with the others where they are: a coarse grid, then a fine one
// around the coarse winner. `onlyY` restricts the search to one row.
Best bestSpot(const Vehicle& v, size_t i, Corner mode, const std::vector<int>* onlyY = nullptr) {
  const Slot& s = v.slots[i];
  Best best;
  auto consider = [&](int sx, int sy) {
    if (!allowed(v, s, mode, sx, sy)) return;
    const double c = cost(v, i, sx, sy);
    if (c < best.cost) best = {c, sx, sy};
  };
  const auto xs = steps(s.xLo, s.xHi, kCoarseStep);
  const auto ys = onlyY ? *onlyY : steps(s.yLo, s.yHi, kCoarseStep);
  for (int sy : ys)
    for (int sx : xs) consider(sx, sy);
  if (best.cost == kInf) return best;
  const Best coarse = best;
  const auto fx = steps(std::max(s.xLo, coarse.sx - kCoarseStep), std::min(s.xHi, coarse.sx + kCoarseStep), kFineStep);
  const auto fy = onlyY ? *onlyY
                        : steps(std::max(s.yLo, coarse.sy - kCoarseStep), std::min(s.yHi, coarse.sy + kCoarseStep), kFineStep);
  for (int sy : fy)
    for (int sx : fx) consider(sx, sy);
  return best;
}

Corner cornerNow(const Vehicle& v, const Slot& s) { return cornerOf(v.picture, s.sx, s.sy).value_or(Corner::Free); }

void place(Vehicle& v, size_t i, const Best& b) {
  v.slots[i].sx = b.sx;
  v.slots[i].sy = b.sy;
  v.slots[i].placed = true;
}

double slotCost(const Vehicle& v, size_t i) { return cost(v, i, v.slots[i].sx, v.slots[i].sy); }

// Moves each slot to its best spot with the others fixed, twice over, keeping its corner mode.
void refine(Vehicle& v) {
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i : v.order) {
      v.slots[i].placed = false;
      const Best b = bestSpot(v, i, v.slots[i].mode);
      v.slots[i].placed = true;
      if (b.cost < slotCost(v, i)) place(v, i, b);
    }
}

// Places every slot, biggest first, then improves each with the others fixed. A slot keeps the
// corner mode it has.
void layOut(Vehicle& v) {
  for (auto& s : v.slots) s.placed = false;
  for (size_t i : v.order) {
    const Best b = bestSpot(v, i, v.slots[i].mode);
    if (b.cost == kInf) throw BuildError(v.id + ": piece " + v.slots[i].entry->name + " has no place to wait");
    place(v, i, b);
  }
  refine(v);
}


void lockModes(Vehicle& v) {
  for (auto& s : v.slots) s.mode = cornerNow(v, s);
}

int insideCount(const std::vector<Vehicle>& vs) {
  int n = 0;
  for (const auto& v : vs)
    for (const auto& s : v.slots) n += cornerNow(v, s) == Corner::Inside ? 1 : 0;
  return n;
}

// The cheapest change of one slot of v to `mode` (others fixed): the cost it adds.
struct Flip {
  double delta = kInf;
  size_t slot = 0;
  Best spot;
};

Flip cheapestFlip(const Vehicle& v, Corner mode) {
  Flip f;
  for (size_t i = 0; i < v.slots.size(); ++i) {
    if (cornerNow(v, v.slots[i]) == mode) continue;
    const Best b = bestSpot(v, i, mode);
    if (b.cost == kInf) continue;
    const double d = b.cost - slotCost(v, i);
    if (d < f.delta) f = {d, i, b};
  }
  return f;
}

// Moves the one slot over all vehicles that reaches row `y` most cheaply, keeping its corner.
bool pinRow(std::vector<Vehicle>& vs, int y) {
  double bestDelta = kInf;
  Vehicle* bv = nullptr;
  size_t bi = 0;
  Best bs;
  const std::vector<int> row{y};
  for (auto& v : vs)
    for (size_t i = 0; i < v.slots.size(); ++i) {
      const Slot& s = v.slots[i];
      if (y < s.yLo || y > s.yHi) continue;
      if (s.sy == rules::kStartYMin || s.sy == rules::kStartYMax) continue;  // holds the other extreme
      const Best b = bestSpot(v, i, cornerNow(v, s), &row);
      if (b.cost == kInf) continue;
      const double d = b.cost - slotCost(v, i);
      if (d < bestDelta) bestDelta = d, bv = &v, bi = i, bs = b;
    }
  if (!bv) return false;
  place(*bv, bi, bs);
  return true;
}

}  // namespace

void placeStarts(std::vector<NamedLayout>& layouts, uint64_t seed) {
  std::vector<Vehicle> vs;
  int fixedInside = 0, fixedMinY = 1 << 30, fixedMaxY = -(1 << 30);
  for (auto& [id, layout] : layouts) {
    bool given = layout.pieceCount() > 0;
    for (size_t i = 0; i < layout.pieceCount(); ++i) given = given && layout.piece(i).hasStart;
    if (given) {
      for (size_t i = 0; i < layout.pieceCount(); ++i) {
        const Entry& p = layout.piece(i);
        fixedInside += cornerInside(layout, p) ? 1 : 0;
        fixedMinY = std::min(fixedMinY, p.sy);
        fixedMaxY = std::max(fixedMaxY, p.sy);
      }
      continue;
    }
    Vehicle v;
    v.id = id;
    v.picture = layout.solution().rect;
    for (size_t i = 0; i < layout.pieceCount(); ++i) {
      Slot s;
      s.entry = &layout.piece(i);
      const auto* rule = rules::startRule(id, s.entry->name);
      const int w = s.entry->rect.w, h = s.entry->rect.h;
      if (rule && rule->sx) {
        s.xLo = s.xHi = *rule->sx;
      } else if (rule && rule->pastRightEdge) {
        s.xLo = kDesignWidth - w + 1;
        s.xHi = rules::kStartXMax;
      } else {
        s.xLo = 0;
        s.xHi = std::min(rules::kStartXMax, kDesignWidth - w);
      }
      s.yLo = rules::kStartYMin;
      s.yHi = std::min(rules::kStartYMax, kDesignHeight - h);
      if (s.xLo > s.xHi || s.yLo > s.yHi)
        throw BuildError(id + ": piece " + s.entry->name + " (" + describe(s.entry->rect) + ") cannot wait where it must");
      Hasher hs;
      hs.add(static_cast<int64_t>(seed)).add(id).add(s.entry->name);
      s.salt = hs.value();
      v.slots.push_back(s);
    }
    v.order.resize(v.slots.size());
    std::iota(v.order.begin(), v.order.end(), size_t{0});
    std::stable_sort(v.order.begin(), v.order.end(),
                     [&](size_t a, size_t b) { return v.slots[a].entry->rect.area() > v.slots[b].entry->rect.area(); });
    vs.push_back(std::move(v));
  }

  // 1. Each vehicle on its own.
  for (auto& v : vs) {
    layOut(v);
    lockModes(v);
  }

  // 2. Exactly the required number of start corners inside their picture: flip the slots whose
  //    change costs least, one at a time, over all vehicles.
  int need = rules::kCornersInside - fixedInside - insideCount(vs);
  std::vector<Flip> flips(vs.size());
  Corner dir = need > 0 ? Corner::Inside : Corner::Outside;
  for (size_t k = 0; k < vs.size(); ++k) flips[k] = cheapestFlip(vs[k], dir);
  while (need != 0) {
    const Corner want = need > 0 ? Corner::Inside : Corner::Outside;
    if (want != dir) {
      dir = want;
      for (size_t k = 0; k < vs.size(); ++k) flips[k] = cheapestFlip(vs[k], dir);
    }
    size_t bk = 0;
    for (size_t k = 1; k < vs.size(); ++k)
      if (flips[k].delta < flips[bk].delta) bk = k;
    if (vs.empty() || flips[bk].delta == kInf)
      throw BuildError("start points: cannot put exactly " + std::to_string(rules::kCornersInside) +
                       " start corners inside their pictures");
    Vehicle& v = vs[bk];
    place(v, flips[bk].slot, flips[bk].spot);
    v.slots[flips[bk].slot].mode = dir;
    refine(v);  // the others make room, keeping their corners
    flips[bk] = cheapestFlip(v, dir);
    need += dir == Corner::Inside ? -1 : 1;
  }

  // 3. The start rows reach their extremes.
  int minY = fixedMinY, maxY = fixedMaxY;
  for (const auto& v : vs)
    for (const auto& s : v.slots) minY = std::min(minY, s.sy), maxY = std::max(maxY, s.sy);
  if (minY != rules::kStartYMin && !pinRow(vs, rules::kStartYMin))
    throw BuildError("start points: no piece can wait at the top row y " + std::to_string(rules::kStartYMin));
  if (maxY != rules::kStartYMax && !pinRow(vs, rules::kStartYMax))
    throw BuildError("start points: no piece can wait at the bottom row y " + std::to_string(rules::kStartYMax));

  for (auto& v : vs)
    for (auto& s : v.slots) {
      s.entry->hasStart = true;
      s.entry->sx = s.sx;
      s.entry->sy = s.sy;
    }
}

}  // namespace vehiclegen
