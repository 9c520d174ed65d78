// The racing content of the built tree (TG_RESOURCE_DIR), read the way the stage reads it: every
// level and parallax file against the track rules, every picture they name at the size it is
// drawn, the bound pictures of the racing screens and panels, seamless ground tiles and hills
// bands, and engine loops and music that loop without a jump.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "startup.h"
#include "support/content_files.h"
#include "support/headless.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

fs::path resources() { return testsupport::builtTree(); }

json readJson(const fs::path& p) { return json::parse(testsupport::readFile(p)); }

struct Game {
  const char* folder;
  const char* band;  // the stage's hills band colour; nullptr: "hills" is drawn from the file
  double maxSlope;   // the steepest ground the game's cars climb
};
const std::vector<Game> kGames = {
    {"Racing", "52c2cc", 0.6}, {"SpeedRacing", nullptr, 0.4}, {"HillClimb", "85c7ec", 0.75}, {"Monsters", "00466e", 0.7}};

std::string base(const Game& g) { return std::string("Assets/Cars/Games/") + g.folder + "/"; }

// The obstacle shapes whose outlines the racing modes' tables bind, by mode, with their extents
// (the obstacle pictures are drawn at that size); "farm_obsticle" at its size in "o-farm_old".
const std::map<std::string, std::map<std::string, std::pair<double, double>>> kShapes = {
    {"HillClimb", {{"obs01", {406, 88}}, {"farm_obsticle", {23, 23}}}},
    {"Monsters", {{"obs01", {27, 35}}, {"obs02", {85.83, 80}}, {"farm_obsticle", {23, 23}}}},
    {"Racing", {{"obs54", {65, 63}}, {"obs55", {52, 95}}, {"farm_obsticle", {23, 23}}}},
    {"SpeedRacing",
     {{"tree-0", {58, 32}}, {"tree-1", {58, 41}}, {"tree-end", {78, 54}}, {"tree-s", {74, 32}}, {"tree-cut", {77, 43}}}},
};

using Points = std::vector<std::pair<double, double>>;

// The outline as the stage splits it: pieces between commas, pairs of numbers.
Points outlineOf(const json& level) {
  Points p;
  std::vector<double> n;
  std::istringstream in(level.at("polygon").get<std::string>());
  for (std::string piece; std::getline(in, piece, ',');) n.push_back(std::stod(piece));
  for (size_t i = 0; i + 1 < n.size(); i += 2) p.emplace_back(n[i], n[i + 1]);
  return p;
}

struct Ground {
  Points s;  // the surface: the outline less its bottom-left corner
  double yAt(double x) const {
    for (size_t i = 1; i < s.size(); ++i)
      if (x <= s[i].first && s[i].first > s[i - 1].first)
        return s[i - 1].second + (s[i].second - s[i - 1].second) * (x - s[i - 1].first) / (s[i].first - s[i - 1].first);
    return s.back().second;
  }
  // The smallest and largest y over [a, b].
  std::pair<double, double> span(double a, double b) const {
    double lo = std::min(yAt(a), yAt(b)), hi = std::max(yAt(a), yAt(b));
    for (const auto& [x, y] : s)
      if (x > a && x < b) lo = std::min(lo, y), hi = std::max(hi, y);
    return {lo, hi};
  }
  bool flat(double a, double b) const { return span(a, b).second - span(a, b).first <= 0.5; }
};

struct Element {
  std::string layer, name, src;
  double w, h, x, y, rotation;
};

std::vector<Element> elementsOf(const json& file) {
  std::vector<Element> out;
  for (const auto& layer : file.at("level"))
    for (const auto& e : layer.at("elements")) {
      if (e.is_null() || !e.contains("width")) continue;
      out.push_back({layer.at("name"), e.at("name"), e.at("src"), e.at("width"), e.at("height"), e.at("x"), e.at("y"),
                     e.at("rotation")});
    }
  return out;
}

std::vector<json> levelsOf(const Game& g) {
  std::vector<json> levels;
  for (int i = 1; i <= 9; ++i) levels.push_back(readJson(resources() / base(g) / "Levels" / (std::to_string(i) + ".json")));
  return levels;
}

