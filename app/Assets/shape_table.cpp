/*
 * Reads named collision outlines from JSON modules, checks them and hands out scaled copies.
 * requireShapeTable parses a file and caches the result per runtime, physicsData copies the table
 * into an independent set, and that set yields either raw records or fixture definitions shifted
 * to fit a display object. The cache also remembers failures as null entries, which stay until
 * dropShapeTables removes them.
 */
#include "Assets/shape_table.h"

#include <map>

#include "Assets/sheet_descriptor.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"

namespace Assets {
namespace {

struct ShapeModules {
  explicit ShapeModules(engine::Runtime&) {}
  std::map<std::string, ShapeTablePtr> tables;
};

// Null without a current runtime, so each caller tests the pointer first.
ShapeModules* modules() {
  engine::Runtime* rt = engine::Runtime::current();
  return rt ? &rt->service<ShapeModules>() : nullptr;
}

// The "data" map, when every shape is a list the physics world can read; else why not.
std::string problemOf(const engine::Record& module) {
  if (!module.is_object() || !module.contains("data") || !module["data"].is_object()) return "no \"data\" map";
  const engine::Record& shapes = module["data"];
  // A trial conversion of every shape; the definitions are thrown away and only the first failure
  // is reported.
  for (auto it = shapes.begin(); it != shapes.end(); ++it) {
    std::vector<engine::FixtureDef> defs;
    std::string why;
    if (!engine::fixturesFromRecord(it.value(), defs, &why)) return "shape \"" + it.key() + "\": " + why;
  }
  return {};
}

}  // namespace

engine::Record ShapeSet::get(const std::string& name) const {
  if (auto it = data.find(name); it != data.end()) return *it;
  engine::logWarn("shape table: no shape \"", name, "\"");
  return engine::Record::array();
}

std::string ShapeSet::getFixtureId(const std::string& name, int index) const {
  const auto it = data.find(name);
  // The lower bound matters because index 0 would pass the size test and then address element -1.
  // Index 3 reads element 2.
  if (it == data.end() || index < 1 || static_cast<size_t>(index) > it->size()) return {};
  const engine::Record& fixture = (*it)[static_cast<size_t>(index - 1)];
  const auto id = fixture.find("pe_fixture_id");
  return id != fixture.end() && id->is_string() ? id->get<std::string>() : std::string();
}

std::vector<engine::FixtureDef> ShapeSet::fixturesFor(const std::string& name, const engine::DisplayObject& object) const {
  std::vector<engine::FixtureDef> defs;
  std::string why;
  if (!engine::fixturesFromRecord(get(name), defs, &why)) {
    engine::logError("shape table: shape \"", name, "\": ", why);
    return {};
  }
  // For a 100 × 40 object anchored at (0, 0) the shift is (50, 20), so a vertex at (-50, -20)
  // lands on the origin. With a centre anchor the shift is zero.
  const engine::Point shift{(0.5f - object.anchorX()) * object.width(), (0.5f - object.anchorY()) * object.height()};
  for (auto& def : defs) {
    // Polygon points and the circle offset are both moved, so the fixture's kind need not be known
    // here.
    for (auto& p : def.points) p = {p.x + shift.x, p.y + shift.y};
    def.offset = {def.offset.x + shift.x, def.offset.y + shift.y};
  }
  return defs;
}

// Works on a copy, so the cached table keeps its numbers. With scale 2 a vertex value of -15
// becomes -30 and a radius of 10 becomes 20. A fixture that has a "shape" does not get its radius
// scaled.
ShapeSet ShapeTable::physicsData(double scale) const {
  ShapeSet set;
  set.data = data_;
  for (auto& fixtures : set.data) {
    for (auto& fixture : fixtures) {
      if (auto shape = fixture.find("shape"); shape != fixture.end()) {
        for (auto& v : *shape) v = v.get<double>() * scale;
      } else if (auto radius = fixture.find("radius"); radius != fixture.end()) {
        *radius = radius->get<double>() * scale;
      }
    }
  }
  return set;
}

ShapeTablePtr requireShapeTable(const std::string& moduleName) {
  ShapeModules* m = modules();
  if (!m) return nullptr;
  // A hit may be a null entry from an earlier failure, which is returned without reading the file
  // or logging again.
  if (auto it = m->tables.find(moduleName); it != m->tables.end()) return it->second;
  auto& areas = engine::Runtime::current()->service<engine::FileAreas>();
  const std::string file = modulePathToFile(moduleName, ".json");
  ShapeTablePtr table;
  if (const auto text = areas.readText(engine::Area::Resources, file); !text) {
    engine::logError("shape table ", moduleName, ": cannot read ", file);
  } else {
    // With exceptions off, bad text gives a discarded record, which has to be tested before
    // problemOf looks inside.
    engine::Record module = engine::Record::parse(*text, nullptr, /*allow_exceptions=*/false);
    const std::string problem = module.is_discarded() ? "not JSON" : problemOf(module);
    // The constructor is private and open to this friend function only, so make_shared could not
    // call it.
    if (!problem.empty()) engine::logError("shape table ", moduleName, ": ", file, ": ", problem);
    else table.reset(new ShapeTable(moduleName, std::move(module["data"])));
  }
  // An unusable module stays unread until it is dropped, like a missing one.
  m->tables[moduleName] = table;
  return table;
}

// Only the cache's references go: a table somebody still holds stays valid. An empty fragment
// matches every name and clears the cache.
size_t dropShapeTables(std::string_view fragment) {
  ShapeModules* m = modules();
  if (!m) return 0;
  return std::erase_if(m->tables, [fragment](const auto& entry) { return entry.first.find(fragment) != std::string::npos; });
}

bool shapeTableLoaded(const std::string& moduleName) {
  ShapeModules* m = modules();
  // The last test is needed because a failed module has an entry too, holding null.
  return m && m->tables.count(moduleName) && m->tables.at(moduleName);
}

}  // namespace Assets
