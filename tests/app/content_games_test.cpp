// Audit of the game-effect content in the built resource tree: the FX and Education sheets with
// every frame at exactly its bound rectangle and source box, their "-hd" twins, the particles
// light enough for their tints to read, and the celebration's rays and smiley. The engine's own
// loader reads both sheets.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/fixtures/home_fixture.h"
#include "engine/sheet/image_sheet.h"
#include "support/content_files.h"
#include "support/headless.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

fs::path resources() { return hometest::builtResources(); }

struct Frame {
  const char* name;
  std::array<int, 4> rect;
  std::optional<std::array<int, 4>> source;
};

const std::vector<Frame> kFx = {
    {"ex1", {850, 107, 75, 74}, {}},          {"ex2", {850, 2, 107, 103}, {}},
    {"ex3", {708, 2, 140, 140}, {}},          {"ex4", {544, 2, 162, 161}, {}},
    {"ex5", {183, 2, 177, 175}, {}},          {"ex6", {362, 2, 180, 173}, {}},
    {"ex7", {2, 2, 179, 176}, {}},            {"heart", {744, 144, 18, 18}, {}},
    {"particle-circle", {708, 144, 34, 34}, {}}, {"particle-cloud", {959, 2, 59, 40}, {}},
    {"particle-star-small", {959, 44, 54, 57}, {}}, {"particle-star", {927, 107, 60, 60}, {}},
};

const std::vector<Frame> kEducation = {
    {"answer-node", {112, 212, 103, 98}, {{1, 1, 104, 100}}},
    {"bar-base", {2, 321, 294, 11}, {{1, 2, 296, 14}}},
    {"bar-position", {248, 288, 19, 19}, {{1, 1, 21, 22}}},
    {"bar-progress", {2, 334, 292, 9}, {{0, 1, 293, 10}}},
    {"bar-target", {296, 334, 14, 13}, {{0, 1, 15, 15}}},
    {"clockArrow", {289, 288, 7, 28}, {{0, 0, 7, 28}}},
    {"clockBase", {217, 212, 74, 74}, {}},
    {"equals", {217, 288, 29, 20}, {{0, 0, 29, 20}}},
    {"false-answer", {2, 345, 102, 97}, {}},
    {"progress-star", {269, 288, 18, 17}, {{0, 0, 18, 17}}},
    {"question-node", {2, 212, 108, 107}, {{0, 1, 108, 108}}},
    {"sound-icon", {223, 2, 61, 50}, {{0, 0, 61, 50}}},
    {"target-node", {106, 345, 102, 97}, {{1, 1, 104, 100}}},
    {"true-answer", {210, 349, 102, 97}, {}},
    {"true-false-question-node", {2, 2, 219, 208}, {{2, 2, 222, 211}}},
};

struct Sheet {
  const char* path;  // without extension
  int width, height;
  const std::vector<Frame>* frames;
};

const Sheet kSheets[] = {{"Assets/Cars/Games/Fx/FX", 1020, 183, &kFx},
                         {"Assets/Cars/Games/Education/Education", 314, 448, &kEducation}};

using testsupport::Pixels;
Pixels load(const fs::path& file) { return testsupport::decodePicture(file); }

class ContentGamesSheet : public ::testing::TestWithParam<Sheet> {};

