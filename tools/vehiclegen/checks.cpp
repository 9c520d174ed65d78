/*
 * Makes a vehicle's home layout from its measured pieces and tests layouts against the rules,
 * adding a sentence per violation to a list instead of stopping at the first. homeLayout supplies
 * the rectangles that checkRects tests, while checkStarts needs the start points and so belongs
 * after placement. checkAll runs both checks on each layout, prefixes the id, and then tests
 * totals and extremes that only make sense over the whole set.
 */
#include "checks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "rules.h"

namespace vehiclegen {
namespace {

std::string n(int v) { return std::to_string(v); }
// The stream's default format drops trailing zeros, so 512.0 prints as 512 and 512.5 as 512.5.
std::string n(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Gives the largest distance between matching edges. Rectangles at the same corner with widths 100
// and 105 differ by 5 on the right edge, so the result is 5. Comparing edges catches a shifted
// rectangle as well as one of the wrong size.
int edgeError(const Rect& a, const Rect& b) {
  return std::max({std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.right() - b.right()),
                   std::abs(a.bottom() - b.bottom())});
}

// The difference applies to each field, not each edge: {100, 100, 400, 300} plus {0, 10, 0, -10}
// is {100, 110, 400, 290}, whose top is 10 lower while its bottom stays at 400.
Rect plus(const Rect& r, const Rect& d) { return {r.x + d.x, r.y + d.y, r.w + d.w, r.h + d.h}; }

}  // namespace

Layout homeLayout(const VehicleSpec& spec, const std::vector<PieceRect>& measured, Problems& problems) {
  Layout layout;
  if (spec.fixedLayout) {
    layout = *spec.fixedLayout;
    for (const auto& m : measured) {
      // A measured number with no row in the fixed layout is passed over here; only pieces present
      // in both are compared.
      const Entry* row = layout.find(n(m.number));
      if (row && edgeError(m.rect, row->rect) > rules::kFixedTolerance)
        problems.push_back("piece-" + n(m.number) + " measures " + describe(m.rect) + " but must fill its fixed rectangle " +
                           describe(row->rect) + " (layouts/" + spec.id + ".json) within " + n(rules::kFixedTolerance) +
                           " units");
    }
    // The fixed rectangles are returned even when the drawing misses them, so the drawing can add
    // problems but never move a piece.
    return layout;
  }
  Rect whole;
  for (const auto& m : measured) whole = unite(whole, m.rect);
  if (spec.fixedPicture) {
    // With no measured pieces there is no union to compare, so the fixed picture is taken without
    // a message.
    if (!measured.empty() && edgeError(whole, *spec.fixedPicture) > rules::kFixedTolerance)
      problems.push_back("the whole picture measures " + describe(whole) + " but must measure " +
                         describe(*spec.fixedPicture) + " (within " + n(rules::kFixedTolerance) + " units on every edge)");
    // The fixed rectangle replaces the union even when the two differ within tolerance, so small
    // drawing differences don't reach the layout.
    whole = *spec.fixedPicture;
  }
  // Solution and Shadow must be the first two entries, as checkRects insists, with the pieces
  // following in measured order.
  layout.entries.push_back({"Solution", false, 0, 0, whole});
  layout.entries.push_back({"Shadow", false, 0, 0, plus(whole, spec.shadowDelta)});
  for (const auto& m : measured) layout.entries.push_back({n(m.number), false, 0, 0, m.rect});
  return layout;
}

void checkRects(const VehicleSpec& spec, const Layout& layout, Problems& problems) {
  // Returns at once because everything below reads the picture and silhouette through these two
  // entries.
  if (layout.entries.size() < 2 || layout.entries[0].name != "Solution" || layout.entries[1].name != "Shadow") {
    problems.push_back("the layout must start with \"Solution\" and \"Shadow\"");
    return;
  }
  const Rect& pic = layout.solution().rect;
  const Rect& shadow = layout.shadow().rect;
  // Exact comparison, with no tolerance: homeLayout computes the silhouette by the same sum, so
  // only a fixed layout's own rows can differ.
  if (shadow != plus(pic, spec.shadowDelta))
    problems.push_back("the silhouette (" + describe(shadow) + ") must be the picture's rectangle" +
                       (spec.shadowDelta == Rect{} ? std::string() : " adjusted by its fixed difference"));
  if (pic.w < rules::kPictureMinW || pic.w > rules::kPictureMaxW || pic.h < rules::kPictureMinH ||
      pic.h > rules::kPictureMaxH)
    problems.push_back("the whole picture is " + n(pic.w) + " × " + n(pic.h) + "; it must be " + n(rules::kPictureMinW) +
                       " to " + n(rules::kPictureMaxW) + " wide and " + n(rules::kPictureMinH) + " to " +
                       n(rules::kPictureMaxH) + " high");
  // Applies on top of the general size limits, so one picture can be reported by both tests.
  if (!rules::isSpin(spec.id) && (pic.w < rules::kBasePictureMinW || pic.w > rules::kBasePictureMaxW ||
                                  pic.h < rules::kBasePictureMinH || pic.h > rules::kBasePictureMaxH))
    problems.push_back("the whole picture is " + n(pic.w) + " × " + n(pic.h) + "; a base vehicle's must be " +
                       n(rules::kBasePictureMinW) + " to " + n(rules::kBasePictureMaxW) + " wide and " +
                       n(rules::kBasePictureMinH) + " to " + n(rules::kBasePictureMaxH) + " high");
  if (std::abs(pic.centreX() - rules::kCentreX) > rules::kCentreXTolerance)
    problems.push_back("the whole picture's centre is at x " + n(pic.centreX()) + "; it must be within " +
                       n(rules::kCentreXTolerance) + " of " + n(rules::kCentreX));
  if (pic.centreY() < rules::kCentreYMin || pic.centreY() > rules::kCentreYMax)
    problems.push_back("the whole picture's centre is at y " + n(pic.centreY()) + "; it must be from " +
                       n(rules::kCentreYMin) + " to " + n(rules::kCentreYMax));
  if (shadow.bottom() < rules::kShadowBottomMin)
    problems.push_back("the picture's bottom edge is at y " + n(shadow.bottom()) + "; it must be at " +
                       n(rules::kShadowBottomMin) + " or lower");

  const size_t count = layout.pieceCount();
  if (static_cast<int>(count) != spec.pieces)
    problems.push_back("the layout has " + n(static_cast<int>(count)) + " pieces, pieces.json gives " + n(spec.pieces));
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    const Entry& p = layout.piece(i);
    names.push_back(p.name);
    const std::string label = "piece-" + p.name + " (" + describe(p.rect) + ")";
    const Rect& r = p.rect;
    if (r.w < rules::kPieceMinW || r.w > rules::kPieceMaxW || r.h < rules::kPieceMinH || r.h > rules::kPieceMaxH)
      problems.push_back(label + " must be " + n(rules::kPieceMinW) + " to " + n(rules::kPieceMaxW) + " wide and " +
                         n(rules::kPieceMinH) + " to " + n(rules::kPieceMaxH) + " high");
    if (overhang(r, pic) > rules::kMaxOverhang)
      problems.push_back(label + " reaches " + n(overhang(r, pic)) + " units beyond the whole picture (at most " +
                         n(rules::kMaxOverhang) + ")");
    if (r.x < 0 || r.y < 0 || r.right() > kDesignWidth || r.bottom() > kDesignHeight)
      problems.push_back(label + " lies partly outside the design space");
    bool touches = false;
    // Stops at the first neighbour that shares some area. Pieces that merely touch along an edge
    // share none and are reported; a vehicle with a single piece is exempt.
    for (size_t j = 0; j < count && !touches; ++j) touches = j != i && overlapArea(r, layout.piece(j).rect) > 0;
    if (count > 1 && !touches) problems.push_back(label + " overlaps no other piece (pieces overlap where they meet)");
    // The piece may start no further right than kStartXMax and must still cross the edge. If the
    // design were 1000 wide and the limit 900, a piece 100 wide would end exactly at 1000, not
    // past it, so the width must be greater than the difference.
    if (const auto* rule = rules::startRule(spec.id, p.name); rule && rule->pastRightEdge && r.w <= kDesignWidth - rules::kStartXMax)
      problems.push_back(label + " must be wider than " + n(kDesignWidth - rules::kStartXMax) +
                         " units: it waits reaching past the right edge");
  }
  std::vector<std::string> want;
  for (int k : spec.order) want.push_back(n(k));
  auto joined = [](const std::vector<std::string>& v) {
    std::string s;
    for (const auto& w : v) s += (s.empty() ? "" : ", ") + w;
    return s;
  };
  // Order is compared only when the count is right, since a wrong count is already reported and
  // would always mismatch here too.
  if (names != want && static_cast<int>(count) == spec.pieces)
    problems.push_back("the pieces must stand in the order " + joined(want) + " (found " + joined(names) + ")");
}

