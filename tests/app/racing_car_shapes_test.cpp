// Shape tables: the module cache and its drop, fresh sets per physicsData call and what scaling
// touches, get and getFixtureId on the shipped car tables, a missing name, and the fixtures shifted
// for a top-left anchored object on real Box2D.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "Assets/shape_table.h"
#include "app/fixtures/home_fixture.h"
#include "engine/display/shapes.h"
#include "engine/physics/physics_world.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using engine::Record;

// Runs against the built resource tree, so the numbers expected by these tests are those of the
// shipped car tables.
class ShapeTableTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override { start(320, 240, hometest::builtResources()); }
  // Fails the test when the module does not load, yet returns an empty set, so the caller carries
  // on without touching a null table. Repeated calls for one module go through the cache.
  Assets::ShapeSet set(const std::string& module, double scale = 1) {
    auto table = Assets::requireShapeTable(module);
    EXPECT_TRUE(table) << module;
    return table ? table->physicsData(scale) : Assets::ShapeSet{};
  }
};

// A small resource tree of the test's own, for tables the shipped content does not hold.
class ShapeTableFixtureTest : public testsupport::HeadlessTest {
 protected:
  // The files are written before start gets the folder, so they are in place when a test first
  // asks for a module.
  void SetUp() override {
    dir = testsupport::freshDir("shape_tables");
    // The first fixture is a polygon and the second a circle: it has a radius and no shape, and no
    // isSensor or filter either.
    write("Assets/T/ok.json", R"({"data": {
      "box": [{"pe_fixture_id": "a", "density": 2, "friction": 0.5, "bounce": 0.1, "isSensor": true,
               "filter": {"categoryBits": 1, "maskBits": 65535, "groupIndex": -1},
               "shape": [10, -5, 10, 5, -10, 5, -10, -5]},
              {"pe_fixture_id": "b", "density": 1, "friction": 0, "bounce": 0, "radius": 4}]}})");
    write("Assets/T/notjson.json", "{\"data\": [");
    // Valid JSON, unlike notjson, but its fixture has a density and nothing else, neither outline
    // nor radius.
    write("Assets/T/bad.json", R"({"data": {"box": [{"density": 1}]}})");
    start(320, 240, dir);
  }
  // Makes the parent folders first, because an ofstream does not create them. The stream is a
  // temporary, so the text is flushed and the file closed by the end of the statement.
  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel) << text;
  }
  fs::path dir;
};

TEST_F(ShapeTableTest, SetsAreFreshAndOnlyShapesScale) {
  // Returns by value, so the fixtures outlive the temporary set they are taken from.
  const auto bee = [](const Assets::ShapeSet& s) { return s.get("Bee"); };
  const Record plain = bee(set("Assets.Cars.Games.HillClimb.Cars.AllCars"));
  EXPECT_EQ(plain, bee(set("Assets.Cars.Games.HillClimb.Cars.AllCars", 1)));

  const Record doubled = bee(set("Assets.Cars.Games.HillClimb.Cars.AllCars", 2));
  // Stops the test on a mismatch, since the loop below indexes both lists by plain's size.
  ASSERT_EQ(doubled.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    // Each coordinate doubles, x and y alike: the second fixture's 18.8 becomes 37.6 and its -23.4
    // becomes -46.8.
    for (size_t k = 0; k < plain[i]["shape"].size(); ++k)
      EXPECT_DOUBLE_EQ(doubled[i]["shape"][k].get<double>(), 2 * plain[i]["shape"][k].get<double>());
    for (const char* key : {"density", "friction", "bounce", "filter", "pe_fixture_id"}) EXPECT_EQ(doubled[i][key], plain[i][key]) << key;
  }
  // A doubled set leaves the module as it was.
  EXPECT_EQ(bee(set("Assets.Cars.Games.HillClimb.Cars.AllCars", 1)), plain);
  // Index 1 is the second fixture here, a triangle. Record indexes count from 0, while
  // getFixtureId counts from 1.
  EXPECT_EQ(plain[1]["shape"], Record::parse("[18.8, -23.4, 47.3, 13.878, -9.7, 13.878]"));
}

