// Shape tables from outlines drawn in the pictures, and sheets laid out in fixed rows: what they
// write, and a table of broken recipes that each fail the build with their reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "build.h"
#include "shapes.h"

using namespace assetgen;
using nlohmann::json;

namespace {

// The unnamed stream closes at the end of its statement, so the text is in the file before a build
// reads it.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// A 20x16 picture (centre 10, 8) that fills its frame, with a body of two fixtures and a sensor.
std::string carSvg(const std::string& body = "2 4 18 4 18 14 2 14", const std::string& sensor = "4 10 16 10 10 30") {
  // Coordinates run right and down from the top left, and tables are taken about the centre (10,
  // 8): body corner 2,4 becomes -8,-4 and 18,14 becomes 8,6. The sensor's tip at y 30 becomes 22
  // and lies 30 - 16 = 14 below the frame.
  return R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="16"><rect width="20" height="16" fill="#e1e10f"/>)"
         R"(<g id="body" display="none"><polygon points=")" + body + R"("/><polygon points="5 1 15 1 10 4"/></g>)"
         R"(<g id="sensor" display="none"><polygon points=")" + sensor + R"("/></g></svg>)";
}

// Each number in "points" counts the corners of one fixture, while "x" and "y" bind the extent of
// all fixtures together: -7 comes from the triangle and 6 from the quadrilateral. Density is a
// list with one value per fixture or a single number. Keys of "literal" count fixtures from one,
// so "2" pins the triangle.
const char* kBody = R"({"module": "T/Cars/AllCars", "outline": "body", "inside": 1, "shapes": [
  {"name": "Zed", "svg": "car.svg", "size": [20, 16], "points": [4, 3], "density": [2, 3], "friction": 0.05,
   "bounce": 0, "group": -1, "x": [-8, 8], "y": [-7, 6], "literal": {"2": [-5, -7, 5, -7, 0, -4]}},
  {"name": "Abe", "svg": "car.svg", "size": [20, 16], "points": [4, 3], "density": 1, "friction": 0,
   "bounce": 0.5, "group": 0, "x": [-8, 8], "y": [-7, 6]}]})";

// The sensor may extend past the picture, but its depth below must stay within "reachBelow"; the
// default drawing reaches 14, between 12 and 15.
const char* kSensor = R"({"module": "T/Cars/AllCarsSensors", "outline": "sensor", "sensor": true,
  "reachBelow": [12, 15], "shapes": [{"name": "Zed", "svg": "car.svg", "size": [20, 16], "points": [3],
   "density": 2, "friction": 0, "bounce": 0, "group": -1, "x": [-6, 6], "y": [2, 22]}]})";

// Two rows at a 6x5 frame: "a" whole, "b" trimmed to 5x4 at (1, 1), then "c" alone below.
const char* kRows = R"({"sheet": "T/Cars/Zed/Zed", "size": [18, 16], "scales": [1, 2], "frameSize": [6, 5],
  "rows": [[{"name": "a", "svg": "a.svg"}, {"name": "b", "svg": "b.svg", "trim": [1, 1, 5, 4], "at": [10, 2]}],
           [{"name": "c", "svg": "a.svg"}]],
  "sequenceData": [{"name": "normal", "frames": [2], "time": 2500, "loopCount": 100000}],
  "descriptors": [{"name": "Zed1", "frameSize": [6, 4]}]})";

// The area outside the rectangle stays transparent, which lets a drawing smaller than its canvas
// stand for a trimmed frame: 5x4 at 1,1 on 6x5.
std::string rectSvg(int w, int h, int x, int y, int rw, int rh) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
         "\"><rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(rw) +
         "\" height=\"" + std::to_string(rh) + "\" fill=\"#00d000\"/></svg>";
}

// Gives each test a folder of its own with the default drawings but no recipe; a test adds its
// recipes under content and then calls build.
class AssetgenShapes : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("ASSETGEN_TEST_TMP");
    root_ = fs::path(base ? base : fs::temp_directory_path().string()) /
            ("shapes-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Recipes left from an earlier run would be built as well, so the folder starts empty.
    fs::remove_all(root_);
    write(root_ / "content/car.svg", carSvg());
    write(root_ / "content/a.svg", rectSvg(6, 5, 0, 0, 6, 5));
    write(root_ / "content/b.svg", rectSvg(6, 5, 1, 1, 5, 4));
  }
  BuildReport build() {
    BuildOptions o;
    o.content = root_ / "content";
    o.out = root_ / "out/resources";
    o.contact = root_ / "contact";
    o.threads = 2;
    return runBuild(o);
  }
  fs::path out(const std::string& rel) const { return root_ / "out/resources" / rel; }
  fs::path root_;
};