// Each frame in order at exactly its rectangle, with its source box or none; the twin doubles
// every value; the picture's opaque pixels stay inside the frames' rectangles.
TEST_P(ContentGamesSheet, FramesStandAtTheirBoundRectanglesAtEveryResolution) {
  ASSERT_FALSE(resources().empty()) << "TG_RESOURCE_DIR is not set";
  const Sheet& s = GetParam();
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    const std::string stem = std::string(s.path) + (scale == 2 ? "-hd" : "");
    const json d = json::parse(testsupport::readFile(resources() / (stem + ".json")));
    ASSERT_EQ(engine::ImageSheet::validate(d), std::nullopt);
    EXPECT_EQ(d["sheet"]["sheetContentWidth"], s.width * scale);
    EXPECT_EQ(d["sheet"]["sheetContentHeight"], s.height * scale);
    const auto& frames = d["sheet"]["frames"];
    ASSERT_EQ(frames.size(), s.frames->size());
    ASSERT_EQ(d["frameIndex"].size(), s.frames->size());
    for (size_t i = 0; i < s.frames->size(); ++i) {
      const Frame& want = (*s.frames)[i];
      SCOPED_TRACE(want.name);
      EXPECT_EQ(d["frameIndex"].value(want.name, 0), static_cast<int>(i + 1));
      const auto& f = frames[i];
      const auto& r = want.rect;
      EXPECT_EQ(f["x"], r[0] * scale);
      EXPECT_EQ(f["y"], r[1] * scale);
      EXPECT_EQ(f["width"], r[2] * scale);
      EXPECT_EQ(f["height"], r[3] * scale);
      ASSERT_EQ(f.contains("sourceX"), want.source.has_value());
      if (want.source) {
        EXPECT_EQ(f["sourceX"], (*want.source)[0] * scale);
        EXPECT_EQ(f["sourceY"], (*want.source)[1] * scale);
        EXPECT_EQ(f["sourceWidth"], (*want.source)[2] * scale);
        EXPECT_EQ(f["sourceHeight"], (*want.source)[3] * scale);
      }
    }
    const Pixels px = load(resources() / (stem + ".png"));
    ASSERT_EQ(px.w, s.width * scale);
    ASSERT_EQ(px.h, s.height * scale);
    auto inside = [&](int x, int y) {
      for (const auto& f : *s.frames)
        if (x >= f.rect[0] * scale && x < (f.rect[0] + f.rect[2]) * scale && y >= f.rect[1] * scale &&
            y < (f.rect[1] + f.rect[3]) * scale)
          return true;
      return false;
    };
    int stray = 0;
    for (int y = 0; y < px.h; ++y)
      for (int x = 0; x < px.w; ++x) stray += px.at(x, y)[3] != 0 && !inside(x, y);
    EXPECT_EQ(stray, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Games, ContentGamesSheet, ::testing::ValuesIn(kSheets),
                         [](const auto& info) { return fs::path(info.param.path).filename().string(); });

// The particles every burst tints are white or near white, so a tint shows as its own colour.
TEST(ContentGames, TintedParticlesAreNearWhite) {
  const Pixels px = load(resources() / "Assets/Cars/Games/Fx/FX.png");
  ASSERT_GT(px.w, 0);
  for (const Frame& f : kFx) {
    const std::string name = f.name;
    if (name != "heart" && name != "particle-circle" && name != "particle-star-small") continue;
    SCOPED_TRACE(name);
    double sum[3] = {0, 0, 0}, weight = 0;
    for (int y = f.rect[1]; y < f.rect[1] + f.rect[3]; ++y)
      for (int x = f.rect[0]; x < f.rect[0] + f.rect[2]; ++x) {
        const uint8_t* p = px.at(x, y);
        if (p[3] < 200) continue;
        for (int c = 0; c < 3; ++c) sum[c] += p[c];
        weight += 1;
      }
    ASSERT_GT(weight, 0);
    for (double c : sum) EXPECT_GT(c / weight, 225);
  }
}

// The celebration's pictures: square rays, the smiley at 169 × 168, each with its "-hd" copy.
TEST(ContentGames, CelebrationPicturesAndTheirCopies) {
  const fs::path dir = resources() / "Assets/Cars/Games/Sorting";
  const Pixels rays = load(dir / "rays.png"), raysHd = load(dir / "rays-hd.png");
  EXPECT_GT(rays.w, 0);
  EXPECT_EQ(rays.w, rays.h);
  EXPECT_EQ(raysHd.w, 2 * rays.w);
  EXPECT_EQ(raysHd.h, 2 * rays.h);
  // Light on transparent: the corners are clear, a ray near the middle is bright.
  EXPECT_EQ(rays.at(0, rays.h - 1)[3], 0);
  const uint8_t* mid = rays.at(rays.w / 2 + rays.w * 15 / 100, rays.h / 2);
  EXPECT_GT(mid[3], 150);
  EXPECT_GT(mid[0] + mid[1] + mid[2], 600);
  const Pixels smiley = load(dir / "smiley.png"), smileyHd = load(dir / "smiley-hd.png");
  EXPECT_EQ(smiley.w, 169);
  EXPECT_EQ(smiley.h, 168);
  EXPECT_EQ(smileyHd.w, 338);
  EXPECT_EQ(smileyHd.h, 336);
}

// The learning games' pictures at the sizes the games show them, with "-hd" copies where they are
// shown larger than their base size; the sorting mask is one rounded shape covering a category
// picture exactly at twice its size (its "-hd" copy at once).
TEST(ContentGames, LearningGamePicturesAtTheirSizes) {
  const struct {
    const char* file;
    int w, h;
    bool hd;
  } pictures[] = {
      {"Assets/Interface/btnReplay", 70, 73, true},
      {"Assets/Cars/Games/Sorting/targetHolder", 662, 412, false},
      {"Assets/Cars/Games/Sorting/panels/land", 548, 416, false},
      {"Assets/Cars/Games/Sorting/panels/air", 548, 416, false},
      {"Assets/Cars/Games/Sorting/panels/water", 548, 416, false},
      {"Assets/Cars/Games/Sorting/mask", 274, 208, true},
      {"Assets/Cars/Games/Sorting/panel", 128, 128, true},
  };
  for (const auto& p : pictures) {
    SCOPED_TRACE(p.file);
    const Pixels base = load(resources() / (std::string(p.file) + ".png"));
    EXPECT_EQ(base.w, p.w);
    EXPECT_EQ(base.h, p.h);
    if (!p.hd) continue;
    const Pixels hd = load(resources() / (std::string(p.file) + "-hd.png"));
    EXPECT_EQ(hd.w, 2 * p.w);
    EXPECT_EQ(hd.h, 2 * p.h);
  }
  // The mask: opaque across the picture, cut round at the corners.
  for (const char* file : {"mask.png", "mask-hd.png"}) {
    const Pixels m = load(resources() / "Assets/Cars/Games/Sorting" / file);
    ASSERT_GT(m.w, 0) << file;
    EXPECT_EQ(m.at(m.w / 2, m.h / 2)[3], 255) << file;
    EXPECT_EQ(m.at(m.w / 2, 1)[3], 255) << file << ": the top edge is covered";
    EXPECT_EQ(m.at(1, m.h / 2)[3], 255) << file << ": the side is covered";
    EXPECT_LT(m.at(0, 0)[3], 40) << file << ": a rounded corner";
  }
  // The category pictures are scenery filling their whole rectangle.
  for (const char* category : {"land", "air", "water"}) {
    const Pixels pic = load(resources() / "Assets/Cars/Games/Sorting/panels" / (std::string(category) + ".png"));
    ASSERT_GT(pic.w, 0) << category;
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{pic.w - 1, pic.h - 1}, std::pair{pic.w / 2, pic.h / 2}})
      EXPECT_EQ(pic.at(x, y)[3], 255) << category << " at " << x << "," << y;
  }
}

