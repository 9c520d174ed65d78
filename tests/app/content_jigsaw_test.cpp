// The jigsaw's content in the built resource tree (TG_RESOURCE_DIR): the piece masks and reliefs
// of every size, checked the way the board uses them (neighbours' masks tile the inner area with
// no gap and no overlap), the sixteen pictures with their thumbnails, and contact sheets of one
// size's pieces and of the thumbnails under the test output.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/content_files.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Pixels;

fs::path resourceDir() { return testsupport::builtTree(); }

// The four sizes the player can choose, on the board's 520 × 390 inner area; t is the margin that
// widens a cell into its piece canvas.
struct Size {
  const char* label;
  int columns, rows;
  double t;
  double cellW() const { return 520.0 / columns; }
  double cellH() const { return 390.0 / rows; }
  double canvasW() const { return cellW() + t; }
  double canvasH() const { return cellH() + t; }
};
const Size kSizes[] = {{"3x3", 3, 3, 39}, {"4x3", 4, 3, 39}, {"4x4", 4, 4, 32.5}, {"5x4", 5, 4, 32.5}};

using Edges = std::array<int, 4>;  // top, right, bottom, left

std::string fileName(const Edges& e) {
  return "puzzle_" + std::to_string(e[0]) + "_" + std::to_string(e[1]) + "_" + std::to_string(e[2]) + "_" +
         std::to_string(e[3]) + ".png";
}

fs::path pieceFile(const char* kind, const Size& s, const Edges& e, const std::string& suffix) {
  std::string name = fileName(e);
  name.insert(name.size() - 4, suffix);
  return resourceDir() / "Assets/jigsaw" / kind / (std::to_string(s.columns) + "x" + std::to_string(s.rows)) / name;
}

// The edge grid as the jigsaw draws it: four coin tosses per cell, then the shared edges made
// opposite and the outer edges straight.
std::vector<std::vector<Edges>> edgeGrid(const Size& s, unsigned seed) {
  std::mt19937 rng(seed);
  auto toss = [&] { return rng() % 2 ? 1 : -1; };
  std::vector<std::vector<Edges>> g(s.rows, std::vector<Edges>(s.columns));
  for (int r = 0; r < s.rows; ++r)
    for (int c = 0; c < s.columns; ++c) {
      Edges& e = g[r][c];
      e[0] = toss(), e[3] = toss(), e[2] = toss(), e[1] = toss();
      if (c > 0) e[3] = -g[r][c - 1][1];
      if (r > 0) e[0] = -g[r - 1][c][2];
      if (c == 0) e[3] = 0;
      if (r == 0) e[0] = 0;
      if (c == s.columns - 1) e[1] = 0;
      if (r == s.rows - 1) e[2] = 0;
    }
  return g;
}

// Every combination a grid produces: no piece is straight on two opposite sides.
std::vector<Edges> everyCombination() {
  std::vector<Edges> out;
  for (int t = -1; t <= 1; ++t)
    for (int r = -1; r <= 1; ++r)
      for (int b = -1; b <= 1; ++b)
        for (int l = -1; l <= 1; ++l)
          if ((t || b) && (l || r)) out.push_back({t, r, b, l});
  return out;
}

// Coverage of a mask (0..1) at a point in canvas units, the picture stretched onto the canvas
// as the app draws it; bilinear between pixel centres, 0 outside.
double coverage(const Pixels& m, const Size& s, double u, double v) {
  const double x = u * m.w / s.canvasW() - 0.5, y = v * m.h / s.canvasH() - 0.5;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  auto a = [&](int px, int py) { return px < 0 || py < 0 || px >= m.w || py >= m.h ? 0.0 : m.at(px, py)[3] / 255.0; };
  const double fx = x - x0, fy = y - y0;
  return (a(x0, y0) * (1 - fx) + a(x0 + 1, y0) * fx) * (1 - fy) + (a(x0, y0 + 1) * (1 - fx) + a(x0 + 1, y0 + 1) * fx) * fy;
}

TEST(JigsawContent, EveryMaskAndReliefOfEverySizeIsThereAtItsCanvasSize) {
  REQUIRE_TREE();
  const auto combos = everyCombination();
  ASSERT_EQ(combos.size(), 64u);
  for (const auto& s : kSizes)
    for (const char* kind : {"pieces", "effect"})
      for (const auto& [suffix, scale] : {std::pair<std::string, int>{"", 1}, {"-hd", 2}})
        for (const auto& e : combos) {
          const fs::path f = pieceFile(kind, s, e, suffix);
          const Pixels p = testsupport::decodePicture(f);
          ASSERT_GT(p.w, 0) << f << " is missing";
          EXPECT_EQ(p.w, std::lround(s.canvasW() * scale)) << f;
          EXPECT_EQ(p.h, std::lround(s.canvasH() * scale)) << f;
        }
}