bool cornerInside(const Layout& layout, const Entry& piece) { return contains(layout.solution().rect, piece.sx, piece.sy); }

void checkStarts(const std::string& id, const Layout& layout, Problems& problems) {
  for (size_t i = 0; i < layout.pieceCount(); ++i) {
    const Entry& p = layout.piece(i);
    const std::string label = "piece-" + p.name;
    if (!p.hasStart) {
      problems.push_back(label + " has no start point");
      // Without a start point sx and sy mean nothing, so the remaining tests are skipped for this
      // piece.
      continue;
    }
    const std::string at = " (start " + n(p.sx) + ", " + n(p.sy) + ")";
    const auto* rule = rules::startRule(id, p.name);
    // Too close means close on both axes. If the snap distance were 20, an offset of (5, 10) would
    // be reported, while (5, 30) and (20, 0) would pass because the comparison is strict.
    if (std::abs(p.sx - p.rect.x) < rules::kSnapDistance && std::abs(p.sy - p.rect.y) < rules::kSnapDistance)
      problems.push_back(label + at + " starts within " + n(rules::kSnapDistance) + " units of its home point");
    if (p.sx < rules::kStartXMin || p.sx > rules::kStartXMax || p.sy < rules::kStartYMin || p.sy > rules::kStartYMax)
      problems.push_back(label + at + " starts outside x " + n(rules::kStartXMin) + " to " + n(rules::kStartXMax) +
                         ", y " + n(rules::kStartYMin) + " to " + n(rules::kStartYMax));
    if (rule && rule->sx && p.sx != *rule->sx)
      problems.push_back(label + at + " must start at x " + n(*rule->sx));
    // A negative x is accepted only where the piece's rule itself names one; the test above then
    // holds the piece to that exact value.
    if (p.sx < 0 && !(rule && rule->sx && *rule->sx < 0))
      problems.push_back(label + at + " waits partly left of the design space");
    // Pieces with the rule must cross the right edge and all others must not. A piece that ends
    // exactly at kDesignWidth has not crossed it.
    const bool pastRight = p.sx + p.rect.w > kDesignWidth;
    if (rule && rule->pastRightEdge && !pastRight)
      problems.push_back(label + at + " must wait reaching past the right edge");
    if (pastRight && !(rule && rule->pastRightEdge))
      problems.push_back(label + at + " waits partly right of the design space");
    if (p.sy < 0 || p.sy + p.rect.h > kDesignHeight)
      problems.push_back(label + at + " waits partly outside the design space vertically");
  }
}