// The names a mode's levels may use: its shape table in the tree once it is there, else the
// shapes the game's tables bind.
std::set<std::string> obstacleNames(const Game& g) {
  std::set<std::string> names;
  const fs::path table = resources() / base(g) / "Physics/o-farm.json";
  if (fs::exists(table)) {
    const json shapes = readJson(table);  // kept alive while its items are read
    for (const auto& [name, fixtures] : shapes.at("data").items()) names.insert(name);
  } else
    for (const auto& [name, size] : kShapes.at(g.folder)) names.insert(name);
  return names;
}

TEST(RacingLevelsContent, EveryLevelFollowsTheTrackRules) {
  REQUIRE_TREE();
  for (const Game& g : kGames) {
    const auto names = obstacleNames(g);
    size_t previous = 0, streaming = 0, sinking = 0;
    const auto levels = levelsOf(g);
    for (size_t li = 0; li < levels.size(); ++li) {
      SCOPED_TRACE(std::string(g.folder) + " level " + std::to_string(li + 1));
      const json& level = levels[li];
      ASSERT_TRUE(level.at("config").at("height").is_number());
      const Points p = outlineOf(level);
      ASSERT_GE(p.size(), 3u);
      EXPECT_NE(p.size(), 1111u);
      EXPECT_NE(p.size(), 11111u);
      EXPECT_GT(p.size(), previous) << "the levels grow from 1 to 9";
      previous = p.size();
      streaming += p.size() > 1500;

      // The outline: from x 0, x never going back, nothing left of or below its first point.
      EXPECT_EQ(p[0].first, 0);
      EXPECT_EQ(p[1].first, 0);
      const Ground ground{Points(p.begin() + 1, p.end())};
      double lowest = -1e9, steepest = 0;
      for (size_t i = 1; i < p.size(); ++i) {
        EXPECT_GE(p[i].first, p[i - 1].first) << "point " << i + 1;
        EXPECT_LE(p[i].second, p[0].second) << "point " << i + 1;
        lowest = std::max(lowest, p[i].second);
        if (i < 2) continue;
        const double dx = p[i].first - p[i - 1].first;
        EXPECT_GE(dx, 10) << "point " << i + 1;
        EXPECT_LE(dx, 40) << "point " << i + 1;
        steepest = std::max(steepest, std::fabs(p[i].second - p[i - 1].second) / dx);
      }
      EXPECT_GE(p[0].second, lowest + 700);
      EXPECT_LE(steepest, g.maxSlope + 1e-9);
      if (li == 0) {
        EXPECT_LE(steepest, g.maxSlope / 2 + 1e-9) << "level 1 is driven with forward held alone";
      }

      int starts = 0, ends = 0, coins = 0, bigCoins = 0, obstacles = 0, sinkholes = 0;
      for (const Element& e : elementsOf(level)) {
        SCOPED_TRACE(e.layer + " " + e.name + " at x " + std::to_string(e.x));
        const std::string stem = e.name.substr(0, e.name.size() - 4);
        EXPECT_EQ(e.rotation, 0);
        if (e.layer == "coins" && stem == "startflag") {
          ++starts;
          const double gap = ground.yAt(e.x) - e.y;
          EXPECT_GE(gap, 80);
          EXPECT_LE(gap, 120);
          EXPECT_TRUE(ground.flat(0, e.x + e.w + 200)) << "a flat start";
        } else if (e.layer == "coins" && stem == "endflag") {
          ++ends;
          EXPECT_NEAR(e.y + 2 * e.h, ground.yAt(e.x), 0.5) << "the finish picture stands on the ground";
          EXPECT_GE(ground.s.back().first, e.x + 700);
          EXPECT_TRUE(ground.flat(e.x, e.x + 700)) << "700 of flat track after the end flag";
        } else if (e.layer == "coins") {
          const bool big = stem == "bcoin";
          ASSERT_TRUE(big || stem == "coin");
          big ? ++bigCoins : ++coins;
          EXPECT_EQ(e.w, big ? 46 : 12);
          EXPECT_EQ(e.h, big ? 58 : 15);
          // A coin's (x, y) is its bottom centre; a big coin's its top-left corner.
          const double x = big ? e.x + e.w / 2 : e.x, bottom = big ? e.y + e.h : e.y;
          const double gap = ground.yAt(x) - bottom;
          const bool overJump = ground.span(x - 150, x).first < ground.yAt(x);
          EXPECT_GE(gap, 20);
          EXPECT_TRUE(gap <= 40 || (overJump && gap <= 260)) << "floats " << gap << " above the ground";
        } else if (e.layer == "obsticles") {
          ++obstacles;
          EXPECT_TRUE(names.count(stem)) << "no such obstacle shape";
          if (std::string(g.folder) == "SpeedRacing") {
            EXPECT_EQ(stem.rfind("tree", 0), 0u) << "speed obstacles are trees";
          }
          const auto& shapes = kShapes.at(g.folder);
          if (const auto it = shapes.find(stem); it != shapes.end()) {
            EXPECT_NEAR(e.w, it->second.first, 1);
            EXPECT_NEAR(e.h, it->second.second, 1);
          }
          EXPECT_TRUE(ground.flat(e.x - 20, e.x + e.w + 20)) << "a flat shelf";
          const double under = ground.yAt(e.x + e.w / 2) - (e.y + e.h);
          if (stem == "farm_obsticle") EXPECT_TRUE(under > 0 && under <= 5) << "sleeps just above the ground";
          else EXPECT_NEAR(under, 0, 0.5) << "stands on the ground";
        } else if (e.layer == "sensors") {
          ++sinkholes;
          EXPECT_EQ(e.name, "sinkhole.png");
          EXPECT_TRUE(ground.flat(e.x, e.x + e.w));
        }
      }
      EXPECT_EQ(starts, 1);
      EXPECT_EQ(ends, 1);
      EXPECT_GT(coins, 0);
      EXPECT_GT(bigCoins, 0);
      if (li == 0) {
        EXPECT_EQ(obstacles + sinkholes, 0) << "level 1 has nothing to wait for";
      }
      sinking += sinkholes > 0;
    }
    EXPECT_EQ(streaming, 1u) << g.folder << ": one level streams its ground";
    EXPECT_GT(sinking, 0u) << g.folder << ": some levels have sinkholes";
  }
}