// At its home, a piece's canvas starts t/2 above and to the left of its cell. Laid out on the
// inner area, the masks of any grid add up to full coverage inside it and nothing outside it:
// a gap between neighbours shows as a dip, an overlap as a bump, a tab that is not the exact
// complement of its blank as both.
TEST(JigsawContent, NeighbouringMasksCoverEverySharedEdgeWithoutGapOrOverlap) {
  REQUIRE_TREE();
  for (const auto& s : kSizes)
    for (const auto& [suffix, scale] : {std::pair<std::string, int>{"", 1}, {"-hd", 2}}) {
      std::map<Edges, Pixels> masks;
      for (const auto& e : everyCombination()) {
        masks[e] = testsupport::decodePicture(pieceFile("pieces", s, e, suffix));
        ASSERT_GT(masks[e].w, 0) << fileName(e);
      }
      // One sample a unit, also of the "-hd" masks: read between their own pixels, a gap still
      // shows where the samples fall into it along the curved edges.
      const double m = s.t / 2, cw = s.cellW(), ch = s.cellH();
      // Total length of the shared edges, over which a gap or an overlap would spread.
      const double shared = (s.columns - 1) * 390.0 + (s.rows - 1) * 520.0;
      for (unsigned seed = 1; seed <= 3; ++seed) {
        std::vector<std::vector<const Pixels*>> grid;
        for (const auto& row : edgeGrid(s, seed)) {
          grid.emplace_back();
          for (const auto& e : row) grid.back().push_back(&masks.at(e));
        }
        double worstInside = 0, worstOutside = 0, excess = 0;
        for (double y = -m + 0.5; y < 390 + m; y += 1)
          for (double x = -m + 0.5; x < 520 + m; x += 1) {
            // Deep inside a cell only its own piece can reach, and the content tool checks that
            // a mask is opaque there: look near the cells' edges only.
            const double fx = std::fmod(x + cw, cw), fy = std::fmod(y + ch, ch);
            if (std::min(fx, cw - fx) > m + 1 && std::min(fy, ch - fy) > m + 1) continue;
            double sum = 0;
            const int r0 = std::max(0, static_cast<int>(std::floor((y - m) / ch)));
            const int r1 = std::min(s.rows - 1, static_cast<int>(std::floor((y + m) / ch)));
            const int c0 = std::max(0, static_cast<int>(std::floor((x - m) / cw)));
            const int c1 = std::min(s.columns - 1, static_cast<int>(std::floor((x + m) / cw)));
            for (int r = r0; r <= r1; ++r)
              for (int c = c0; c <= c1; ++c) sum += coverage(*grid[r][c], s, x - (c * cw - m), y - (r * ch - m));
            // The inner area's own border is antialiased: leave a unit either side of it out.
            if (x > 1 && y > 1 && x < 519 && y < 389) {
              worstInside = std::max(worstInside, std::abs(sum - 1));
              excess += sum - 1;  // a unit square a sample
            }
            if (x < -1 || y < -1 || x > 521 || y > 391) worstOutside = std::max(worstOutside, sum);
          }
        // Resampling two pixel grids of different phase leaves a local error of up to a quarter
        // near an edge (a gap of half a unit would leave half); it averages out, while a gap or
        // an overlap all along the shared edges adds up to its width times their length.
        EXPECT_LT(worstInside, 0.3) << s.label << suffix << " seed " << seed;
        EXPECT_LT(std::abs(excess / shared), 0.05) << s.label << suffix << " seed " << seed << ": mean gap or overlap";
        EXPECT_LT(worstOutside, 0.01) << s.label << suffix << " seed " << seed;
      }
    }
}

using Bound = testsupport::BoundPicture;