TEST_F(ShapeTableTest, ShippedTablesGiveTheirFixtures) {
  // One expected row: densities holds a value per fixture, so its length is also the expected
  // fixture count, while bounce and sensor apply to the whole shape.
  struct Case {
    const char* module;
    const char* shape;
    std::vector<double> densities;
    double bounce;
    bool sensor;
  };
  const std::vector<Case> cases = {
      {"Assets.Cars.Games.HillClimb.Cars.AllCars", "Bee", {3, 3, 3, 3, 3}, 0, false},
      {"Assets.Cars.Games.Monsters.Cars.AllCars", "Crocodile", {2}, 0, false},
      {"Assets.Cars.Games.SpeedRacing.Cars.lion.lion-physics", "lion", {10, 10, 10, 3}, 0.1, false},
      {"Assets.Cars.Games.Racing.Cars.AllCars", "Car3", {2, 2, 2}, 0, false},
      {"Assets.Cars.Games.HillClimb.Cars.AllCarsSensors", "Dolphin", {3, 3}, 0, true},
      {"Assets.Cars.Games.Monsters.Cars.AllCarsSensors", "Beetle", {2, 2}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.module) + " " + c.shape);
    const Record fixtures = set(c.module).get(c.shape);
    ASSERT_EQ(fixtures.size(), c.densities.size());
    for (size_t i = 0; i < fixtures.size(); ++i) {
      EXPECT_EQ(fixtures[i]["density"].get<double>(), c.densities[i]);
      EXPECT_EQ(fixtures[i]["bounce"].get<double>(), c.bounce);
      // A missing isSensor reads as false and fails a sensor row. A body row must lack the field
      // altogether, so even a stored false would fail.
      if (c.sensor) EXPECT_EQ(fixtures[i].value("isSensor", false), true);
      else EXPECT_FALSE(fixtures[i].contains("isSensor"));
    }
  }
  // Every fixture of both sensor tables is a sensor; no body fixture has the field.
  for (const char* mode : {"HillClimb", "Monsters"}) {
    const std::string root = std::string("Assets.Cars.Games.") + mode + ".Cars.";
    for (const auto& shape : set(root + "AllCarsSensors").data)
      for (const auto& f : shape) EXPECT_EQ(f.value("isSensor", false), true) << mode;
    for (const auto& shape : set(root + "AllCars").data)
      for (const auto& f : shape) EXPECT_FALSE(f.contains("isSensor")) << mode;
  }
  const auto hill = set("Assets.Cars.Games.HillClimb.Cars.AllCars");
  EXPECT_EQ(hill.getFixtureId("Bee", 1), "");
  EXPECT_EQ(set("Assets.Cars.Games.SpeedRacing.Cars.AllCars").get("bear"),
            set("Assets.Cars.Games.SpeedRacing.Cars.bear.bear-physics").get("bear"));
}

TEST_F(ShapeTableTest, MissingShapeGivesNoFixturesAndALogLine) {
  // Loaded before the capture starts, so the captured text covers just the two lookups of the
  // missing name.
  const auto hill = set("Assets.Cars.Games.HillClimb.Cars.AllCars");
  testing::internal::CaptureStderr();
  const Record none = hill.get("Car2");
  auto shape = engine::Rect::create(10, 10);
  const auto defs = hill.fixturesFor("Car2", *shape);
  const std::string log = testing::internal::GetCapturedStderr();
  // The result is an empty array and not null.
  EXPECT_TRUE(none.is_array() && none.empty());
  EXPECT_TRUE(defs.empty());
  EXPECT_NE(log.find("\"Car2\""), std::string::npos) << log;
  EXPECT_EQ(hill.getFixtureId("Car2", 1), "");
  // Bee has five fixtures and ids count from 1, so 6 is the first number past the end.
  EXPECT_EQ(hill.getFixtureId("Bee", 6), "");
}

TEST_F(ShapeTableTest, CacheDropsByNameFragment) {
  const std::string racing = "Assets.Cars.Games.Racing.Cars.AllCars", hill = "Assets.Cars.Games.HillClimb.Cars.AllCars";
  // Kept and read again after the drop: a table that a caller still holds has to stay usable once
  // the cache has let go of it.
  const auto first = Assets::requireShapeTable(racing);
  Assets::requireShapeTable(hill);
  EXPECT_EQ(Assets::requireShapeTable(racing), first);  // cached: the same module
  // The fragment includes "Games.", so it matches Games.Racing but would not match
  // Games.SpeedRacing. The result is the number of modules dropped, here one.
  EXPECT_EQ(Assets::dropShapeTables("Assets.Cars.Games.Racing"), 1u);
  // Asked before the next requireShapeTable, which would load the module again and hide the drop.
  EXPECT_FALSE(Assets::shapeTableLoaded(racing));
  EXPECT_TRUE(Assets::shapeTableLoaded(hill));
  const auto again = Assets::requireShapeTable(racing);
  ASSERT_TRUE(again);
  EXPECT_NE(again, first);
  EXPECT_EQ(again->physicsData().data, first->physicsData().data);
}

