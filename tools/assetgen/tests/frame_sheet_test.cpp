// Sheets with fixed frame rectangles: frames land exactly where the recipe puts them, with or
// without source boxes, at every scale; a layout or drawing that is off fails the build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "build.h"
#include "image.h"

using namespace assetgen;
using nlohmann::json;

namespace {

// Parent folders are created first because an ofstream doesn't make them. The unnamed stream is
// destroyed at the end of its statement, so the text is flushed and closed before a build reads
// it.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// Everything outside the rectangle stays transparent, so the painted area can be smaller than the
// drawing. The tests depend on that difference to tell a frame's own pixels from the margin around
// them.
std::string rectSvg(int w, int h, int x, int y, int rw, int rh) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
         "\"><rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(rw) +
         "\" height=\"" + std::to_string(rh) + "\" fill=\"#00d000\"/></svg>";
}

// "full" fills its 10x8 box; "boxed" covers 6x4 at (1, 2) of a 9x7 drawing.
const char* kRecipe = R"({"sheet": "F/fixed", "size": [24, 12], "scales": [1, 2],
  "frames": [{"name": "full", "svg": "full.svg", "rect": [12, 2, 10, 8]},
             {"name": "boxed", "svg": "boxed.svg", "rect": [1, 1, 6, 4], "source": [1, 2, 9, 7]}]})";

// Each test works in its own folder, named after the test, so tests don't see one another's
// output. The folder is emptied at the start, not the end, so the last run's files stay there to
// look at.
class AssetgenFixedSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("ASSETGEN_TEST_TMP");
    root_ = fs::path(base ? base : fs::temp_directory_path().string()) /
            ("fixed-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    // These drawings must agree with kRecipe: one is painted to its edges, the other has a margin
    // that its "source" box describes.
    write(root_ / "content/full.svg", rectSvg(10, 8, 0, 0, 10, 8));
    write(root_ / "content/boxed.svg", rectSvg(9, 7, 1, 2, 6, 4));
  }
  // Each call overwrites the same recipe file but keeps the output folder, so a test that needs a
  // clean tree must remove it itself.
  BuildReport build(const std::string& recipe) {
    write(root_ / "content/f.framesheet.json", recipe);
    BuildOptions o;
    o.content = root_ / "content";
    o.out = root_ / "out/resources";
    o.threads = 2;
    return runBuild(o);
  }
  fs::path out(const std::string& rel) const { return root_ / "out/resources" / rel; }
  fs::path root_;
};

TEST_F(AssetgenFixedSheet, FramesStandAtTheirRectanglesWithSourceFieldsOnlyWhereBoxed) {
  const BuildReport r = build(kRecipe);
  ASSERT_TRUE(r.errors.empty()) << r.errors[0].message;
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    const std::string suffix = scale == 2 ? "-hd" : "";
    const json d = json::parse(readFile(out("F/fixed" + suffix + ".json")));
    EXPECT_EQ(d["sheet"]["sheetContentWidth"], 24 * scale);
    EXPECT_EQ(d["sheet"]["sheetContentHeight"], 12 * scale);
    // Frame numbers start at 1, while the "frames" array is read from 0: number 1 is frames[0].
    EXPECT_EQ(d["frameIndex"], json({{"full", 1}, {"boxed", 2}}));
    const auto& full = d["sheet"]["frames"][0];
    // The whole object is compared, so a stray source field on the unboxed frame would fail here
    // too.
    EXPECT_EQ(full, json({{"x", 12 * scale}, {"y", 2 * scale}, {"width", 10 * scale}, {"height", 8 * scale}}));
    const auto& boxed = d["sheet"]["frames"][1];
    EXPECT_EQ(boxed, json({{"x", 1 * scale}, {"y", 1 * scale}, {"width", 6 * scale}, {"height", 4 * scale},
                           {"sourceX", 1 * scale}, {"sourceY", 2 * scale}, {"sourceWidth", 9 * scale},
                           {"sourceHeight", 7 * scale}}));
    // The picture holds each frame's pixels exactly inside its rectangle and nothing elsewhere.
    const Image sheet = readPng(out("F/fixed" + suffix + ".png"));
    ASSERT_EQ(sheet.width, 24 * scale);
    // Takes unscaled coordinates: at scale 2, (21, 9) reads pixel (42, 18).
    auto opaque = [&](int x, int y) { return Image::alpha(sheet.at(x * scale, y * scale)) == 255; };
    // Opposite corners of each frame: "full" starts at 12 and is 10 wide, so its last column is 12
    // + 10 - 1 = 21. The points expected to be clear lie one step outside these edges.
    EXPECT_TRUE(opaque(12, 2) && opaque(21, 9));
    EXPECT_TRUE(opaque(1, 1) && opaque(6, 4));
    EXPECT_FALSE(opaque(11, 2) || opaque(22, 9) || opaque(7, 1) || opaque(1, 5) || opaque(0, 0));
  }
}

TEST_F(AssetgenFixedSheet, ALayoutOrDrawingThatIsOffFailsTheBuildAndLeavesNoSheet) {
  // The text to replace must occur in kRecipe. If it doesn't, find gives npos and replace throws,
  // so an edit to kRecipe can't silently turn a case into the valid recipe.
  auto replaced = [](const std::string& from, const std::string& to) {
    std::string s = kRecipe;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  struct Case {
    const char* what;
    std::string recipe;
    const char* message;
  };
  // Each case breaks one rule by a small margin: 15 + 10 = 25 passes the 24 wide sheet, a frame 6
  // wide at x 7 reaches column 12 where "full" begins, and 4 + 6 = 10 doesn't fit a source 9 wide.
  const std::vector<Case> cases = {
      {"past the right edge", replaced("[12, 2, 10, 8]", "[15, 2, 10, 8]"), "lies outside the 24x12 sheet"},
      {"above the top", replaced("[1, 1, 6, 4]", "[1, -1, 6, 4]"), "lies outside"},
      {"overlapping", replaced("[1, 1, 6, 4]", "[7, 1, 6, 4]"), "overlaps frame \"full\""},
      {"box too small", replaced("[1, 2, 9, 7]", "[4, 2, 9, 7]"), "cannot hold"},
      {"a name twice", replaced(R"("name": "boxed")", R"("name": "full")"), "listed twice"},
      {"drawn at another size", replaced("[1, 2, 9, 7]", "[1, 2, 9, 8]"), "must be drawn at 9x8"},
      {"drawing off its rectangle", replaced("[1, 1, 6, 4], \"source\": [1, 2, 9, 7]", "[1, 1, 6, 4], \"source\": [2, 2, 9, 7]"),
       "covers 1,2 6x4 of its drawing, the recipe binds 2,2 6x4"},
      {"untrimmed frame not filled", replaced("[12, 2, 10, 8]", "[12, 2, 9, 7], \"source\": [0, 0, 10, 8]"),
       "covers 0,0 10x8 of its drawing, the recipe binds 0,0 9x7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a sheet left by an earlier build could be mistaken for output of this one.
    fs::remove_all(root_ / "out");
    const BuildReport r = build(c.recipe);
    // One mistake must give exactly one error. The assertion also guards the errors[0] reads
    // below.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].message.find(c.message), std::string::npos) << r.errors[0].message;
    EXPECT_FALSE(fs::exists(out("F/fixed.json")));
    EXPECT_FALSE(fs::exists(out("F/fixed.png")));
  }
}

}  // namespace
