// Audit of the racing cars' and obstacles' content in the built resource tree, against the tables
// the cars and the stage are written from: every car sheet (frames, frame sizes, trims, layout,
// content size, names, sequences, the larger twins and the monkey's second descriptor), every body,
// sensor and obstacle shape table (fixtures, points, material, group, extent, literal rows, convex
// clockwise polygons inside their frame), the bound picture sizes, and one name list per game
// across its scene's car list, shapes, sensors and sheets.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/fixtures/home_fixture.h"
#include "support/content_files.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

fs::path resources() { return hometest::builtResources(); }

// Never throws on bad content: empty text gives a null value and broken JSON a discarded one.
// Neither is an object, so a caller's is_object check catches both.
json readJson(const std::string& rel) {
  const fs::path p = resources() / rel;
  const std::string text = testsupport::readFile(p);
  if (text.empty()) return json();
  return json::parse(text, nullptr, false);
}

// --- the car sheets ------------------------------------------------------------------------------
struct Game {
  const char* key;     // hill, monster, racing, speed
  const char* folder;  // the mode folder of the asset and module roots
  std::vector<std::string> cars;  // the scene's car list, index 1 to 5
};

// Keys are the short names used by the rows below, and folders are the names on disk. The two
// differ for all but racing by more than case, so paths go through gameOf.
const std::vector<Game> kGames = {
    {"racing", "Racing", {"Car1", "Car2", "Car3", "Car4", "Car5"}},
    {"speed", "SpeedRacing", {"bear", "deer", "monkey", "skunk", "lion"}},
    {"hill", "HillClimb", {"Bee", "Crab", "Dolphin", "Mosquito", "Rhino"}},
    {"monster", "Monsters", {"Beetle", "Crocodile", "Mamuth", "Pig", "Taz"}},
};

using Box = std::array<int, 4>;  // x, y, width, height

// One car's expected sheet. A frame without an entry in trims fills the whole fw by fh, and the
// numbers in rows add up to frames.
struct Sheet {
  const char* game;
  const char* car;
  int frames, fw, fh;
  std::map<int, Box> trims;  // frame number -> the rectangle's place and size inside the frame
  // The sheet's content size at scale 1. It is given and not worked out from the layout: two rows
  // of 146 with their gaps need 298, while Car1's sheet is 299 high.
  int cw, ch;
  std::vector<int> rows;  // frames per row, top to bottom
};

// The names read as rows by columns, so kThreeByTwo is three rows of two frames.
const std::vector<int> kOneRow3 = {3}, kTwoByTwo = {2, 2}, kThreeByTwo = {2, 2, 2};

// Car names must be unique over all four games, because sheetOf looks a row up by the car alone.
const std::vector<Sheet> kSheets = {
    {"hill", "Bee", 3, 124, 98, {{2, {0, 8, 123, 89}}, {3, {0, 15, 124, 83}}}, 379, 102, kOneRow3},
    {"hill", "Crab", 3, 151, 78, {}, 461, 82, kOneRow3},
    {"hill", "Dolphin", 3, 151, 75, {{1, {0, 0, 151, 74}}, {2, {0, 0, 148, 74}}, {3, {0, 0, 148, 75}}}, 455, 79, kOneRow3},
    {"hill", "Mosquito", 3, 160, 103, {{1, {7, 0, 153, 103}}, {2, {1, 5, 158, 98}}, {3, {0, 7, 159, 96}}}, 478, 107, kOneRow3},
    {"hill", "Rhino", 3, 168, 87, {{2, {0, 0, 168, 86}}}, 512, 91, kOneRow3},
    {"monster", "Beetle", 3, 155, 125, {}, 473, 129, kOneRow3},
    {"monster", "Crocodile", 3, 169, 105, {}, 515, 109, kOneRow3},
    {"monster", "Mamuth", 3, 164, 84, {}, 500, 88, kOneRow3},
    {"monster", "Pig", 3, 138, 108, {}, 422, 112, kOneRow3},
    {"monster", "Taz", 3, 151, 84, {}, 461, 88, kOneRow3},
    {"racing", "Car1", 4, 127, 146, {}, 260, 299, kTwoByTwo},
    {"racing", "Car2", 4, 126, 133, {}, 258, 273, kTwoByTwo},
    {"racing", "Car3", 4, 127, 131, {}, 260, 269, kTwoByTwo},
    {"racing", "Car4", 4, 122, 120, {}, 498, 124, {4}},
    {"racing", "Car5", 4, 136, 109, {}, 278, 224, kTwoByTwo},
    {"speed", "bear", 6, 100, 70,
     {{1, {1, 0, 98, 70}}, {2, {1, 0, 98, 70}}, {3, {1, 0, 98, 70}}, {4, {1, 0, 98, 70}}, {5, {1, 0, 98, 70}}, {6, {1, 0, 98, 70}}},
     256, 256, kThreeByTwo},
    {"speed", "deer", 6, 99, 64, {}, 256, 256, kThreeByTwo},
    {"speed", "lion", 6, 113, 73, {}, 256, 256, kThreeByTwo},
    {"speed", "monkey", 6, 75, 58, {}, 256, 128, {3, 3}},
    {"speed", "skunk", 6, 87, 52, {}, 256, 256, {2, 2, 1, 1}},
};

// Throws on an unknown key, so a mistyped game in a row fails loudly. The reference points into
// the constant table and stays valid for the whole run.
const Game& gameOf(const std::string& key) {
  for (const auto& g : kGames)
    if (key == g.key) return g;
  throw std::runtime_error("no game " + key);
}

// The suffix carries its own hyphen and extension: the Bee with "-hd.json" gives
// Assets/Cars/Games/HillClimb/Cars/Bee/Bee-hd.json.
std::string carPath(const Sheet& s, const std::string& suffix) {
  return std::string("Assets/Cars/Games/") + gameOf(s.game).folder + "/Cars/" + s.car + "/" + s.car + suffix;
}

