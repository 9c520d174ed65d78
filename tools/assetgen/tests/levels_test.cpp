// Racing levels: a small game built whole, and recipes that break one rule each, failing the
// build with their reason and leaving no level file behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "build.h"
#include "level_checks.h"
#include "level_generator.h"

using namespace assetgen;
using nlohmann::json;

namespace {

void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// The pictures are all built from this at 8x8, although the game recipe states other sizes, such
// as 140x36 for the sinkhole. The valid recipe still builds, so those stated sizes needn't match
// the files here.
const char* kSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)";

// The path must match an "out" path of the art recipe written in SetUp, or the build reports a
// missing src.
json pic(const std::string& name, double w, double h) { return {{"src", "G/" + name + ".png"}, {"size", {w, h}}}; }

// The valid baseline that the tests build as it is or break in one place. Level 1 has no jumps or
// obstacles, levels 2 to 9 each use "rock", and only level 3 has a sinkhole.
json gameRecipe() {
  json levels = json::array();
  const int points[] = {100, 140, 170, 200, 230, 260, 290, 320, 1510};
  for (int i = 0; i < 9; ++i)
    levels.push_back({{"points", points[i]}, {"hills", i == 0 ? 10 : 40}, {"jumps", i > 0 ? 1 : 0},
                      {"obstacles", i > 0 ? json::array({"rock"}) : json::array()}, {"sinkholes", i == 2 ? 1 : 0},
                      {"bigCoins", 1}});
  const json row = {{"pictures", {pic("cloud", 200, 50)}}, {"y", 0}, {"gap", {0, 20}}};
  return {{"base", "Assets/Cars/Games/Test/"}, {"seed", 5}, {"maxSlope", 0.6}, {"passHeight", 40},
          {"obstacleTable", "Assets/Cars/Games/Test/Physics/o-farm.json"},
          {"obstacles", {{"rock", pic("rock", 30, 20)}}},
          {"pictures", {{"coin", pic("coin", 12, 15)}, {"bigCoin", pic("bcoin", 46, 58)},
                        {"startFlag", pic("startflag", 30, 60)}, {"endFlag", pic("endflag", 20, 45)},
                        {"sinkhole", pic("sinkhole", 140, 36)}}},
          {"parallax", {{"clouds", row}, {"hills", row}, {"pattern", row}}},
          {"levels", levels}};
}

// Holds a scratch tree with the art the game recipe refers to. The game recipe itself is written
// by build(), so one test can run several builds over the same tree.
class AssetgenLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("ASSETGEN_TEST_TMP");
    root_ = fs::path(base ? base : fs::temp_directory_path().string()) /
            ("levels-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    write(root_ / "content/art/square.svg", kSquare);
    json pictures = json::array();
    // These names cover every picture in gameRecipe(); a new one there needs its name added here.
    for (const char* name : {"coin", "bcoin", "startflag", "endflag", "sinkhole", "rock", "cloud"})
      pictures.push_back({{"svg", "square.svg"}, {"out", std::string("G/") + name + ".png"}, {"size", {8, 8}}, {"scales", {1}}});
    write(root_ / "content/art/art.pictures.json", json({{"pictures", pictures}}).dump());
  }

  // Output from earlier calls stays in place. The tests use this to check that an unchanged recipe
  // rebuilds nothing, and to put a shape table in the tree before building.
  BuildReport build(const json& recipe) {
    write(root_ / "content/test.levels.json", recipe.dump());
    BuildOptions o;
    o.content = root_ / "content";
    o.out = out();
    o.threads = 2;
    return runBuild(o);
  }

  fs::path out() const { return root_ / "out/resources"; }
  // The recipe's "base" followed by "Levels"; the two must change together.
  fs::path levels() const { return out() / "Assets/Cars/Games/Test/Levels"; }
  fs::path root_;
};

TEST_F(AssetgenLevels, AGameBuildsItsNineLevelsAndParallaxByEveryRule) {
  const BuildReport r = build(gameRecipe());
  ASSERT_TRUE(r.errors.empty()) << r.errors.front().message;
  for (int i = 1; i <= 9; ++i) EXPECT_TRUE(fs::is_regular_file(levels() / (std::to_string(i) + ".json"))) << i;
  const json first = json::parse(readFile(levels() / "1.json"));
  const auto outline = levelOutline(first);
  ASSERT_TRUE(outline);
  // Matches the 100 points the recipe asks for in level 1.
  EXPECT_EQ(outline->size(), 100u);
  EXPECT_EQ(outline->front().first, 0);
  // The same recipe gives the same files, and a second run builds nothing.
  const std::string before = readFile(levels() / "9.json");
  EXPECT_TRUE(build(gameRecipe()).rebuilt.empty());
  // Removing the output forces the levels to be generated again; otherwise the comparison below
  // would read the same untouched file twice.
  fs::remove_all(out());
  ASSERT_TRUE(build(gameRecipe()).errors.empty());
  EXPECT_EQ(readFile(levels() / "9.json"), before);
  const json parallax = json::parse(readFile(levels() / "paralax.json"));
  ASSERT_EQ(parallax["level"].size(), 3u);
  EXPECT_EQ(parallax["level"][2]["name"], "pattern");
}