// The learning games' own sounds: short, heard, not clipped.
TEST(ContentGames, LearningGameSoundsDecode) {
  for (const char* name : {"no", "button", "puzzle-come", "puzzle-go"}) {
    const auto d = testsupport::decodeSound(resources() / "Assets/Cars/Games/Education/Sounds" / (std::string(name) + ".mp3"));
    ASSERT_TRUE(d.ok) << name;
    EXPECT_GE(d.seconds(), 0.1) << name;
    EXPECT_LE(d.seconds(), 1.0) << name;
    EXPECT_GT(d.peak(), 0.1) << name;
    EXPECT_LT(d.peak(), 1.0) << name;
  }
}

class ContentGamesEngine : public testsupport::HeadlessTest {};

TEST_F(ContentGamesEngine, EngineLoadsBothSheetsAtTheirFramesShownSizes) {
  start(320, 240, resources());
  for (const Sheet& s : kSheets) {
    SCOPED_TRACE(s.path);
    const auto sheet = engine::ImageSheet::load(std::string(s.path) + ".json");
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->texture(), nullptr);
    for (const Frame& f : *s.frames) {
      const auto n = sheet->frameNumber(f.name);
      ASSERT_TRUE(n) << f.name;
      EXPECT_EQ(sheet->frame(*n).fullWidth(), f.source ? (*f.source)[2] : f.rect[2]) << f.name;
      EXPECT_EQ(sheet->frame(*n).fullHeight(), f.source ? (*f.source)[3] : f.rect[3]) << f.name;
    }
  }
}

}  // namespace