// Frame numbers count from 1. The json library reads a braced list of pairs that each begin with a
// string as an object, so these are name to number maps. Hill and monster share the last one.
json frameIndexOf(const std::string& game) {
  if (game == "racing") return {{"hit", 1}, {"normal", 2}, {"ooo", 3}, {"speed", 4}};
  if (game == "speed") return {{"blow", 1}, {"hit", 2}, {"normal", 3}, {"ooo", 4}, {"smile", 5}, {"speed", 6}};
  return {{"normal", 1}, {"jump", 2}, {"speed", 3}};
}

// The parentheses matter: times(3, 20) is twenty 3s, whereas braces would make a vector of the two
// numbers.
std::vector<int> times(int frame, int n) { return std::vector<int>(n, frame); }

// The expected sequences as an array, so their order counts in the comparison: normal, hit, jump,
// smile, speed. Frame numbers are those of frameIndexOf for the same game.
json sequencesOf(const std::string& game, const std::string& car) {
  auto seq = [](const char* name, std::vector<int> frames, int time, int loops) {
    return json({{"name", name}, {"frames", frames}, {"time", time}, {"loopCount", loops}});
  };
  if (game == "speed") {
    // Twenty frames of 3, "normal", and then a single 5, "smile", which makes 21 entries. The hit
    // sequence is built the same way, with sixteen 2s and a closing 3.
    auto normal = times(3, 20);
    normal.push_back(5);
    auto hit = times(2, 16);
    hit.push_back(3);
    // The jump goes from "ooo" back to "normal". The bear alone has its speed frames as 6, 1; the
    // other speed cars have 1, 6.
    return {seq("normal", normal, 2500, 100000), seq("hit", hit, 1500, 1), seq("jump", {4, 3}, 1500, 1),
            {{"name", "smile"}, {"frames", {5}}},
            seq("speed", car == "bear" ? std::vector<int>{6, 1} : std::vector<int>{1, 6}, 1000, 1)};
  }
  // From here on the game is racing, hill or monster. They share the lengths, times and loop
  // counts and differ in a few frame numbers.
  auto hit = times(1, 16);
  hit.push_back(2);
  // Hill is the odd one out here; racing and monster share 3, 2.
  const std::vector<int> jump = game == "hill" ? std::vector<int>{2, 1} : std::vector<int>{3, 2};
  // The last frame of the sheet in each case: racing cars have four frames, hill and monster cars
  // three.
  const int smile = game == "racing" ? 4 : 3;
  // "normal" followed by "speed" in either numbering: 2 and 4 for racing, 1 and 3 for the
  // three-frame sheets.
  const std::vector<int> speed = game == "racing" ? std::vector<int>{2, 4} : std::vector<int>{1, 3};
  // The smile entry is written out and not made by seq, because it must have neither time nor
  // loopCount and the comparison would fail on an extra field.
  return {seq("normal", {2}, 2500, 100000), seq("hit", hit, 1500, 1), seq("jump", jump, 1500, 1),
          {{"name", "smile"}, {"frames", {smile}}}, seq("speed", speed, 1000, 1)};
}

// Where the fixed layout puts each frame: 2 from the top and left edges, 2 apart, row by row.
std::vector<std::array<int, 2>> layoutOf(const Sheet& s, int fh) {
  std::vector<std::array<int, 2>> at;
  // n runs on over all rows and is the frame's index in the sheet, while k starts again in each
  // row. The trims are keyed from 1, hence n + 1 below.
  int y = 2, n = 0;
  for (int inRow : s.rows) {
    int x = 2, tallest = 0;
    for (int k = 0; k < inRow; ++k, ++n) {
      const auto t = s.trims.find(n + 1);
      // A trimmed frame takes up just its cut size. For the Bee the second frame starts at 2 + 124
      // + 2 = 128 and, being 123 wide, puts the third at 253.
      const int w = t == s.trims.end() ? s.fw : t->second[2];
      const int h = t == s.trims.end() ? fh : t->second[3];
      at.push_back({x, y});
      x += w + 2;
      tallest = std::max(tallest, h);
    }
    // The tallest frame of a row sets where the next begins, so shorter neighbours do not pull it
    // up. The monkey's 58-high frames put its second row at 2 + 58 + 2 = 62.
    y += tallest + 2;
  }
  return at;
}