TEST(RacingLevelsContent, ParallaxLayersReachPastTheLongestLevel) {
  REQUIRE_TREE();
  for (const Game& g : kGames) {
    SCOPED_TRACE(g.folder);
    double longest = 0;
    for (const auto& level : levelsOf(g)) longest = std::max(longest, outlineOf(level).back().first);
    const json file = readJson(resources() / base(g) / "Levels/paralax.json");
    ASSERT_EQ(file.at("level").size(), 3u);
    const std::pair<const char*, double> layers[] = {{"clouds", 0.05}, {"hills", 0.1}, {"pattern", 0.2}};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(file["level"][i]["name"], layers[i].first);
      double right = 0;
      for (const auto& e : file["level"][i]["elements"]) right = std::max(right, e["x"].get<double>() + e["width"].get<double>());
      const bool drawn = !(g.band && i == 1);  // the band games paint their own hills
      if (drawn) {
        EXPECT_GT(right, 1500 + layers[i].second * longest) << layers[i].first;
      }
    }
  }
}

// Every picture a level or parallax file names is in the tree at its largest drawn size rounded
// up (a coin at twice, an end flag at four times its element size), and at twice that as "-hd".
TEST(RacingLevelsContent, EveryNamedPictureIsThereAtItsDrawnSize) {
  REQUIRE_TREE();
  std::map<std::string, std::pair<double, double>> drawn;
  // The flying coins of every mode are the plain racing game's pictures.
  drawn["Assets/Cars/Games/Racing/Scenes/River/coin.png"] = {24, 30};
  drawn["Assets/Cars/Games/Racing/Scenes/River/bcoin.png"] = {46, 58};
  std::set<std::string> obstacleSrcs;
  for (const Game& g : kGames) {
    std::vector<Element> all;
    for (const auto& level : levelsOf(g))
      for (const auto& e : elementsOf(level)) all.push_back(e);
    for (const auto& e : elementsOf(readJson(resources() / base(g) / "Levels/paralax.json"))) all.push_back(e);
    for (const auto& e : all) {
      if (e.layer == "obsticles") {
        obstacleSrcs.insert(e.src);
        continue;
      }
      const double f = e.name == "coin.png" ? 2 : e.name == "endflag.png" && e.layer != "hills" ? 4 : 1;
      auto& d = drawn[e.src];
      d = {std::max(d.first, e.w * f), std::max(d.second, e.h * f)};
    }
  }
  for (const auto& [src, size] : drawn) {
    const testsupport::BoundPicture b{src.c_str(), static_cast<int>(std::ceil(size.first - 1e-9)),
                                      static_cast<int>(std::ceil(size.second - 1e-9)), 2};
    for (const auto& fault : testsupport::boundPictureFaults(resources(), b)) ADD_FAILURE() << fault;
  }
  // The obstacle pictures come with the modes' shape tables: once a table is in the tree, every
  // obstacle its levels name has its picture too.
  for (const auto& src : obstacleSrcs) {
    const fs::path table = resources() / fs::path(src).parent_path().parent_path() / "Physics/o-farm.json";
    if (fs::exists(table)) {
      EXPECT_TRUE(fs::exists(resources() / src)) << src;
    }
  }
}