void checkAll(const Catalog& catalog, const std::vector<NamedLayout>& layouts, Problems& problems) {
  if (static_cast<int>(catalog.vehicles.size()) != rules::kVehicleCount)
    problems.push_back("pieces.json lists " + n(static_cast<int>(catalog.vehicles.size())) + " vehicles; there must be " +
                       n(rules::kVehicleCount));
  int pieces = 0, inside = 0;
  // The extremes start reversed so that the first piece replaces both ends; 1 << 30 still fits in
  // an int.
  int minSx = 1 << 30, maxSx = -(1 << 30), minSy = 1 << 30, maxSy = -(1 << 30);
  for (const auto& [id, layout] : layouts) {
    const VehicleSpec* spec = catalog.find(id);
    // Problems collect per vehicle because the two checks don't add the id; it is prefixed once
    // below.
    Problems own;
    if (!spec) {
      own.push_back("has a layout but no entry in pieces.json");
    } else {
      checkRects(*spec, layout, own);
      checkStarts(id, layout, own);
    }
    for (const auto& p : own) problems.push_back(id + ": " + p);
    // Counts every layout's pieces, even those of a layout with no catalog entry, so such a layout
    // also shifts the totals.
    for (size_t i = 0; i < layout.pieceCount(); ++i) {
      const Entry& p = layout.piece(i);
      ++pieces;
      inside += cornerInside(layout, p) ? 1 : 0;
      minSx = std::min(minSx, p.sx);
      maxSx = std::max(maxSx, p.sx);
      minSy = std::min(minSy, p.sy);
      maxSy = std::max(maxSy, p.sy);
    }
  }
  // The opposite direction to the loop above, which finds layouts without a catalog entry.
  for (const auto& v : catalog.vehicles)
    if (std::none_of(layouts.begin(), layouts.end(), [&](const auto& l) { return l.id == v.id; }))
      problems.push_back(v.id + ": has no layout");
  if (pieces != rules::kPieceTotal)
    problems.push_back("the layouts hold " + n(pieces) + " pieces in all; there must be " + n(rules::kPieceTotal));
  // An exact total over all vehicles, so moving one start point across a picture's edge can break
  // it although that piece passes its own checks.
  if (inside != rules::kCornersInside)
    problems.push_back(n(inside) + " start corners lie inside their picture's rectangle; there must be " +
                       n(rules::kCornersInside));
  // The limits must be reached, not merely respected: moving the only piece that stands at an
  // extreme is reported here even though its new position is within range.
  if (minSx != rules::kStartXMin || maxSx != rules::kStartXMax)
    problems.push_back("start x runs from " + n(minSx) + " to " + n(maxSx) + "; it must run from " +
                       n(rules::kStartXMin) + " to " + n(rules::kStartXMax));
  if (minSy != rules::kStartYMin || maxSy != rules::kStartYMax)
    problems.push_back("start y runs from " + n(minSy) + " to " + n(maxSy) + "; it must run from " +
                       n(rules::kStartYMin) + " to " + n(rules::kStartYMax));
}

}  // namespace vehiclegen