TEST(RacingCarsContent, EverySheetHoldsItsFramesAtTheLayoutsPlaceWithItsNamesAndSequences) {
  for (const auto& s : kSheets) {
    SCOPED_TRACE(s.car);
    const json d = readJson(carPath(s, ".json"));
    ASSERT_TRUE(d.is_object()) << carPath(s, ".json");
    const auto& frames = d["sheet"]["frames"];
    // The loops below index by the expected count, so a wrong number of frames has to end the test
    // here.
    ASSERT_EQ(frames.size(), static_cast<size_t>(s.frames));
    EXPECT_EQ(d["sheet"]["sheetContentWidth"], s.cw);
    EXPECT_EQ(d["sheet"]["sheetContentHeight"], s.ch);
    // Whole values are compared, so an extra name or sequence in the file fails as much as a
    // missing one.
    EXPECT_EQ(d["frameIndex"], frameIndexOf(s.game));
    EXPECT_EQ(d["sequenceData"], sequencesOf(s.game, s.car));
    const auto at = layoutOf(s, s.fh);
    for (int i = 0; i < s.frames; ++i) {
      SCOPED_TRACE(i + 1);
      const auto& f = frames[i];
      // An entry in trims decides which of the two record forms is expected.
      const auto t = s.trims.find(i + 1);
      EXPECT_EQ(f["x"], at[i][0]);
      EXPECT_EQ(f["y"], at[i][1]);
      if (t == s.trims.end()) {
        // Exactly four fields: an untrimmed frame that carried source fields would not be equal.
        EXPECT_EQ(f, json({{"x", at[i][0]}, {"y", at[i][1]}, {"width", s.fw}, {"height", s.fh}}));
      } else {
        const Box& b = t->second;
        // The source fields place the cut rectangle inside the full frame. The Bee's second frame,
        // 123 by 89 at 0, 8, covers rows 8 to 97 of a frame 98 high.
        EXPECT_EQ(f, json({{"x", at[i][0]}, {"y", at[i][1]}, {"width", b[2]}, {"height", b[3]}, {"sourceX", b[0]},
                           {"sourceY", b[1]}, {"sourceWidth", s.fw}, {"sourceHeight", s.fh}}));
      }
      // The far edge has to stay on the sheet: the Bee's third frame ends at 253 + 124 = 377 on a
      // sheet 379 wide.
      EXPECT_LE(f["x"].get<int>() + f["width"].get<int>(), s.cw);
      EXPECT_LE(f["y"].get<int>() + f["height"].get<int>(), s.ch);
    }
    // The larger twins: exact multiples in the same order, the same names, no sequences.
    const std::string game = s.game;
    // Speed cars have twins at 2 and 4 times the size, the other games one at 2 times.
    for (int scale : game == "speed" ? std::vector<int>{2, 4} : std::vector<int>{2}) {
      SCOPED_TRACE(scale);
      const json twin = readJson(carPath(s, scale == 2 ? "-hd.json" : "-ipadhd.json"));
      ASSERT_TRUE(twin.is_object());
      EXPECT_EQ(twin["sheet"]["sheetContentWidth"], s.cw * scale);
      EXPECT_EQ(twin["frameIndex"], d["frameIndex"]);
      EXPECT_FALSE(twin.contains("sequenceData"));
      // Walks the base frame's fields, so the source offsets are multiplied too where a frame has
      // them. The Bee's second frame has x 128 here and 256 in its twin.
      for (int i = 0; i < s.frames; ++i)
        for (const auto& [k, v] : frames[i].items()) EXPECT_EQ(twin["sheet"]["frames"][i][k], v.get<int>() * scale) << k;
    }
    const std::string png = carPath(s, ".png");
    // The last value is the largest scale, and it follows the twins checked above: 4 for the speed
    // cars and 2 for the rest.
    const auto faults = testsupport::boundPictureFaults(resources(), {png.c_str(), s.cw, s.ch, game == "speed" ? 4 : 2});
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  }
  // The telling rows: the Bee's second frame and the bear's first.
  const json bee = readJson("Assets/Cars/Games/HillClimb/Cars/Bee/Bee.json");
  // Written out in full, independent of layoutOf and the trims table, so a mistake in those
  // helpers cannot make both sides agree.
  EXPECT_EQ(bee["sheet"]["frames"][1], json({{"x", 128}, {"y", 2}, {"width", 123}, {"height", 89}, {"sourceX", 0},
                                             {"sourceY", 8}, {"sourceWidth", 124}, {"sourceHeight", 98}}));
  EXPECT_EQ(bee["sheet"]["frames"][2]["x"], 253);
  const json bear = readJson("Assets/Cars/Games/SpeedRacing/Cars/bear/bear.json");
  // Cut to 98 of 100, starting at source x 1, so one column is missing on either side.
  EXPECT_EQ(bear["sheet"]["frames"][0], json({{"x", 2}, {"y", 2}, {"width", 98}, {"height", 70}, {"sourceX", 1},
                                              {"sourceY", 0}, {"sourceWidth", 100}, {"sourceHeight", 70}}));
}

TEST(RacingCarsContent, TheMonkeysSecondDescriptorHasShorterFramesOnTheSameSheet) {
  const json base = readJson("Assets/Cars/Games/SpeedRacing/Cars/monkey/monkey.json");
  const json second = readJson("Assets/Cars/Games/SpeedRacing/Cars/monkey/monkey1.json");
  ASSERT_TRUE(second.is_object());
  EXPECT_EQ(second["frameIndex"], base["frameIndex"]);
  EXPECT_EQ(second["sequenceData"], base["sequenceData"]);
  EXPECT_EQ(second["sheet"]["sheetContentWidth"], 256);
  EXPECT_EQ(second["sheet"]["sheetContentHeight"], 128);
  const auto& frames = second["sheet"]["frames"];
  ASSERT_EQ(frames.size(), 6u);
  // Three frames per row, each 75 wide with a gap of 2, give a step of 77: x is 2, 79 and 156. The
  // second row starts at 2 + 57 + 2 = 61.
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(frames[i], json({{"x", 2 + 77 * (i % 3)}, {"y", i < 3 ? 2 : 61}, {"width", 75}, {"height", 57}})) << i;
  // The first descriptor's frames are one taller, 58, so its fourth frame begins one lower.
  EXPECT_EQ(base["sheet"]["frames"][3]["y"], 62);
}

// --- shape tables --------------------------------------------------------------------------------
struct Shape {
  const char* module;  // resource path without ".json"
  const char* name;
  std::vector<int> points;      // per fixture
  std::vector<double> density;  // one for all, or one per fixture
  double friction, bounce;
  // In Box2D two fixtures with the same negative group never collide with each other, whatever
  // their category and mask bits say. Group 0 leaves the decision to those bits.
  int group;
  double x0, x1, y0, y1;
  bool sensor = false;
};

const char* const kRacingBodies = "Assets/Cars/Games/Racing/Cars/AllCars";
const char* const kHillBodies = "Assets/Cars/Games/HillClimb/Cars/AllCars";
const char* const kHillSensors = "Assets/Cars/Games/HillClimb/Cars/AllCarsSensors";
const char* const kMonsterBodies = "Assets/Cars/Games/Monsters/Cars/AllCars";
const char* const kMonsterSensors = "Assets/Cars/Games/Monsters/Cars/AllCarsSensors";