// Pictures the racing screens draw at a bound size: base at that size rounded up, "-hd" twice it.
const std::vector<testsupport::BoundPicture> kBound = {
    // The controls, 100u x 102u with u = globalScale x 1.25: 156.25 x 159.375.
    {"Assets/Cars/Games/Racing/UI/fw.png", 157, 160, 2},        {"Assets/Cars/Games/Racing/UI/fw-on.png", 157, 160, 2},
    {"Assets/Cars/Games/Racing/UI/bw.png", 157, 160, 2},        {"Assets/Cars/Games/Racing/UI/bw-on.png", 157, 160, 2},
    {"Assets/Cars/Games/Racing/UI/jump.png", 157, 160, 2},      {"Assets/Cars/Games/Racing/UI/jump-on.png", 157, 160, 2},
    {"Assets/Cars/Games/SpeedRacing/UI/fw.png", 157, 160, 2},   {"Assets/Cars/Games/SpeedRacing/UI/fw-on.png", 157, 160, 2},
    {"Assets/Cars/Games/SpeedRacing/UI/bw.png", 157, 160, 2},   {"Assets/Cars/Games/SpeedRacing/UI/bw-on.png", 157, 160, 2},
    {"Assets/Cars/Games/SpeedRacing/UI/rf.png", 157, 160, 2},   {"Assets/Cars/Games/SpeedRacing/UI/rf-on.png", 157, 160, 2},
    {"Assets/Cars/Games/SpeedRacing/UI/rb.png", 157, 160, 2},   {"Assets/Cars/Games/SpeedRacing/UI/rb-on.png", 157, 160, 2},
    // The pedals, 312p x 421p and 270p x 389p with p = globalScale x 0.35.
    {"Assets/Cars/Games/HillClimb/UI/PedalAccOff.png", 137, 185, 2},
    {"Assets/Cars/Games/HillClimb/UI/PedalAccOn.png", 119, 171, 2},
    {"Assets/Cars/Games/HillClimb/UI/PedalBrakeOff.png", 137, 185, 2},
    {"Assets/Cars/Games/HillClimb/UI/PedalBrakeOn.png", 119, 171, 2},
    // The coin counter and its flash.
    {"Assets/Cars/Games/Racing/UI/coins-count-short.png", 127, 40, 2},
    {"Assets/Cars/Games/Racing/UI/coins-counter-single.png", 23, 29, 2},
    // The ground and the hills bands.
    {"Assets/Cars/Games/Racing/Road/River/base.png", 100, 100, 2},
    {"Assets/Cars/Games/SpeedRacing/Road/River/base.png", 100, 100, 2},
    {"Assets/Cars/Games/HillClimb/Road/River/base.png", 100, 100, 2},
    {"Assets/Cars/Games/Monsters/Road/River/base.png", 100, 100, 2},
    {"Assets/Cars/Games/Racing/Road/River/Pattern.png", 871, 871, 2},
    {"Assets/Cars/Games/HillClimb/Road/River/Pattern.png", 871, 871, 2},
    {"Assets/Cars/Games/Monsters/Road/River/Pattern.png", 871, 871, 2},
    {"Assets/Cars/Games/SpeedRacing/Road/patch-tropical.png", 200, 200, 2},
    {"Assets/Cars/Games/Racing/Ending.png", 260, 284, 2},
    // The selection panels of the other theme.
    {"Assets/Tovrel/Games/Racing/UI/Car-Select-Panel.png", 212, 262, 2},
    {"Assets/Tovrel/Games/Racing/UI/Car2.png", 119, 82, 2},
    {"Assets/Tovrel/Games/Racing/UI/Car6.png", 129, 83, 2},
    {"Assets/Tovrel/Games/Racing/UI/Car8.png", 107, 96, 2},
    {"Assets/Tovrel/Games/Racing/UI/Car10.png", 99, 109, 2},
    {"Assets/Tovrel/Games/Racing/UI/btn-prev.png", 22, 27, 2},
    {"Assets/Tovrel/Games/Racing/UI/btn-next.png", 22, 27, 2},
    {"Assets/Tovrel/Games/Racing/UI/pg-full.png", 14, 14, 2},
    {"Assets/Tovrel/Games/Racing/UI/pg-empty.png", 14, 14, 2},
    {"Assets/Tovrel/Games/Racing/UI/Level-Select-Panel.png", 237, 262, 2},
    {"Assets/Tovrel/Games/Racing/UI/Stage-Node-Passed.png", 64, 63, 2},
};