TEST_F(AssetgenShapes, TablesHoldTheOutlinesAboutThePictureCentreInRecipeAndFieldOrder) {
  write(root_ / "content/body.shapes.json", kBody);
  write(root_ / "content/sensor.shapes.json", kSensor);
  const BuildReport r = build();
  ASSERT_TRUE(r.errors.empty()) << r.errors[0].message;
  const std::string body = readFile(out("T/Cars/AllCars.json"));
  // Shapes keep the recipe's order (not sorted), fixtures their fields' order.
  EXPECT_LT(body.find("\"Zed\""), body.find("\"Abe\""));
  // Parsing into this json type sorts object keys, so order is checked on the raw text and values
  // on the parsed form.
  const auto j = json::parse(body);
  const auto& zed = j.at("data").at("Zed");
  ASSERT_EQ(zed.size(), 2u);
  EXPECT_EQ(zed[0].at("shape"), json({-8, -4, 8, -4, 8, 6, -8, 6}));
  EXPECT_EQ(zed[1].at("density"), 3);
  EXPECT_EQ(zed[0].at("filter"), json({{"categoryBits", 1}, {"maskBits", 65535}, {"groupIndex", -1}}));
  EXPECT_FALSE(zed[0].contains("isSensor"));
  const std::string text = body.substr(body.find("\"Abe\""));
  EXPECT_LT(text.find("pe_fixture_id"), text.find("density"));
  EXPECT_LT(text.find("bounce"), text.find("filter"));
  EXPECT_LT(text.find("filter"), text.find("shape"));
  const auto sensor = json::parse(readFile(out("T/Cars/AllCarsSensors.json")));
  EXPECT_EQ(sensor.at("data").at("Zed")[0].at("isSensor"), true);
  EXPECT_TRUE(fs::exists(root_ / "contact/contact-shapes-T_Cars_AllCars.png"));

  // Byte-identical when built again from scratch.
  fs::remove_all(root_ / "out");
  ASSERT_TRUE(build().errors.empty());
  EXPECT_EQ(readFile(out("T/Cars/AllCars.json")), body);
}

TEST_F(AssetgenShapes, RowsStandTwoFromTheEdgesAndTwoApartWithTrimsAsSourceBoxes) {
  write(root_ / "content/zed.framesheet.json", kRows);
  const BuildReport r = build();
  ASSERT_TRUE(r.errors.empty()) << r.errors[0].message;
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    const auto d = json::parse(readFile(out(scale == 1 ? "T/Cars/Zed/Zed.json" : "T/Cars/Zed/Zed-hd.json")));
    const auto& f = d.at("sheet").at("frames");
    const int s = scale;
    EXPECT_EQ(f[0], json({{"x", 2 * s}, {"y", 2 * s}, {"width", 6 * s}, {"height", 5 * s}}));
    // Frame b starts at 2 + 6 + 2 = 10, and its box in the 6x5 source is written because it is
    // trimmed.
    EXPECT_EQ(f[1], json({{"x", 10 * s}, {"y", 2 * s}, {"width", 5 * s}, {"height", 4 * s}, {"sourceX", 1 * s},
                          {"sourceY", 1 * s}, {"sourceWidth", 6 * s}, {"sourceHeight", 5 * s}}));
    EXPECT_EQ(f[2], json({{"x", 2 * s}, {"y", 9 * s}, {"width", 6 * s}, {"height", 5 * s}}));
    EXPECT_EQ(d.at("frameIndex"), json({{"a", 1}, {"b", 2}, {"c", 3}}));
    // The -hd twin leaves the sequences out.
    EXPECT_EQ(d.contains("sequenceData"), scale == 1);
  }
  // The extra descriptor describes the same rows with its own frame size of 6x4, so its second row
  // starts at 2 + 4 + 2 = 8 instead of 2 + 5 + 2 = 9.
  const auto extra = json::parse(readFile(out("T/Cars/Zed/Zed1.json")));
  EXPECT_EQ(extra.at("sheet").at("frames")[2], json({{"x", 2}, {"y", 8}, {"width", 6}, {"height", 4}}));
  EXPECT_EQ(extra.at("sheet").at("sheetContentWidth"), 18);
  EXPECT_EQ(extra.at("sequenceData").at(0).at("frames"), json({2}));
}