// To read a row, take the Bee's body: five fixtures of 8, 3, 6, 3 and 3 points, all with density
// 3, reaching from -61 to 53 across and from -23.4 to 42 down. The lion needs a density per
// fixture, as its last one is lighter.
const std::vector<Shape> kCarShapes = {
    {kRacingBodies, "Car1", {7, 8, 3, 4}, {2}, 0, 0, 0, -50.5, 62.5, -54, 54},
    {kRacingBodies, "Car2", {6, 8, 7, 6}, {2}, 0, 0, 0, -52, 47, -45.5, 60.5},
    {kRacingBodies, "Car3", {8, 6, 3}, {2}, 0, 0, 0, -59.5, 51.5, -31.5, 57.5},
    {kRacingBodies, "Car4", {6, 8, 3, 3}, {2}, 0, 0, 0, -50, 61, -23, 56},
    {kRacingBodies, "Car5", {8, 5, 4}, {2}, 0, 0, 0, -59, 68, -37.5, 44.5},
    {kHillBodies, "Bee", {8, 3, 6, 3, 3}, {3}, 0.05, 0, -1, -61, 53, -23.4, 42},
    {kHillBodies, "Crab", {8, 5, 4, 5}, {4}, 0.05, 0, -1, -73.5, 72.5, -29, 37},
    {kHillBodies, "Dolphin", {5, 8, 4}, {3}, 0.05, 0, -1, -73.5, 72.5, -36.5, 35.5},
    {kHillBodies, "Mosquito", {8, 3}, {2}, 0.05, 0, -1, -57, 56, -35.5, 47.5},
    {kHillBodies, "Rhino", {8, 4, 8}, {2}, 0.05, 0, -1, -81, 72.8, -38.5, 41.5},
    {kHillSensors, "Bee", {6}, {3}, 0, 0, -1, -39, 44, 24, 72, true},
    {kHillSensors, "Crab", {6}, {4}, 0, 0, -1, -70.5, 69.5, 15, 59, true},
    {kHillSensors, "Dolphin", {3, 7}, {3}, 0, 0, -1, -66.5, 59.5, 12.5, 59.5, true},
    {kHillSensors, "Mosquito", {7}, {2}, 0, 0, -1, -50, 50, 14.5, 75.5, true},
    {kHillSensors, "Rhino", {5, 5}, {2}, 0, 0, -1, -73, 65, 6.5, 72.5, true},
    {kMonsterBodies, "Beetle", {8, 3, 3, 5}, {2}, 0.1, 0, -1, -77.5, 63.5, -46.5, 34.3},
    {kMonsterBodies, "Crocodile", {8}, {2}, 0.1, 0, -1, -82.5, 84.3, -52.5, 12.5},
    {kMonsterBodies, "Mamuth", {5, 8}, {2}, 0.1, 0, -1, -82, 80, -36.8, 37},
    {kMonsterBodies, "Pig", {4, 4, 8, 4}, {2}, 0.1, 0, -1, -50.5, 68.8, -40, 28},
    {kMonsterBodies, "Taz", {4, 7, 4, 3}, {2}, 0.1, 0, -1, -68.3, 73.5, -34, 41},
    {kMonsterSensors, "Beetle", {3, 3}, {2}, 0.1, 0, -1, -57.5, 52.5, 18.5, 94.5, true},
    {kMonsterSensors, "Crocodile", {3}, {2}, 0.1, 0, -1, -37.5, 39.5, 11.5, 90.2, true},
    {kMonsterSensors, "Mamuth", {3}, {2}, 0.1, 0, -1, -39, 48, 22, 87.3, true},
    {kMonsterSensors, "Pig", {3}, {2}, 0.1, 0, -1, -29, 43, 25, 96, true},
    {kMonsterSensors, "Taz", {3}, {2}, 0.1, 0, -1, -65.5, 71.5, 40, 93, true},
    {"Assets/Cars/Games/SpeedRacing/Cars/bear/bear-physics", "bear", {8, 6, 8, 3, 3, 3, 4}, {3}, 0.1, 0, -1, -46, 41, -32.5, 31.5},
    {"Assets/Cars/Games/SpeedRacing/Cars/deer/deer-physics", "deer", {8, 6, 3, 4, 4, 4}, {3}, 0.1, 0, -1, -45.5, 38.5, -16.5, 27.5},
    {"Assets/Cars/Games/SpeedRacing/Cars/lion/lion-physics", "lion", {8, 5, 3, 4}, {10, 10, 10, 3}, 0.1, 0.1, -1, -45, 46, -16, 37},
    {"Assets/Cars/Games/SpeedRacing/Cars/monkey/monkey-physics", "monkey", {8, 5, 3, 3, 5, 3, 4}, {3}, 0.1, 0.5, -1, -36.5, 29.5, -18, 26},
    {"Assets/Cars/Games/SpeedRacing/Cars/skunk/skunk-physics", "skunk", {8, 8, 4}, {2}, 0.1, 0.1, -1, -42.5, 41.5, -24.5, 18.5},
};