TEST(RacingLevelsContent, BoundPicturesHaveTheirSizes) {
  REQUIRE_TREE();
  for (const auto& b : kBound)
    for (const auto& fault : testsupport::boundPictureFaults(resources(), b)) ADD_FAILURE() << fault;
  // Stretched over the whole screen, so any size will do, as long as it is there.
  for (const char* p : {"Assets/Cars/Games/Racing/Road/River/bg-gradient.png", "Assets/Cars/Games/SpeedRacing/Road/background.png"})
    for (const char* suffix : {".png", "-hd.png"}) {
      const std::string file = std::string(p).substr(0, std::strlen(p) - 4) + suffix;
      EXPECT_GT(testsupport::decodePicture(resources() / file).w, 0) << file;
    }
  for (const Game& g : kGames) EXPECT_GT(testsupport::decodePicture(resources() / base(g) / "stroke.png").w, 0) << g.folder;
}

// How far apart two columns (or rows) of a picture are, on average over their pixels and channels.
double lineDistance(const testsupport::Pixels& px, bool columns, int a, int b) {
  const int n = columns ? px.h : px.w;
  double sum = 0;
  for (int i = 0; i < n; ++i) {
    const uint8_t* p = columns ? px.at(a, i) : px.at(i, a);
    const uint8_t* q = columns ? px.at(b, i) : px.at(i, b);
    for (int c = 0; c < 4; ++c) sum += std::abs(p[c] - q[c]);
  }
  return sum / (4.0 * n);
}

// A tile repeats without a seam: its last column leads into its first no more abruptly than
// its neighbouring columns lead into each other (and rows likewise for a tile repeated both ways).
void expectSeamless(const fs::path& file, bool bothWays) {
  SCOPED_TRACE(file.string());
  const auto px = testsupport::decodePicture(file);
  ASSERT_GT(px.w, 2);
  double inside = 0;
  for (int x = 1; x < px.w; ++x) inside = std::max(inside, lineDistance(px, true, x - 1, x));
  EXPECT_LE(lineDistance(px, true, px.w - 1, 0), inside + 1);
  if (!bothWays) return;
  inside = 0;
  for (int y = 1; y < px.h; ++y) inside = std::max(inside, lineDistance(px, false, y - 1, y));
  EXPECT_LE(lineDistance(px, false, px.h - 1, 0), inside + 1);
}

