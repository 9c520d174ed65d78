// The jigsaw stage: tabs and blanks that are exact complements, and the scenes' bounds on small
// content made in a scratch folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "build.h"
#include "image.h"
#include "jigsaw_pieces.h"
#include "jpeg.h"

using namespace assetgen;

namespace {

// "4x3": cells of 130 × 130 and canvases of 169 × 169, so at scales 1 and 2 the pixel grids of
// neighbouring canvases line up exactly and their coverages can be added pixel by pixel.
const PieceGrid kAligned{4, 3, 39, 520, 390};

TEST(JigsawPieces, TabAndBlankOfASharedEdgeAddUpToFullCoverage) {
  for (int scale : {1, 2})
    for (int v : {1, -1}) {
      const int cell = 130 * scale, m = static_cast<int>(19.5 * scale);
      // Across a vertical edge: the left piece's right side against the right piece's left side.
      const Image left = renderPieceMask(kAligned, {1, v, -1, 1}, scale);
      const Image right = renderPieceMask(kAligned, {-1, 1, 1, -v}, scale);
      // Across a horizontal edge: the upper piece's bottom against the lower piece's top.
      const Image upper = renderPieceMask(kAligned, {1, -1, v, 1}, scale);
      const Image lower = renderPieceMask(kAligned, {-v, 1, -1, 1}, scale);
      ASSERT_EQ(left.width, 169 * scale);
      int worst = 0;
      // Where the two canvases overlap, over the cell's span along the edge.
      for (int a = m + 1; a < m + cell - 1; ++a)
        for (int b = cell; b < left.width; ++b) {
          worst = std::max(worst, std::abs(Image::alpha(left.at(b, a)) + Image::alpha(right.at(b - cell, a)) - 255));
          worst = std::max(worst, std::abs(Image::alpha(upper.at(a, b)) + Image::alpha(lower.at(a, b - cell)) - 255));
        }
      EXPECT_LE(worst, 2) << "scale " << scale << ", edge value " << v;
    }
}

TEST(JigsawPieces, EveryCombinationOfAGridAndNoOther) {
  const auto all = allPieceEdges();
  EXPECT_EQ(all.size(), 64u);
  int corners = 0, sides = 0;
  for (const auto& e : all) {
    const int straight = (e[0] == 0) + (e[1] == 0) + (e[2] == 0) + (e[3] == 0);
    corners += straight == 2;
    sides += straight == 1;
    EXPECT_FALSE((e[0] == 0 && e[2] == 0) || (e[1] == 0 && e[3] == 0)) << pieceFileName(e);
  }
  EXPECT_EQ(corners, 16);
  EXPECT_EQ(sides, 32);
  EXPECT_EQ(pieceFileName({0, 1, -1, 0}), "puzzle_0_1_-1_0.png");
}

class JigsawScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("ASSETGEN_TEST_TMP");
    root_ = fs::path(base ? base : fs::temp_directory_path().string()) /
            ("jigsaw-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    content_ = root_ / "content";
    out_ = root_ / "out" / "resources";
    // A 2048 × 1536 drawing whose drawn part is 800 × 400.
    write(content_ / "vehicles/van.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="2048" height="1536" viewBox="0 0 2048 1536">)"
          R"(<rect x="600" y="600" width="800" height="400" fill="#d70000"/></svg>)");
    write(content_ / "vehicles/boat.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="2048" height="1536" viewBox="0 0 2048 1536">)"
          R"(<rect x="600" y="600" width="800" height="400" fill="#1515e0"/></svg>)");
    theme({{{"name", "van"}, {"x", 100}, {"y", 300}}, {{"name", "boat"}, {"x", 500}, {"y", 400}, {"topx", 600}, {"topy", 500}}});
    recipe(400);
  }

  static void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
  }
  void theme(const nlohmann::json& jigsaw) {
    write(content_ / "theme/config.json", nlohmann::json{{"themeConf", {{"jigsaw", jigsaw}}}}.dump());
  }
  void recipe(int vanWidth, bool withFront = true) {
    nlohmann::json boat = {{"width", 300}, {"scenery", "sea"}};
    if (withFront) boat["front"] = {{"kind", "seaweed"}, {"size", {120, 100}}};
    const nlohmann::json r = {{"scenes",
                               {{"theme", "../theme/config.json"},
                                {"vehicles", "../vehicles"},
                                {"pictures", "J/Puzzles"},
                                {"thumbs", "J/Thumbs"},
                                {"thumb", {166.4, 124.8}},
                                {"entries", {{"van", {{"width", vanWidth}, {"scenery", "city"}}}, {"boat", boat}}}}}};
    write(content_ / "jigsaw/j.jigsaw.json", r.dump());
  }
  std::string errors() {
    BuildOptions o;
    o.content = content_;
    o.out = out_;
    o.threads = 2;
    std::string s;
    for (const auto& e : runBuild(o).errors) s += e.message + "\n";
    return s;
  }

  fs::path root_, content_, out_;
};

TEST_F(JigsawScenes, EachPictureIsWrittenAtItsSizeWithItsThumbnails) {
  ASSERT_EQ(errors(), "");
  EXPECT_EQ(pngSize(out_ / "J/Puzzles/van.png"), std::make_pair(400, 200));  // the drawn part, scaled to 400
  EXPECT_EQ(pngSize(out_ / "J/Puzzles/boat.png"), std::make_pair(300, 150));
  EXPECT_EQ(pngSize(out_ / "J/Puzzles/boat_top.png"), std::make_pair(120, 100));
  EXPECT_FALSE(fs::exists(out_ / "J/Puzzles/van_top.png"));
  const Image bg = readJpeg(out_ / "J/Puzzles/van_bg.jpeg");
  EXPECT_EQ(bg.width, 1024);
  EXPECT_EQ(bg.height, 768);
  EXPECT_EQ(pngSize(out_ / "J/Thumbs/van.png"), std::make_pair(166, 125));
  EXPECT_EQ(pngSize(out_ / "J/Thumbs/van-hd.png"), std::make_pair(333, 250));
  // The thumbnail shows the vehicle where the app puts it: the van's red at the middle of its box.
  const Image thumb = readPng(out_ / "J/Thumbs/van-hd.png");
  const uint32_t p = thumb.at(static_cast<int>(300 * 333 / 1024.0), static_cast<int>(400 * 250 / 768.0));
  EXPECT_GT(p >> 16 & 255, 180u);
  EXPECT_LT(p >> 8 & 255, 60u);
}

TEST_F(JigsawScenes, APictureThatLeavesItsBackgroundOrHasNoEntryFailsTheBuildAndLeavesNoFile) {
  recipe(1000);  // from x 100, 1000 wide reaches past 1024
  EXPECT_NE(errors().find("van.png: 1000x500 at (100, 300) does not lie wholly on the 1024 x 768 background"),
            std::string::npos);
  recipe(400, false);
  EXPECT_NE(errors().find("\"boat\" has a top layer but no front scenery"), std::string::npos);
  recipe(400);
  theme({{{"name", "van"}, {"x", 100}, {"y", 300}}, {{"name", "boat"}, {"x", 500}, {"y", 400}, {"topx", 950}, {"topy", 500}}});
  EXPECT_NE(errors().find("boat_top.png: 120x100 at (950, 500) does not lie wholly"), std::string::npos);
  // What the failed entry had written before its check is gone again.
  EXPECT_FALSE(fs::exists(out_ / "J/Puzzles/boat_bg.jpeg"));
  EXPECT_FALSE(fs::exists(out_ / "J/Puzzles/boat.png"));
  EXPECT_TRUE(fs::exists(out_ / "J/Puzzles/van.png"));
  theme({{{"name", "van"}, {"x", 100}, {"y", 300}}, {{"name", "tram"}, {"x", 0}, {"y", 0}}});
  EXPECT_NE(errors().find("no entry for the jigsaw picture \"tram\""), std::string::npos);
}

}  // namespace