TEST_F(AssetgenShapes, BrokenRecipesFailNamingTheirRecipeAndReason) {
  auto replaced = [](std::string s, const std::string& from, const std::string& to) {  // every occurrence
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again. Text that is not found leaves the recipe unchanged.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
  };
  struct Case {
    const char* what;
    const char* file;
    std::string recipe;
    std::string svg;
    const char* message;
  };
  // Some cases change recipe and drawing together so that only the intended rule fails. The
  // concave outline has five corners, so the recipe's count becomes 5 too; the body reaching x
  // 21.5 passes its frame by 1.5, so its bound moves to 21.5 - 10 = 11.5. The 0.2 case alters only
  // Abe, as Zed's extents are followed by its literal row.
  const std::vector<Case> cases = {
      {"concave part", "body.shapes.json", replaced(kBody, "[4, 3]", "[5, 3]"), carSvg("2 4 18 4 10 8 18 14 2 14"),
       "fixture 1 is concave or anticlockwise"},
      {"anticlockwise part", "body.shapes.json", kBody, carSvg("2 14 18 14 18 4 2 4"), "fixture 1 is concave or anticlockwise"},
      {"wrong point count", "body.shapes.json", replaced(kBody, "[4, 3]", "[5, 3]"), carSvg(),
       "has fixtures 2 (4, 3), the recipe binds 2 (5, 3)"},
      {"too many points", "body.shapes.json", kBody, carSvg("2 4 4 3.5 8 3.2 12 3.2 16 3.5 18 4 18 14 10 15 2 14"),
       "fixture 1 has 9 points"},
      {"extent off by 0.2", "body.shapes.json", replaced(kBody, "\"x\": [-8, 8], \"y\": [-7, 6]}]", "\"x\": [-8, 8.2], \"y\": [-7, 6]}]"),
       carSvg(), "spans x -8 to 8, the recipe binds -8 to 8.2"},
      {"literal row off", "body.shapes.json", replaced(kBody, "[-5, -7, 5, -7, 0, -4]", "[-5, -7, 5, -7, 0, -4.5]"), carSvg(),
       "fixture 2 is not the literal row"},
      {"body out of its frame", "body.shapes.json", replaced(kBody, "\"x\": [-8, 8]", "\"x\": [-8, 11.5]"),
       carSvg("2 4 21.5 4 18 14 2 14"), "leaves its 20x16 frame by more than 1"},
      {"short sensor", "sensor.shapes.json", replaced(kSensor, "[2, 22]", "[2, 19]"), carSvg("2 4 18 4 18 14 2 14", "4 10 16 10 10 27"),
       "reaches 11 below its frame, the recipe binds 12 to 15"},
      {"visible outline", "body.shapes.json", kBody, replaced(carSvg(), "<g id=\"body\" display=\"none\">", "<g id=\"body\">"),
       "must be hidden"},
      {"misplaced frame", "zed.framesheet.json", replaced(kRows, "\"at\": [10, 2]", "\"at\": [9, 2]"), carSvg(),
       "frame \"b\" lands at 10,2, the recipe binds 9,2"},
      {"trimmed frame drawn off its trim", "zed.framesheet.json", replaced(kRows, "[1, 1, 5, 4]", "[0, 1, 5, 4]"), carSvg(),
       "covers 1,1 5x4 of its drawing, the recipe binds 0,1 5x4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_);
    // A fresh folder drops the previous case's recipe, which could otherwise add its own error.
    // The case's drawing has to follow, since SetUp writes the default car.svg.
    SetUp();
    write(root_ / "content/car.svg", c.svg);
    write(root_ / "content" / c.file, c.recipe);
    const BuildReport r = build();
    // A broken recipe gives exactly one error even when both of its shapes are wrong, as with the
    // wrong point count.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].recipe.find(c.file), std::string::npos) << r.errors[0].recipe;
    EXPECT_NE(r.errors[0].message.find(c.message), std::string::npos) << r.errors[0].message;
    EXPECT_FALSE(fs::exists(out("T/Cars/AllCars.json")));
  }
}

// checkDrawingOutlines needs only the drawing, no recipe: it returns a report as text and gives
// the number of problems through its second argument.
TEST_F(AssetgenShapes, TheDrawingCheckReportsEachOutlineAndItsProblems) {
  int problems = 0;
  const std::string good = checkDrawingOutlines(root_ / "content/car.svg", problems);
  EXPECT_EQ(problems, 0);
  EXPECT_NE(good.find("opaque 0,0 20x16"), std::string::npos) << good;
  EXPECT_NE(good.find("body: 2 (4, 3), x -8 to 8, y -7 to 6"), std::string::npos) << good;
  EXPECT_NE(good.find("sensor: 1 (3), x -6 to 6, y 2 to 22, 14 below the frame"), std::string::npos) << good;
  // Going along the bottom to the right and then up is anticlockwise on screen, where y grows
  // downwards.
  write(root_ / "content/bad.svg", carSvg("2 14 18 14 18 4 2 4"));
  const std::string bad = checkDrawingOutlines(root_ / "content/bad.svg", problems);
  EXPECT_EQ(problems, 1);
  EXPECT_NE(bad.find("problem: body fixture 1 is concave or anticlockwise"), std::string::npos) << bad;
}

}  // namespace