TEST(RacingLevelsContent, GroundTilesAndHillsBandsJoinWithoutASeam) {
  REQUIRE_TREE();
  for (const Game& g : kGames) {
    for (const char* suffix : {"", "-hd"}) {
      expectSeamless(resources() / base(g) / (std::string("Road/River/base") + suffix + ".png"), true);
      expectSeamless(resources() / base(g) / (std::string("stroke") + suffix + ".png"), false);
    }
    if (!g.band) continue;
    // The band's strip meets its colour block: the strip's visible top is the band colour.
    const auto px = testsupport::decodePicture(resources() / base(g) / "Road/River/Pattern.png");
    ASSERT_EQ(px.w, 871);
    expectSeamless(resources() / base(g) / "Road/River/Pattern.png", false);
    const int r = std::stoi(std::string(g.band).substr(0, 2), nullptr, 16),
              gr = std::stoi(std::string(g.band).substr(2, 2), nullptr, 16),
              b = std::stoi(std::string(g.band).substr(4, 2), nullptr, 16);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < px.w; x += 13) {
        const uint8_t* p = px.at(x, y);
        ASSERT_TRUE(std::abs(p[0] - r) <= 2 && std::abs(p[1] - gr) <= 2 && std::abs(p[2] - b) <= 2 && p[3] == 255)
            << g.folder << " Pattern.png at " << x << ", " << y;
      }
  }
  expectSeamless(resources() / "Assets/Cars/Games/SpeedRacing/Road/patch-tropical.png", false);
}

// The jump from the last sample to the first is no larger than the largest step inside the loop.
void expectSeamlessLoop(const testsupport::Sound& s, const std::string& what) {
  float largest = 0;
  for (size_t i = 1; i < s.mono.size(); ++i) largest = std::max(largest, std::fabs(s.mono[i] - s.mono[i - 1]));
  EXPECT_LE(std::fabs(s.mono.back() - s.mono.front()), largest) << what;
}

const char* const kEngines[] = {
    "Assets/Cars/Games/Sounds/HillEngine/Kid_Monster_engine.wav", "Assets/Cars/Games/Sounds/HillEngine/Hill_Bee.wav",
    "Assets/Cars/Games/Sounds/HillEngine/Hill_Crab.wav",          "Assets/Cars/Games/Sounds/HillEngine/Hill_Dolphin.wav",
    "Assets/Cars/Games/Sounds/HillEngine/Hill_Mosquito.wav",      "Assets/Cars/Games/Sounds/HillEngine/Hill_Rhino.wav",
    "Assets/Cars/Games/Sounds/SpeedEngines/engine-disel-eleph.wav",
    "Assets/Cars/Games/Sounds/SpeedEngines/engine-disel-large.wav",
};
const char* const kMusic[] = {"Assets/Cars/Games/Sounds/Music/Kids_Bg.mp3", "Assets/Cars/Games/Sounds/Music/Speed.mp3",
                              "Assets/Cars/Games/Sounds/Music/Monster_Bg.mp3"};

TEST(RacingLevelsContent, EngineLoopsAreSeamlessSixteenBitWavs) {
  REQUIRE_TREE();
  for (const char* file : kEngines) {
    SCOPED_TRACE(file);
    const std::string bytes = testsupport::readFile(resources() / file);
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 4), "WAVE");
    EXPECT_EQ(static_cast<uint8_t>(bytes[20]), 1) << "PCM";
    EXPECT_EQ(static_cast<uint8_t>(bytes[34]), 16) << "16 bits a sample";
    const auto s = testsupport::decodeSound(resources() / file);
    ASSERT_TRUE(s.ok);
    EXPECT_GE(s.seconds(), 1.0);
    EXPECT_LE(s.seconds(), 2.0);
    EXPECT_GT(s.peak(), 0.3);
    EXPECT_LT(s.peak(), 1.0);
    expectSeamlessLoop(s, file);
  }
}

TEST(RacingLevelsContent, MusicLoopsAreLongSeamlessAndUnderTheEffects) {
  REQUIRE_TREE();
  std::vector<double> effects;
  for (const auto& [key, file] : startup::racingSounds()) effects.push_back(testsupport::decodeSound(resources() / file).rms());
  std::sort(effects.begin(), effects.end());
  for (const char* file : kMusic) {
    SCOPED_TRACE(file);
    const auto m = testsupport::decodeSound(resources() / file);
    ASSERT_TRUE(m.ok);
    EXPECT_GE(m.seconds(), 30.0);
    EXPECT_LT(m.rms(), effects[effects.size() / 2]);
    EXPECT_LT(m.peak(), 0.6);
    expectSeamlessLoop(m, file);
  }
}

}  // namespace