// Why a flat x, y list is not a polygon the physics world takes: 3 to 8 points, strictly convex,
// clockwise as seen on screen (y downward, so every corner turns with a positive cross product).
std::string polygonFault(const json& flat) {
  const size_t n = flat.size() / 2;
  // An odd count of numbers is refused as well, since one x would have no y. Eight is Box2D's
  // usual limit for a polygon's corners.
  if (flat.size() % 2 || n < 3 || n > 8) return "has " + std::to_string(n) + " points";
  double turning = 0;
  for (size_t i = 0; i < n; ++i) {
    // The index wraps round, so the last corners are formed with the first points and the closing
    // edge is tested too.
    auto p = [&](size_t k) { return std::array<double, 2>{flat[2 * (k % n)].get<double>(), flat[2 * (k % n) + 1].get<double>()}; };
    const auto a = p(i), b = p(i + 1), c = p(i + 2);
    const double ux = b[0] - a[0], uy = b[1] - a[1], vx = c[0] - b[0], vy = c[1] - b[1];
    // In tree-0's box the points 29, 16 then -29, 16 then -29, -16 give the edges -58, 0 and 0,
    // -32, and the cross product is 1856: a clockwise turn on screen.
    const double cross = ux * vy - uy * vx;
    // Three points in line or a repeated point give a cross product of zero and are refused here.
    // The corner tested is b, and the message counts it from 1, with the last round reporting
    // point 1.
    if (cross <= 1e-9) return "is not strictly convex and clockwise at point " + std::to_string((i + 1) % n + 1);
    // Adds the angle between the two edges. It lies between 0 and pi, because the cross product is
    // known to be positive by now.
    turning += std::atan2(cross, ux * vx + uy * vy);
  }
  // Turning the right way at each corner is not enough: a five-pointed star does so too, but goes
  // round twice and sums to 4 pi. A plain convex outline sums to 2 pi.
  if (std::abs(turning - 2 * M_PI) > 1e-6) return "crosses itself";
  return {};
}

struct Extent {
  // Starts inside out, so the first point sets all four sides. A shape without any points keeps
  // these values and fails the extent checks.
  double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
};

// Checks one shape's fixtures against its row; returns the extent for the callers' own checks.
Extent checkShape(const json& fixtures, const Shape& s) {
  Extent e;
  EXPECT_EQ(fixtures.size(), s.points.size());
  // The counts are compared with EXPECT, because gtest's ASSERT macros do not work in a function
  // that returns a value. The loop therefore stops at the shorter list.
  for (size_t i = 0; i < fixtures.size() && i < s.points.size(); ++i) {
    SCOPED_TRACE("fixture " + std::to_string(i + 1));
    const json& f = fixtures[i];
    std::vector<std::string> keys;
    for (const auto& [k, v] : f.items()) keys.push_back(k);
    // The complete list of fields, so an unknown extra field fails as well as a missing one.
    // Sensors have isSensor in addition.
    const std::vector<std::string> order = s.sensor ? std::vector<std::string>{"pe_fixture_id", "density", "friction", "bounce", "isSensor", "filter", "shape"}
                                                    : std::vector<std::string>{"pe_fixture_id", "density", "friction", "bounce", "filter", "shape"};
    std::vector<std::string> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(keys, sorted);  // read back sorted; the file's own order is checked once below
    EXPECT_EQ(f["pe_fixture_id"], "");
    // A single density stands for all fixtures; otherwise the row must have one for each, as the
    // lion's does.
    EXPECT_DOUBLE_EQ(f["density"].get<double>(), s.density.size() == 1 ? s.density[0] : s.density[i]);
    EXPECT_DOUBLE_EQ(f["friction"].get<double>(), s.friction);
    EXPECT_DOUBLE_EQ(f["bounce"].get<double>(), s.bounce);
    EXPECT_EQ(f.contains("isSensor"), s.sensor);
    if (s.sensor) {
      EXPECT_EQ(f["isSensor"], true);
    }
    // 65535 sets all sixteen mask bits, so the masks rule nothing out and the group is the part
    // that varies between rows.
    EXPECT_EQ(f["filter"], json({{"categoryBits", 1}, {"maskBits", 65535}, {"groupIndex", s.group}}));
    const json& flat = f["shape"];
    EXPECT_EQ(flat.size(), 2 * static_cast<size_t>(s.points[i]));
    EXPECT_EQ(polygonFault(flat), "");
    // The k + 1 bound keeps an odd list, already reported above, from being read past its end.
    for (size_t k = 0; k + 1 < flat.size(); k += 2) {
      e.x0 = std::min(e.x0, flat[k].get<double>());
      e.x1 = std::max(e.x1, flat[k].get<double>());
      e.y0 = std::min(e.y0, flat[k + 1].get<double>());
      e.y1 = std::max(e.y1, flat[k + 1].get<double>());
    }
  }
  // The tolerance lets a row be rounded to one decimal: a corner at 13.878 may be given as 13.9.
  EXPECT_NEAR(e.x0, s.x0, 0.05);
  EXPECT_NEAR(e.x1, s.x1, 0.05);
  EXPECT_NEAR(e.y0, s.y0, 0.05);
  EXPECT_NEAR(e.y1, s.y1, 0.05);
  return e;
}

// Takes the first row with this car name and throws if there is none, so each name in kCarShapes
// needs a sheet row too.
const Sheet& sheetOf(const std::string& car) {
  for (const auto& s : kSheets)
    if (car == s.car) return s;
  throw std::runtime_error("no sheet " + car);
}

// Lays points out as x, y, x, y in the manner of the files. The json library compares numbers by
// value, so a 35.0 from here equals a 35 in the file.
json flatOf(const std::vector<std::array<double, 2>>& points) {
  json flat = json::array();
  for (const auto& p : points) {
    flat.push_back(p[0]);
    flat.push_back(p[1]);
  }
  return flat;
}