// The jigsaw's single pictures at the sizes its scenes draw them.
const Bound kPictures[] = {
    // the board's frame and the finished picture's shape, the pointing hand, the burst star
    {"Assets/jigsaw/panel.png", 535, 405, 2},
    {"Assets/jigsaw/panel-end.png", 535, 405, 2},
    {"Assets/jigsaw/hand-touch.png", 64, 64, 4},  // grows to 1.3
    {"Assets/jigsaw/Common/star.png", 16, 16, 2},  // drawn 12.48 or 10.4
    // worn at 0.57 over the thumbnails and the shadow menu's pages
    {"Assets/jigsaw/Common/thumb-clip.png", 540, 410, 2},
    // the options panel (531.25 x 426.7), its labels, boxes (47.6), highlight (149.6 x 47.6), close (51 x 52.2)
    {"Assets/jigsaw/Settings/panel.png", 531, 427, 2},
    {"Assets/jigsaw/Settings/3x3.png", 65, 34, 2},
    {"Assets/jigsaw/Settings/4x3.png", 65, 34, 2},
    {"Assets/jigsaw/Settings/4x4.png", 65, 34, 2},
    {"Assets/jigsaw/Settings/5x4.png", 65, 34, 2},
    {"Assets/jigsaw/Settings/Background.png", 206, 40, 2},
    {"Assets/jigsaw/Settings/Border.png", 119, 32, 2},
    {"Assets/jigsaw/Settings/Autosnap.png", 162, 38, 2},
    {"Assets/jigsaw/Settings/Hint.png", 75, 33, 2},
    {"Assets/jigsaw/Settings/check-on.png", 48, 48, 2},
    {"Assets/jigsaw/Settings/check-off.png", 48, 48, 2},
    {"Assets/jigsaw/Settings/selected-option-bg.png", 150, 48, 2},
    {"Assets/jigsaw/Settings/close-button.png", 51, 52, 2},
    // the tray (stretched to the screen's height), the thumbnail and page frames (175.23 x 131.57;
    // 297 x 223, also drawn 99 x 74), the menu's settings button
    {"Assets/Interface/scroll-base.png", 148, 384, 2},
    {"Assets/Interface/slider-bg.png", 8, 256, 2},
    {"Assets/Interface/scroll-handle.png", 7, 42, 2},
    {"Assets/Interface/jigsaw-shadow.png", 110, 110, 2},
    {"Assets/Interface/slider-big-white.png", 175, 132, 2},
    {"Assets/Interface/slider-big-green.png", 297, 223, 2},
    {"Assets/Interface/settings.png", 55, 55, 2},
};

TEST(JigsawContent, EveryPictureCopyDecodesAtItsBoundSize) {
  REQUIRE_TREE();
  for (const auto& b : kPictures) {
    const auto faults = testsupport::boundPictureFaults(resourceDir(), b);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  }
}

// The shapes the jigsaw cuts with: the frame and the finished picture show the picture right up
// to their edges, and the clip worn at 0.57 (centred on a frame) opens over the shadow menu's
// 297 x 223 page frame and so over the 175 x 132 thumbnail frame, and shuts outside it.
TEST(JigsawContent, ClippingShapesOpenWhereTheJigsawDrawsThroughThem) {
  REQUIRE_TREE();
  for (const char* rel : {"Assets/jigsaw/panel.png", "Assets/jigsaw/panel-end.png"}) {
    const Pixels p = testsupport::decodePicture(resourceDir() / rel);
    ASSERT_EQ(p.w, 535) << rel;
    for (const auto& [x, y] : {std::pair{1, 202}, {533, 202}, {267, 1}, {267, 403}, {267, 202}, {40, 40}})
      EXPECT_EQ(p.at(x, y)[3], 255) << rel << " at " << x << "," << y;
  }
  const Pixels clip = testsupport::decodePicture(resourceDir() / "Assets/jigsaw/Common/thumb-clip.png");
  ASSERT_EQ(clip.w, 540);
  const double cx = clip.w / 2.0, cy = clip.h / 2.0, k = 1 / 0.57;
  auto alphaAt = [&](double x, double y) { return clip.at(static_cast<int>(x), static_cast<int>(y))[3]; };
  // The page frame's straight edges, a unit inside them, and the whole thumbnail frame.
  for (double t = -0.4; t <= 0.4; t += 0.05) {
    EXPECT_EQ(alphaAt(cx + t * 297 * k, cy - (223 / 2.0 - 1) * k), 255);
    EXPECT_EQ(alphaAt(cx + t * 297 * k, cy + (223 / 2.0 - 1) * k), 255);
    EXPECT_EQ(alphaAt(cx - (297 / 2.0 - 1) * k, cy + t * 223 * k), 255);
    EXPECT_EQ(alphaAt(cx + (297 / 2.0 - 1) * k, cy + t * 223 * k), 255);
  }
  for (const auto& [sx, sy] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}})
    EXPECT_EQ(alphaAt(cx + sx * 175 / 2.0 * k, cy + sy * 132 / 2.0 * k), 255) << "thumbnail frame corner " << sx << "," << sy;
  EXPECT_EQ(clip.at(2, 2)[3], 0);
  EXPECT_EQ(clip.at(clip.w - 3, clip.h / 2)[3], 0);
}

// An opaque grey sheet of cols × rows cells.
Pixels greySheet(int cols, int rows, int cellW, int cellH) {
  Pixels sheet;
  sheet.w = cols * cellW;
  sheet.h = rows * cellH;
  sheet.rgba.assign(static_cast<size_t>(sheet.w) * sheet.h * 4, 0);
  for (int y = 0; y < sheet.h; ++y)
    for (int x = 0; x < sheet.w; ++x) {
      uint8_t* p = sheet.at(x, y);
      p[0] = p[1] = p[2] = 120, p[3] = 255;
    }
  return sheet;
}