TEST_F(AssetgenLevels, BrokenRecipesFailWithTheirReasonAndLeaveNoLevel) {
  // breakIt edits a fresh copy of the valid recipe, and reason is a fragment that must appear in
  // the single error.
  struct Case {
    const char* what;
    std::function<void(json&)> breakIt;
    const char* reason;
  };
  // Messages count levels from 1, so levels[4] is reported as level 5. In the slope case the
  // height changes by 30 over a distance of 20, which gives 1.5 against the allowed 0.6. The
  // points named in the two surface cases have numbers one higher than their place in the list:
  // [40, 470] is third but is called point 4.
  const std::vector<Case> cases = {
      {"a level point left of the first",
       [](json& r) { r["levels"][0]["surface"] = json::parse("[[0, 500], [-20, 500], [20, 500], [50, 500]]"); },
       "level 1: point 3 (-20, 500) lies left of the first"},
      {"an unknown obstacle", [](json& r) { r["levels"][4]["obstacles"] = {"rock", "boulder"}; },
       "level 5: unknown obstacle \"boulder\""},
      {"a missing src", [](json& r) { r["pictures"]["sinkhole"]["src"] = "G/hole.png"; },
       "missing src \"G/hole.png\""},
      {"a slope steeper than the game's cars climb",
       [](json& r) { r["levels"][1]["surface"] = json::parse("[[0, 500], [20, 500], [40, 470], [60, 470]]"); },
       "level 2: point 4 (40, 470): slope 1.5 is steeper than 0.6"},
      {"an outline that ends in an empty chunk", [](json& r) { r["levels"][8]["points"] = 1111; },
       "level 9: an outline of exactly 1111 points"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(out());
    json recipe = gameRecipe();
    c.breakIt(recipe);
    const BuildReport r = build(recipe);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].recipe.find("test.levels.json"), std::string::npos);
    EXPECT_NE(r.errors[0].message.find(c.reason), std::string::npos) << r.errors[0].message;
    // Level 1 must be absent even when the broken level is a later one, such as 9: a single bad
    // level withholds the whole game's levels.
    EXPECT_FALSE(fs::exists(levels() / "1.json"));
  }
}

// Once the mode's obstacle shape table is in the tree, it decides which names exist and how big
// their pictures are; the recipe's own list no longer counts.
TEST_F(AssetgenLevels, TheShapeTableInTheTreeDecidesTheObstacleNames) {
  // The table goes into the output tree, at the path the recipe gives as "obstacleTable". The
  // other tests have no such file, and there the recipe's own obstacles are accepted.
  write(out() / "Assets/Cars/Games/Test/Physics/o-farm.json",
        R"({"data": {"stone": [{"shape": [15, 10, -15, 10, -15, -10, 15, -10]}]}})");
  const BuildReport r = build(gameRecipe());
  // Eight levels use "rock", yet the unknown name is reported only once.
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_NE(r.errors[0].message.find("unknown obstacle \"rock\" (not in Assets/Cars/Games/Test/Physics/o-farm.json)"),
            std::string::npos);

  // Corners at 15 and 10 either side of the centre span 30 x 20, the size the recipe gives for
  // "rock", so this build passes.
  write(out() / "Assets/Cars/Games/Test/Physics/o-farm.json",
        R"({"data": {"rock": [{"shape": [15, 10, -15, 10, -15, -10, 15, -10]}]}})");
  EXPECT_TRUE(build(gameRecipe()).errors.empty());
  // Corners at 12 either side make the shape 24 high against the recipe's 20. Only the table
  // differs from the build that just passed, so a changed table must be enough to have the levels
  // checked again.
  write(out() / "Assets/Cars/Games/Test/Physics/o-farm.json",
        R"({"data": {"rock": [{"shape": [15, 12, -15, 12, -15, -12, 15, -12]}]}})");
  const BuildReport tall = build(gameRecipe());
  ASSERT_EQ(tall.errors.size(), 1u);
  EXPECT_NE(tall.errors[0].message.find("is 30 x 20, its picture 30 x 24"), std::string::npos) << tall.errors[0].message;
}

}  // namespace