TEST(RacingCarsContent, BodyAndSensorTablesMatchTheTablesAndLieWhereTheCarsNeedThem) {
  for (const auto& s : kCarShapes) {
    SCOPED_TRACE(std::string(s.module) + " " + s.name);
    const json t = readJson(std::string(s.module) + ".json");
    ASSERT_TRUE(t.is_object());
    ASSERT_TRUE(t["data"].contains(s.name));
    const Extent e = checkShape(t["data"][s.name], s);
    const Sheet& sheet = sheetOf(s.name);
    // Shape coordinates count from the picture's centre, so half the untrimmed frame gives its
    // edges.
    const double hw = sheet.fw / 2.0, hh = sheet.fh / 2.0;
    if (s.sensor) {
      // Each sensor reaches below the picture's bottom edge, toward the wheels and the ground.
      const double below = e.y1 - hh;
      const std::string game = sheet.game;
      // The limits are the extremes of the rows above. Among the hill cars the Crab reaches 59 -
      // 39 = 20 below its picture and the Rhino 72.5 - 43.5 = 29; among the monsters the Beetle
      // reaches 32 and the Taz 51. A new car may need them moved.
      EXPECT_GE(below, game == "hill" ? 20 : 32);
      EXPECT_LE(below, game == "hill" ? 29 : 51);
    } else {
      // Bodies may pass the frame by one unit at most. The Bee's frame is 124 wide, so its body
      // has to lie between -63 and 63.
      EXPECT_GE(e.x0, -hw - 1);
      EXPECT_LE(e.x1, hw + 1);
      EXPECT_GE(e.y0, -hh - 1);
      EXPECT_LE(e.y1, hh + 1);
    }
  }
  const json hillSensors = readJson(std::string(kHillSensors) + ".json");
  // An exact list, so the starting point and the direction count too, which the extent and polygon
  // checks do not pin down.
  EXPECT_EQ(hillSensors["data"]["Bee"][0]["shape"], flatOf({{35, 65}, {-3, 72}, {-38, 65}, {-39, 31}, {0, 24}, {44, 31}}));
  const json hillBodies = readJson(std::string(kHillBodies) + ".json");
  EXPECT_EQ(hillBodies["data"]["Crab"][1]["shape"], flatOf({{67.5, 29}, {54.5, 35}, {32.5, -8}, {59.5, 1}, {72.5, 15}}));
  // The speed game's shared table holds the bear alone, as its own module does.
  const json speedAll = readJson("Assets/Cars/Games/SpeedRacing/Cars/AllCars.json");
  // Compares all of data, so a second car added to the shared table would fail here.
  EXPECT_EQ(speedAll["data"], readJson("Assets/Cars/Games/SpeedRacing/Cars/bear/bear-physics.json")["data"]);
  // Fixture fields stand in their order in the file itself.
  const std::string text = testsupport::readFile(resources() / (std::string(kHillSensors) + ".json"));
  // Each search starts where the previous field was found, so a field that stands earlier in the
  // text is missed. The raw text is needed because parsing into json sorts the names.
  size_t at = 0;
  for (const char* key : {"\"pe_fixture_id\"", "\"density\"", "\"friction\"", "\"bounce\"", "\"isSensor\"", "\"filter\"",
                          "\"categoryBits\"", "\"maskBits\"", "\"groupIndex\"", "\"shape\""}) {
    const size_t next = text.find(key, at);
    EXPECT_NE(next, std::string::npos) << key << " out of order";
    // After a miss the position stays put, so the remaining fields are still looked for from the
    // last one found.
    at = next == std::string::npos ? at : next;
  }
  EXPECT_LT(text.find("\"Bee\""), text.find("\"Crab\""));
}

TEST(RacingCarsContent, EachGamesNamesAgreeAcrossItsCarListShapesSensorsAndSheets) {
  // Returns a set, so the comparisons below test which names are there and not their order.
  auto keys = [](const json& t) {
    std::set<std::string> out;
    for (const auto& [k, v] : t["data"].items()) out.insert(k);
    return out;
  };
  for (const auto& g : kGames) {
    SCOPED_TRACE(g.key);
    const std::set<std::string> cars(g.cars.begin(), g.cars.end());
    const std::string root = std::string("Assets/Cars/Games/") + g.folder + "/Cars/";
    if (std::string(g.key) == "speed") {
      // Each speed car has a shape module to itself, and that module must hold its name and no
      // other.
      for (const auto& c : g.cars) EXPECT_EQ(keys(readJson(root + c + "/" + c + "-physics.json")), std::set<std::string>{c});
    } else {
      EXPECT_EQ(keys(readJson(root + "AllCars.json")), cars);
    }
    const std::string key = g.key;
    // Sensor tables are read for these two games; the rows in kCarShapes have sensors for the same
    // two.
    if (key == "hill" || key == "monster") {
      EXPECT_EQ(keys(readJson(root + "AllCarsSensors.json")), cars);
    }
    // Gathered from this test's own sheet rows, which ties kSheets to the car lists: a car added
    // to one and not the other fails. The descriptor files themselves are looked for below.
    std::set<std::string> sheets;
    for (const auto& s : kSheets)
      if (key == s.game) sheets.insert(s.car);
    EXPECT_EQ(sheets, cars);
    for (const auto& c : g.cars) EXPECT_TRUE(fs::exists(resources() / (root + c + "/" + c + ".json"))) << c;
  }
}