// Relief over mask, every piece of one size on a grey ground, for a reader to look at.
TEST(JigsawContent, ContactSheetOfOneSizesPieces) {
  REQUIRE_TREE();
  const Size& s = kSizes[1];
  const auto combos = everyCombination();
  const int cols = 8, cellW = 180, cellH = 180;
  Pixels sheet = greySheet(cols, static_cast<int>((combos.size() + cols - 1) / cols), cellW, cellH);
  for (size_t i = 0; i < combos.size(); ++i) {
    const Pixels mask = testsupport::decodePicture(pieceFile("pieces", s, combos[i], ""));
    const Pixels relief = testsupport::decodePicture(pieceFile("effect", s, combos[i], ""));
    ASSERT_TRUE(mask.w > 0 && relief.w == mask.w && relief.h == mask.h) << fileName(combos[i]);
    const int ox = static_cast<int>(i % cols) * cellW + 5, oy = static_cast<int>(i / cols) * cellH + 5;
    for (int y = 0; y < mask.h; ++y)
      for (int x = 0; x < mask.w; ++x) {
        // A warm piece colour where the mask is, the relief laid over it.
        const double ma = mask.at(x, y)[3] / 255.0, ra = relief.at(x, y)[3] / 255.0;
        uint8_t* d = sheet.at(ox + x, oy + y);
        const double piece[3] = {245, 102, 6};
        for (int k = 0; k < 3; ++k) {
          double v = d[k] * (1 - ma) + piece[k] * ma;
          v = v * (1 - ra) + relief.at(x, y)[k] * ra;
          d[k] = static_cast<uint8_t>(std::lround(v));
        }
      }
  }
  EXPECT_TRUE(testsupport::writePicture(testsupport::outputDir() / "jigsaw-pieces-4x3.png", sheet));
}


// Every picture of the theme's jigsaw list: the background at 1024 × 768, the vehicle (and the top
// layer where the entry has one) wholly on it from its corner, the thumbnail at both sizes; the
// thumbnails side by side as the menu shows them, for a reader to look at.
TEST(JigsawContent, EveryJigsawPictureLiesOnItsBackgroundAndHasItsThumbnail) {
  REQUIRE_TREE();
  const auto config = nlohmann::json::parse(testsupport::readFile(resourceDir() / "Assets/Cars/config.json"));
  const auto& entries = config.at("themeConf").at("jigsaw");
  ASSERT_EQ(entries.size(), 16u);
  const fs::path dir = resourceDir() / "Assets/Cars/Jigsaw";
  const int thumbW = 333, thumbH = 250, gap = 12;
  Pixels sheet = greySheet(4, 4, thumbW + gap, thumbH + gap);
  int tops = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    const std::string name = e.at("name");
    const Pixels bg = testsupport::decodePicture(dir / "Puzzles" / (name + "_bg.jpeg"));
    EXPECT_EQ(bg.w, 1024) << name;
    EXPECT_EQ(bg.h, 768) << name;
    auto liesOnBackground = [&](const std::string& file, int x, int y) {
      const Pixels p = testsupport::decodePicture(dir / "Puzzles" / file);
      ASSERT_GT(p.w, 0) << file;
      EXPECT_LE(x + p.w, 1024) << file;
      EXPECT_LE(y + p.h, 768) << file;
    };
    liesOnBackground(name + ".png", e.at("x"), e.at("y"));
    if (e.contains("topx")) {
      liesOnBackground(name + "_top.png", e.at("topx"), e.at("topy"));
      ++tops;
    } else {
      EXPECT_FALSE(fs::exists(dir / "Puzzles" / (name + "_top.png"))) << name;
    }
    const Pixels thumb = testsupport::decodePicture(dir / "Thumbs" / (name + ".png"));
    EXPECT_EQ(thumb.w, 166) << name;
    EXPECT_EQ(thumb.h, 125) << name;
    const Pixels hd = testsupport::decodePicture(dir / "Thumbs" / (name + "-hd.png"));
    ASSERT_EQ(hd.w, thumbW) << name;
    ASSERT_EQ(hd.h, thumbH) << name;
    const int ox = static_cast<int>(i % 4) * (thumbW + gap) + gap / 2, oy = static_cast<int>(i / 4) * (thumbH + gap) + gap / 2;
    for (int y = 0; y < hd.h; ++y) std::copy_n(hd.at(0, y), hd.w * 4, sheet.at(ox, oy + y));
  }
  EXPECT_EQ(tops, 2);
  EXPECT_TRUE(testsupport::writePicture(testsupport::outputDir() / "jigsaw-thumbs.png", sheet));
}

}  // namespace
