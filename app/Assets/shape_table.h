#pragma once
// Shape tables (modules such as "Assets.Cars.Games.HillClimb.Cars.AllCars"): named collision
// outlines of the racing cars, their ground sensors and the track obstacles.
//
// A module "Assets.X.Y" is the JSON file "Assets/X/Y.json" of the resource tree: {"data": {shape
// name: [ShapeFixture...]}}. A ShapeFixture holds pe_fixture_id, density, friction, bounce,
// optional isSensor, filter {categoryBits, maskBits, groupIndex} and either "shape" (a flat list
// x1, y1, x2, y2, ... of one convex polygon) or "radius" (a circle). Coordinates are content units
// relative to the centre of the picture the body is built on.
//
// Modules are read once per runtime and cached; a race's clean drops every module whose name
// contains a given text (dropShapeTables), so the next use reads the file again. A module is
// checked where it enters: a file that is missing, not JSON, or holds a fixture the physics world
// could not read, gives no table (and a log line).
//
// Every physicsData call builds a fresh ShapeSet that belongs to its caller: scaling one set never
// changes another, nor a later one.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/record.h"
#include "engine/display/display_object.h"
#include "engine/physics/physics_defs.h"

namespace Assets {

class ShapeSet {
 public:
  // Shape name -> list of ShapeFixture records, in table order.
  engine::Record data = engine::Record::object();

  // The fixtures of one shape, in table order, as the fixture list of one body (a Record list the
  // physics world's addBody takes). A name the set lacks gives an empty list and a log line.
  engine::Record get(const std::string& name) const;
  // pe_fixture_id of the index-th fixture (from 1) of a shape; "" when there is none.
  std::string getFixtureId(const std::string& name, int index) const;

  // get's fixtures for a body on `object`. The tables are centred on the picture, while a body's
  // origin is its object's anchor point: every point (and circle centre) is moved by
  // ((0.5 - anchorX) * width, (0.5 - anchorY) * height), so a top-left anchored picture gets its
  // outline where the picture is drawn. Empty (and a log line) for a name the set lacks.
  std::vector<engine::FixtureDef> fixturesFor(const std::string& name, const engine::DisplayObject& object) const;
};

class ShapeTable {
 public:
  const std::string& moduleName() const { return moduleName_; }
  // A new set, every shape number (or circle radius) times scale; materials and filters as read.
  ShapeSet physicsData(double scale = 1) const;

 private:
  friend std::shared_ptr<const ShapeTable> requireShapeTable(const std::string& moduleName);
  ShapeTable(std::string moduleName, engine::Record data) : moduleName_(std::move(moduleName)), data_(std::move(data)) {}
  std::string moduleName_;
  engine::Record data_;  // shape name -> fixtures, as read and checked
};

using ShapeTablePtr = std::shared_ptr<const ShapeTable>;

// The module, read on first use and cached for the runtime; nullptr (and a log line) when it is
// missing or unusable.
ShapeTablePtr requireShapeTable(const std::string& moduleName);
// Forgets every cached module whose name contains fragment; returns how many were dropped.
size_t dropShapeTables(std::string_view fragment);
// Whether the module is in the cache now.
bool shapeTableLoaded(const std::string& moduleName);

}  // namespace Assets