TEST(RacingCarsContent, WheelsAndTheDolphinsBoardAreAtTheirLargestDrawnSize) {
  // Each wheel picture at its tuning's size rounded up; the Mosquito's rear wheel is 1.3 times larger.
  const std::vector<testsupport::BoundPicture> pictures = {
      {"Assets/Cars/Games/Racing/Cars/Car1/wheel.png", 34, 34, 2},
      {"Assets/Cars/Games/Racing/Cars/Car2/wheel.png", 36, 36, 2},
      {"Assets/Cars/Games/Racing/Cars/Car3/wheel.png", 33, 33, 2},
      {"Assets/Cars/Games/Racing/Cars/Car4/wheel-back.png", 37, 37, 2},
      {"Assets/Cars/Games/Racing/Cars/Car5/whale.png", 29, 29, 2},
      {"Assets/Cars/Games/HillClimb/Cars/Bee/wheel.png", 33, 33, 2},
      {"Assets/Cars/Games/HillClimb/Cars/Crab/wheel.png", 38, 38, 2},
      {"Assets/Cars/Games/HillClimb/Cars/Dolphin/wheel.png", 38, 38, 2},
      {"Assets/Cars/Games/HillClimb/Cars/Mosquito/wheel.png", 49, 49, 2},
      {"Assets/Cars/Games/HillClimb/Cars/Rhino/wheel.png", 42, 42, 2},
      {"Assets/Cars/Games/HillClimb/Cars/Dolphin/additional.png", 140, 27, 2},
      {"Assets/Cars/Games/Monsters/Cars/Beetle/wheel.png", 47, 47, 2},
      {"Assets/Cars/Games/Monsters/Cars/Crocodile/wheel.png", 60, 60, 2},
      {"Assets/Cars/Games/Monsters/Cars/Mamuth/wheel.png", 50, 50, 2},
      {"Assets/Cars/Games/Monsters/Cars/Pig/wheel.png", 42, 42, 2},
      {"Assets/Cars/Games/Monsters/Cars/Taz/wheel.png", 51, 51, 2},
      {"Assets/Cars/Games/SpeedRacing/Cars/bear/wheel.png", 29, 29, 4},
      {"Assets/Cars/Games/SpeedRacing/Cars/deer/wheel.png", 26, 26, 4},
      {"Assets/Cars/Games/SpeedRacing/Cars/lion/wheel.png", 35, 35, 4},
  };
  for (const auto& p : pictures) {
    const auto faults = testsupport::boundPictureFaults(resources(), p);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  }
  // A wheel is round with a clear hub: opaque at its centre, clear in its corners.
  const auto wheel = testsupport::decodePicture(resources() / "Assets/Cars/Games/Monsters/Cars/Crocodile/wheel.png");
  // Ends the test on a wrong width, before pixels as far out as 58 are read.
  ASSERT_EQ(wheel.w, 60);
  EXPECT_EQ(wheel.at(30, 30)[3], 255);
  EXPECT_EQ(wheel.at(1, 1)[3], 0);
  // One pixel in from the far corner of a picture 60 wide, as 1, 1 is from the near one. Element 3
  // of a pixel is its opacity.
  EXPECT_EQ(wheel.at(58, 58)[3], 0);
}

// --- obstacles -----------------------------------------------------------------------------------
const char* const kHillObstacles = "Assets/Cars/Games/HillClimb/Physics/o-farm";
const char* const kMonsterObstacles = "Assets/Cars/Games/Monsters/Physics/o-farm";
const char* const kRacingObstacles = "Assets/Cars/Games/Racing/Physics/o-farm";
const char* const kSpeedObstacles = "Assets/Cars/Games/SpeedRacing/Physics/o-farm";
const char* const kOldObstacles = "Assets/Cars/Games/Racing/Physics/o-farm_old";

// Like Shape, but with the number of fixtures in place of the points of each, since these rows do
// not give the points.
struct GivenShape {
  const char* module;
  const char* name;
  size_t fixtures;
  double density, friction, bounce;
  int group;
  double x0, x1, y0, y1;
};

// The monsters' obs02 is the row with a group other than 0, and its bounce of 0.5 is the highest
// here.
const std::vector<GivenShape> kGivenObstacles = {
    {kHillObstacles, "obs01", 9, 2, 1, 0, 0, -204, 202, -44, 44},
    {kMonsterObstacles, "obs01", 2, 2, 1, 0, 0, -13.5, 13.5, -17, 18},
    {kMonsterObstacles, "obs02", 5, 2, 1, 0.5, -4, -37.83, 48, -57, 23},
    {kRacingObstacles, "obs54", 5, 2, 2, 0, 0, -32.5, 32.5, -34.5, 28.5},
    {kRacingObstacles, "obs55", 6, 2, 2, 0, 0, -26, 26, -45.5, 49.5},
    {kSpeedObstacles, "tree-0", 1, 2, 1, 0, 0, -29, 29, -16, 16},
    {kSpeedObstacles, "tree-1", 3, 2, 1, 0, 0, -29, 29, -20.5, 20.5},
    {kSpeedObstacles, "tree-end", 7, 2, 1, 0, 0, -39.5, 38.5, -27, 27},
    {kSpeedObstacles, "tree-s", 5, 2, 1, 0, 0, -37, 37, -16, 16},
    {kSpeedObstacles, "tree-cut", 8, 2, 1, 0, 0, -38.5, 38.5, -19.5, 23.5},
    {kOldObstacles, "farm_obsticle", 4, 200, 0.9, 0, 0, -11.5, 11.5, -11, 12},
    {kOldObstacles, "fence", 13, 2, 1, 0.1, 0, -85, 85, -18, 19},
    {kOldObstacles, "heypile", 2, 2, 1, 0, 0, -33, 33, -24, 23},
    {kOldObstacles, "heysqare", 3, 20, 0.7, 0, 0, -10.5, 10.5, -9.5, 11.5},
};

// The table's shape names in the file's own order.
std::vector<std::string> fileOrder(const std::string& module) {
  // ordered_json keeps the names as they stand in the file, where plain json would sort them.
  // Unlike readJson, this parse throws on empty or broken text, which fails the test.
  const auto ordered = nlohmann::ordered_json::parse(testsupport::readFile(resources() / (module + ".json")));
  std::vector<std::string> out;
  for (const auto& [k, v] : ordered["data"].items()) out.push_back(k);
  return out;
}

// Takes the list by value and adds farm_obsticle and o1 to o10 to the copy, so two names passed in
// come back as thirteen.
std::vector<std::string> withFrontNames(std::vector<std::string> first) {
  first.push_back("farm_obsticle");
  for (int k = 1; k <= 10; ++k) first.push_back("o" + std::to_string(k));
  return first;
}

// The numbering has gaps: obs01, obs13 and obs14 are not in this list, so it cannot be replaced by
// a counting loop.
const std::vector<std::string> kSprings = {"obs02", "obs03", "obs04", "obs05", "obs06", "obs07", "obs08",
                                           "obs09", "obs10", "obs11", "obs12", "obs15", "obs16", "obs17"};