TEST_F(ShapeTableFixtureTest, RadiusScalesAndUnusableModulesAreRefused) {
  auto table = Assets::requireShapeTable("Assets.T.ok");
  ASSERT_TRUE(table);
  // At scale 3 the circle's radius 4 becomes 12 and the polygon's first x goes from 10 to 30.
  const auto set = table->physicsData(3);
  EXPECT_EQ(set.get("box")[1]["radius"].get<double>(), 12);
  EXPECT_EQ(set.get("box")[0]["shape"][0].get<double>(), 30);
  EXPECT_EQ(set.getFixtureId("box", 2), "b");

  testing::internal::CaptureStderr();
  // Three ways to fail: no file, text that breaks off, and a fixture without its fields. Each
  // gives a null table and a log line with the module's name.
  for (const char* name : {"Assets.T.missing", "Assets.T.notjson", "Assets.T.bad"}) EXPECT_FALSE(Assets::requireShapeTable(name)) << name;
  const std::string log = testing::internal::GetCapturedStderr();
  for (const char* name : {"Assets.T.missing", "Assets.T.notjson", "Assets.T.bad"}) EXPECT_NE(log.find(name), std::string::npos) << log;
}

// A 40 x 20 box centred on its picture, on pictures of three anchors: the body's outline lands on
// the picture wherever the anchor is.
TEST_F(ShapeTableFixtureTest, FixturesShiftForTheObjectsAnchor) {
  auto& world = rt->service<engine::PhysicsWorld>();
  world.start();
  const auto set = Assets::requireShapeTable("Assets.T.ok")->physicsData();
  struct Case {
    float ax, ay;
  };
  // Top-left, centre, and the right edge at a quarter of the height. The centre is the case where
  // nothing shifts.
  for (const Case c : {Case{0, 0}, Case{0.5f, 0.5f}, Case{1, 0.25f}}) {
    SCOPED_TRACE(testing::Message() << "anchor " << c.ax << ", " << c.ay);
    auto pic = engine::Rect::create(60, 40);
    pic->setAnchor(c.ax, c.ay);
    stage().insert(pic);
    pic->setPosition(100, 80);
    const auto defs = set.fixturesFor("box", *pic);
    ASSERT_EQ(defs.size(), 2u);
    // The way from the anchor to the picture's centre. Anchor 0, 0 gives 30, 20, the centre gives
    // 0, 0, and 1, 0.25 gives -30, 10.
    const float dx = (0.5f - c.ax) * 60, dy = (0.5f - c.ay) * 40;
    // Polygons carry the shift in their points: with anchor 0, 0 the first point 10, -5 becomes
    // 40, 15. The circle has no points, so its shift is in offset.
    EXPECT_FLOAT_EQ(defs[0].points[0].x, 10 + dx);
    EXPECT_FLOAT_EQ(defs[0].points[0].y, -5 + dy);
    EXPECT_FLOAT_EQ(defs[1].offset.x, dx);
    EXPECT_FLOAT_EQ(defs[1].offset.y, dy);
    EXPECT_TRUE(defs[0].isSensor);
    EXPECT_EQ(defs[0].filter.groupIndex, -1);
    engine::BodyDef def;
    def.type = "static";
    def.fixtures = defs;
    auto body = world.addBody(pic, def);
    ASSERT_TRUE(body);
    // The outline's centre, taken through the body, is the drawn picture's centre.
    const engine::Bounds b = pic->contentBounds();
    // With anchor 0, 0 the body is at 100, 80 and the picture spans 100 to 160 by 80 to 120, so
    // 30, 20 in the body lands on the centre 130, 100.
    const engine::Point mid = body.worldPoint({dx, dy});
    EXPECT_NEAR(mid.x, (b.xMin + b.xMax) / 2, 1e-3);
    EXPECT_NEAR(mid.y, (b.yMin + b.yMax) / 2, 1e-3);
    pic->removeSelf();
  }
}

}  // namespace
