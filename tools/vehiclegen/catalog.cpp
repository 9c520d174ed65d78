/*
 * Turns each id in pieces.json into a spec holding its piece count, drawing path, rule rectangles
 * and stacking order, with a fixed layout replacing the default order where one exists. The first
 * bad entry throws, so a caller gets a complete catalog or none. Sorting by id at the end gives
 * later hashes and sheets a steady order.
 */
#include "catalog.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "rules.h"

namespace vehiclegen {

// The pointer leads into `vehicles` and holds only while that vector is unchanged; an unknown id
// gives null.
const VehicleSpec* Catalog::find(const std::string& id) const {
  for (const auto& v : vehicles)
    if (v.id == id) return &v;
  return nullptr;
}

Catalog loadCatalog(const fs::path& vehiclesDir) {
  Catalog c;
  c.dir = vehiclesDir;
  const fs::path piecesFile = vehiclesDir / "pieces.json";
  // The last argument turns parse exceptions off, so bad JSON comes back as a discarded value and
  // can be reported with the file's name.
  const auto j = nlohmann::json::parse(readFile(piecesFile), nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw BuildError(piecesFile.string() + ": not a JSON object");
  for (const auto& [id, n] : j.items()) {
    // The type test comes first because get<int>() throws on a string or other non-number.
    if (!n.is_number_integer() || n.get<int>() < rules::kMinPieces || n.get<int>() > rules::kMaxPieces)
      throw BuildError(piecesFile.string() + ": " + id + ": the piece count must be a whole number from " +
                       std::to_string(rules::kMinPieces) + " to " + std::to_string(rules::kMaxPieces));
    VehicleSpec v;
    v.id = id;
    v.pieces = n.get<int>();
    v.drawing = vehiclesDir / (id + ".svg");
    v.fixedPicture = rules::fixedPicture(id);
    v.shadowDelta = rules::shadowDelta(id);
    for (int k = 1; k <= v.pieces; ++k) v.order.push_back(k);
    const fs::path fixed = vehiclesDir / "layouts" / (id + ".json");
    if (fs::exists(fixed)) {
      v.fixedText = readFile(fixed);
      std::string why;
      auto layout = parseLayout(v.fixedText, why);
      if (!layout) throw BuildError(fixed.string() + ": " + why);
      if (static_cast<int>(layout->pieceCount()) != v.pieces)
        throw BuildError(fixed.string() + ": has " + std::to_string(layout->pieceCount()) + " pieces, pieces.json says " +
                         std::to_string(v.pieces));
      // The fixed layout's list order is the vehicle's stacking order (canoe: 3, 2, 1).
      v.order.clear();
      for (size_t i = 0; i < layout->pieceCount(); ++i) {
        const Entry& e = layout->piece(i);
        if (!e.hasStart) throw BuildError(fixed.string() + ": piece " + e.name + " has no start point");
        if (e.name.empty() || e.name.find_first_not_of("0123456789") != std::string::npos)
          throw BuildError(fixed.string() + ": piece names must be numbers, found \"" + e.name + "\"");
        v.order.push_back(std::stoi(e.name));
      }
      // Sorting a copy leaves the stacking order alone. Names 3, 2, 1 sort to 1, 2, 3 and pass; 1,
      // 1, 3 fails at k = 2. The count check above keeps sorted[k - 1] in range.
      auto sorted = v.order;
      std::sort(sorted.begin(), sorted.end());
      for (int k = 1; k <= v.pieces; ++k)
        if (sorted[k - 1] != k) throw BuildError(fixed.string() + ": pieces must be numbered 1 to N with no gap");
      v.fixedLayout = std::move(layout);
    }
    c.vehicles.push_back(std::move(v));
  }
  // Fixed layouts without an id in pieces.json are a mistake worth stopping for.
  if (fs::is_directory(vehiclesDir / "layouts"))
    for (const auto& f : fs::directory_iterator(vehiclesDir / "layouts"))
      if (f.path().extension() == ".json" && !c.find(f.path().stem().string()))
        throw BuildError(f.path().string() + ": no id of that name in pieces.json");
  std::sort(c.vehicles.begin(), c.vehicles.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  return c;
}

}  // namespace vehiclegen