TEST(RacingCarsContent, ObstacleTablesHoldTheGivenShapesFirstThenEveryNameTheLevelsUse) {
  for (const auto& g : kGivenObstacles) {
    SCOPED_TRACE(std::string(g.module) + " " + g.name);
    const json t = readJson(std::string(g.module) + ".json");
    ASSERT_TRUE(t.is_object());
    ASSERT_TRUE(t["data"].contains(g.name));
    const json& fixtures = t["data"][g.name];
    Shape s{g.module, g.name, {}, {g.density}, g.friction, g.bounce, g.group, g.x0, g.x1, g.y0, g.y1};
    // The point counts come from the file itself, so checkShape cannot find them wrong here. Its
    // polygon check still holds each outline to 3 to 8 points.
    for (const auto& f : fixtures) s.points.push_back(static_cast<int>(f["shape"].size() / 2));
    EXPECT_EQ(fixtures.size(), g.fixtures);
    checkShape(fixtures, s);
  }
  const json speed = readJson(std::string(kSpeedObstacles) + ".json");
  // A single box of 58 by 32, centred on the origin.
  EXPECT_EQ(speed["data"]["tree-0"][0]["shape"], flatOf({{29, 16}, {-29, 16}, {-29, -16}, {29, -16}}));
  // The same box moved 4.5 down, from -11.5 to 20.5. The shape's top at -20.5 is reached by its
  // other fixtures.
  EXPECT_EQ(speed["data"]["tree-1"][0]["shape"], flatOf({{29, 20.5}, {-29, 20.5}, {-29, -11.5}, {29, -11.5}}));

  auto starts = [](const std::vector<std::string>& names, const std::vector<std::string>& first) {
    // The length is tested first, since std::equal would otherwise read past the end of a shorter
    // list.
    return names.size() >= first.size() && std::equal(first.begin(), first.end(), names.begin());
  };
  // These two tables must hold exactly these names, whereas the three below may go on after their
  // first ones. The outer parentheses keep the macro from splitting the list at its commas.
  EXPECT_EQ(fileOrder(kSpeedObstacles), (std::vector<std::string>{"tree-0", "tree-1", "tree-end", "tree-s", "tree-cut"}));
  EXPECT_EQ(fileOrder(kOldObstacles), (std::vector<std::string>{"farm_obsticle", "fence", "heypile", "heysqare"}));
  const auto hill = fileOrder(kHillObstacles), monster = fileOrder(kMonsterObstacles), racing = fileOrder(kRacingObstacles);
  EXPECT_TRUE(starts(hill, {"obs01"}));
  EXPECT_TRUE(starts(monster, {"obs01", "obs02"}));
  EXPECT_TRUE(starts(racing, {"obs54", "obs55"}));
  // Returns the missing names and not a yes or no, so a failure prints what the table lacks.
  auto holds = [](const std::vector<std::string>& names, const std::vector<std::string>& wanted) {
    std::vector<std::string> missing;
    for (const auto& w : wanted)
      if (std::find(names.begin(), names.end(), w) == names.end()) missing.push_back(w);
    return missing;
  };
  EXPECT_EQ(holds(hill, withFrontNames({"obs09", "obs10"})), std::vector<std::string>{});
  EXPECT_EQ(holds(racing, withFrontNames({})), std::vector<std::string>{});
  EXPECT_EQ(holds(monster, withFrontNames(kSprings)), std::vector<std::string>{});
  // Every spring is in the springs' collision group, like the bases it rides on.
  const json m = readJson(std::string(kMonsterObstacles) + ".json");
  for (const auto& name : kSprings)
    for (const auto& f : m["data"][name]) EXPECT_EQ(f["filter"]["groupIndex"], -4) << name;
  // Every polygon of every obstacle is one the physics world takes.
  for (const char* module : {kHillObstacles, kMonsterObstacles, kRacingObstacles, kSpeedObstacles, kOldObstacles}) {
    // Goes through whole tables, and so reaches the shapes that have no row in kGivenObstacles.
    const json table = readJson(std::string(module) + ".json");
    for (const auto& [name, fixtures] : table["data"].items())
      for (const auto& f : fixtures) EXPECT_EQ(polygonFault(f["shape"]), "") << module << " " << name;
  }
}

TEST(RacingCarsContent, EveryObstaclePictureIsTheSizeOfItsOutline) {
  // The old table shares the Racing folder with the current one, so shapes of the same name in
  // both would have to fit one picture.
  const std::vector<std::pair<const char*, const char*>> tables = {
      {kHillObstacles, "HillClimb"}, {kMonsterObstacles, "Monsters"}, {kRacingObstacles, "Racing"},
      {kSpeedObstacles, "SpeedRacing"}, {kOldObstacles, "Racing"}};
  for (const auto& [module, folder] : tables) {
    const json table = readJson(std::string(module) + ".json");
    for (const auto& [name, fixtures] : table["data"].items()) {
      // A fresh extent for each shape, gathered over all its fixtures, since one picture covers
      // them together.
      Extent e;
      for (const auto& f : fixtures)
        for (size_t k = 0; k + 1 < f["shape"].size(); k += 2) {
          e.x0 = std::min(e.x0, f["shape"][k].get<double>());
          e.x1 = std::max(e.x1, f["shape"][k].get<double>());
          e.y0 = std::min(e.y0, f["shape"][k + 1].get<double>());
          e.y1 = std::max(e.y1, f["shape"][k + 1].get<double>());
        }
      const std::string path = std::string("Assets/Cars/Games/") + folder + "/Obstacles/" + name + ".png";
      // Rounds up, so a fraction of a unit still gets a whole pixel: the monsters' obs02 is about
      // 85.83 wide and needs 86. Taking off 1e-6 first keeps floating-point noise from turning an
      // exact 58 into 59.
      const testsupport::BoundPicture p{path.c_str(), static_cast<int>(std::ceil(e.x1 - e.x0 - 1e-6)),
                                        static_cast<int>(std::ceil(e.y1 - e.y0 - 1e-6)), 2};
      const auto faults = testsupport::boundPictureFaults(resources(), p);
      EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
    }
  }
}

}  // namespace
