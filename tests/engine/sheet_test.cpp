// Image sheets, sheet pictures and sprites: descriptors, trimmed frames, "-hd" copies, animation.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/sheet/image_sheet.h"
#include "engine/sheet/sheet_image.h"
#include "engine/sheet/sprite.h"
#include "engine/sheet/sprite_animator.h"
#include "support/headless.h"

using namespace engine;
using testsupport::near;
using testsupport::Rgba;

namespace {

struct Fill {
  int x, y, w, h;
  Rgba colour;
};

// A PNG whose whole area is magenta (so a wrong rectangle shows), with coloured frames on it.
void writePng(const std::filesystem::path& file, int w, int h, const std::vector<Fill>& fills) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 255, 255));
  for (const Fill& f : fills) {
    SDL_Rect r{f.x, f.y, f.w, f.h};
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, f.colour.r, f.colour.g, f.colour.b, f.colour.a));
  }
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

void writeJson(const std::filesystem::path& file, const Record& r) { std::ofstream(file) << r.dump(); }

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};
const Rgba kYellow{255, 255, 0, 255}, kCyan{0, 255, 255, 255}, kBlack{0, 0, 0, 255};

// "parts": frame 1 "dot" is a 16×8 red rectangle trimmed out of a 32×32 box at (8, 12);
// frame 2 "square" is a 32×32 green square, not trimmed. The "-hd" copy is twice the size and
// has other colours (yellow, cyan) so a test can tell which copy was drawn.
Record partsDescriptor() {
  return Record::parse(R"({
    "sheet": {
      "frames": [
        {"x": 0, "y": 0, "width": 16, "height": 8,
         "sourceX": 8, "sourceY": 12, "sourceWidth": 32, "sourceHeight": 32},
        {"x": 32, "y": 0, "width": 32, "height": 32}
      ],
      "sheetContentWidth": 64, "sheetContentHeight": 32
    },
    "frameIndex": {"dot": 1, "square": 2}
  })");
}

// "walk": four 8×8 frames red, green, blue, white.
Record walkDescriptor() {
  Record d;
  for (int i = 0; i < 4; ++i) d["sheet"]["frames"].push_back({{"x", i * 8}, {"y", 0}, {"width", 8}, {"height", 8}});
  d["sheet"]["sheetContentWidth"] = 32;
  d["sheet"]["sheetContentHeight"] = 8;
  d["frameIndex"] = {{"red", 1}, {"green", 2}, {"blue", 3}, {"white", 4}};
  d["sequenceData"] = Record::parse(R"([
    {"name": "walk", "frames": [1, 2, 3, 4], "time": 400},
    {"name": "once", "start": 1, "count": 4, "time": 400, "loopCount": 1}
  ])");
  return d;
}

class ImageSheets : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    dir = testsupport::freshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    writePng(dir / "parts.png", 64, 32, {{0, 0, 16, 8, kRed}, {32, 0, 32, 32, kGreen}});
    writePng(dir / "parts-hd.png", 128, 64, {{0, 0, 32, 16, kYellow}, {64, 0, 64, 64, kCyan}});
    writeJson(dir / "parts.json", partsDescriptor());
    writePng(dir / "walk.png", 32, 8, {{0, 0, 8, 8, kRed}, {8, 0, 8, 8, kGreen}, {16, 0, 8, 8, kBlue}, {24, 0, 8, 8, kWhite}});
    writeJson(dir / "walk.json", walkDescriptor());
    start(320, 240, dir);
  }

  // Expects colour inside the window-pixel rectangle [x0, x1) × [y0, y1) and black just
  // outside it, probing 2 px in from each edge and 2 px out.
  void expectRect(int x0, int y0, int x1, int y1, const Rgba& colour) {
    const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    EXPECT_TRUE(near(pixel(x0 + 2, y0 + 2), colour)) << "top-left inside";
    EXPECT_TRUE(near(pixel(x1 - 3, y1 - 3), colour)) << "bottom-right inside";
    EXPECT_TRUE(near(pixel(x0 - 2, cy), kBlack)) << "left of it";
    EXPECT_TRUE(near(pixel(x1 + 1, cy), kBlack)) << "right of it";
    EXPECT_TRUE(near(pixel(cx, y0 - 2), kBlack)) << "above it";
    EXPECT_TRUE(near(pixel(cx, y1 + 1), kBlack)) << "below it";
  }

  std::filesystem::path dir;
};

TEST_F(ImageSheets, TrimmedFrameShowsAtItsUntrimmedSizeWithItsPixelsAtTheSourceOffset) {
  auto sheet = ImageSheet::load("parts.json");
  ASSERT_TRUE(sheet);
  struct Case {
    float anchor, width, height;  // width/height 0: the frame's own size
    int x0, y0, x1, y1;           // where the red pixels land (window pixels)
  } cases[] = {
      // Box 100..132: rectangle 16×8 at (8, 12) inside it.
      {0, 0, 0, 108, 112, 124, 120},
      // Centre anchor on the untrimmed box: box 84..116.
      {0.5f, 0, 0, 92, 96, 108, 104},
      // Drawn at 64×96 from the top-left: the box and the offset scale with it (2×, 3×).
      {0, 64, 96, 116, 136, 148, 160},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "anchor " << c.anchor << " size " << c.width << "x" << c.height);
    auto img = stage().insert(SheetImage::create(sheet, "dot"));
    ASSERT_TRUE(img);
    img->setAnchor(c.anchor, c.anchor);
    img->setPosition(100, 100);
    if (c.width > 0) img->setSize(c.width, c.height);
    EXPECT_FLOAT_EQ(img->width(), c.width > 0 ? c.width : 32);
    EXPECT_FLOAT_EQ(img->height(), c.height > 0 ? c.height : 32);
    expectRect(c.x0, c.y0, c.x1, c.y1, kRed);
    img->removeSelf();
  }
}

TEST_F(ImageSheets, UntrimmedFrameShowsAtItsOwnSizeAndTakesTheTint) {
  auto sheet = ImageSheet::load("parts.json");
  ASSERT_TRUE(sheet);
  auto img = stage().insert(SheetImage::create(sheet, 2));
  ASSERT_TRUE(img);
  img->setAnchor(0, 0);
  img->setPosition(40, 50);
  EXPECT_FLOAT_EQ(img->width(), 32);
  EXPECT_FLOAT_EQ(img->height(), 32);
  expectRect(40, 50, 72, 82, kGreen);
  img->setFillColor(1, 1, 1, 0.5f);
  EXPECT_TRUE(near(pixel(56, 66), {0, 128, 0, 255}));
  // Switching frame follows the new frame's size; the box of the trimmed frame is 32×32 too,
  // and only its rectangle is painted.
  img->setFillColor(1, 1, 1, 1);
  ASSERT_TRUE(img->setFrame("dot"));
  EXPECT_EQ(img->frame(), 1);
  expectRect(48, 62, 64, 70, kRed);
  EXPECT_FALSE(img->setFrame(3));
  EXPECT_EQ(img->frame(), 1);
}

TEST_F(ImageSheets, FrameNamesAreLookedUpAndUnknownNamesGiveNothing) {
  auto sheet = ImageSheet::load("parts.json");
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->frameCount(), 2);
  EXPECT_EQ(sheet->frameNumber("square"), 2);
  EXPECT_EQ(sheet->frameNumber("nope"), std::nullopt);
  EXPECT_EQ(SheetImage::create(sheet, "nope"), nullptr);
  EXPECT_EQ(SheetImage::create(sheet, 3), nullptr);
  EXPECT_EQ(SheetImage::create(nullptr, 1), nullptr);
  // Loading the descriptor again while the sheet lives shares it.
  EXPECT_EQ(ImageSheet::load("/parts.json"), sheet);
}

TEST_F(ImageSheets, HdPictureAtContentScaleOneAndAHalfUsesScaledRectangles) {
  start(480, 360, dir);
  rt->content().setContentSize(320, 240);  // 1.5 pixels per content unit: the "-hd" copy
  ASSERT_FLOAT_EQ(rt->content().scale(), 1.5f);
  auto sheet = ImageSheet::load("parts.json");
  ASSERT_TRUE(sheet);
  ASSERT_EQ(sheet->texture()->width(), 128);
  auto square = stage().insert(SheetImage::create(sheet, "square"));
  square->setAnchor(0, 0);
  square->setPosition(20, 20);  // window 30..78
  auto dot = stage().insert(SheetImage::create(sheet, "dot"));
  dot->setAnchor(0, 0);
  dot->setPosition(100, 100);  // box at window 150; rectangle (8, 12) 16×8 → 162..186 × 168..180
  expectRect(30, 30, 78, 78, kCyan);
  expectRect(162, 168, 186, 180, kYellow);
}

TEST_F(ImageSheets, MalformedDescriptorsGiveNoSheet) {
  ASSERT_TRUE(ImageSheet::create(partsDescriptor(), "parts.png")) << "the base descriptor must be valid";
  ASSERT_EQ(ImageSheet::validate(walkDescriptor()), std::nullopt);
  using Edit = std::function<void(Record&)>;
  struct Case {
    const char* what;
    Edit edit;
  } cases[] = {
      {"not an object", [](Record& d) { d = Record::array(); }},
      {"no sheet", [](Record& d) { d.erase("sheet"); }},
      {"no frames", [](Record& d) { d["sheet"].erase("frames"); }},
      {"frames not an array", [](Record& d) { d["sheet"]["frames"] = Record::object(); }},
      {"no frames at all", [](Record& d) { d["sheet"]["frames"] = Record::array(); }},
      {"frame without height", [](Record& d) { d["sheet"]["frames"][1].erase("height"); }},
      {"width as text", [](Record& d) { d["sheet"]["frames"][1]["width"] = "32"; }},
      {"x not whole", [](Record& d) { d["sheet"]["frames"][1]["x"] = 1.5; }},
      {"x negative", [](Record& d) { d["sheet"]["frames"][1]["x"] = -1; }},
      {"zero height", [](Record& d) { d["sheet"]["frames"][1]["height"] = 0; }},
      {"frame past the right edge", [](Record& d) { d["sheet"]["frames"][1]["x"] = 40; }},
      {"frame past the bottom", [](Record& d) { d["sheet"]["frames"][0]["y"] = 30; }},
      {"three of four source fields", [](Record& d) { d["sheet"]["frames"][0].erase("sourceHeight"); }},
      {"rectangle outside its source box", [](Record& d) { d["sheet"]["frames"][0]["sourceX"] = 20; }},
      {"no content width", [](Record& d) { d["sheet"].erase("sheetContentWidth"); }},
      {"content height as bool", [](Record& d) { d["sheet"]["sheetContentHeight"] = true; }},
      {"frameIndex not an object", [](Record& d) { d["frameIndex"] = Record::array({1, 2}); }},
      {"frameIndex past the last frame", [](Record& d) { d["frameIndex"]["dot"] = 3; }},
      {"frameIndex zero", [](Record& d) { d["frameIndex"]["dot"] = 0; }},
      {"frameIndex as text", [](Record& d) { d["frameIndex"]["dot"] = "1"; }},
      {"sequence of a missing frame",
       [](Record& d) { d["sequenceData"] = Record::parse(R"([{"name": "a", "frames": [1, 5]}])"); }},
      {"sequence without name", [](Record& d) { d["sequenceData"] = Record::parse(R"([{"frames": [1]}])"); }},
      {"sequence with negative time",
       [](Record& d) { d["sequenceData"] = Record::parse(R"([{"name": "a", "frames": [1], "time": -5}])"); }},
      {"sequence running past the end",
       [](Record& d) { d["sequenceData"] = Record::parse(R"([{"name": "a", "start": 2, "count": 2}])"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Record d = partsDescriptor();
    c.edit(d);
    EXPECT_NE(ImageSheet::validate(d), std::nullopt);
    EXPECT_EQ(ImageSheet::create(d, "parts.png"), nullptr);
  }
  // Files: missing, not JSON, outside the resource folder, picture missing.
  std::ofstream(dir / "broken.json") << "{ \"sheet\": ";
  writeJson(dir / "nopicture.json", partsDescriptor());
  for (const char* path : {"missing.json", "broken.json", "../parts.json", "nopicture.json"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ImageSheet::load(path), nullptr);
  }
}

// --- sprites ---

class SheetSprites : public ImageSheets {
 protected:
  void SetUp() override {
    ImageSheets::SetUp();
    sheet = ImageSheet::load("walk.json");
    ASSERT_TRUE(sheet);
    sprite = stage().insert(Sprite::create(sheet));
    ASSERT_TRUE(sprite);
    sprite->setPosition(50, 50);
    sprite->addEventListener("sprite", [this](const Record& e) {
      phases.push_back(e["phase"].get<std::string>() + std::to_string(e["frame"].get<int>()));
      return false;
    });
  }
  void TearDown() override {
    sprite.reset();
    sheet.reset();
    ImageSheets::TearDown();
  }
  ImageSheetPtr sheet;
  SpritePtr sprite;
  std::vector<std::string> phases;  // "next3": the phase and the frame it left the sprite on
};

TEST_F(SheetSprites, FollowTheClockThroughFramesAndLoops) {
  EXPECT_EQ(sprite->sequence(), "walk");
  EXPECT_EQ(sprite->numFrames(), 4);
  sprite->play();
  rt->advance(250);  // 400 ms for 4 frames: frame 3 runs from 200 to 300 ms
  EXPECT_EQ(sprite->frame(), 3);
  EXPECT_TRUE(near(pixel(50, 50), kBlue));
  rt->advance(200);  // 450 ms: the second run, first frame
  EXPECT_EQ(sprite->frame(), 1);
  EXPECT_TRUE(sprite->isPlaying());
  EXPECT_EQ(phases, (std::vector<std::string>{"began1", "next2", "next3", "next4", "loop1"}));
}

TEST_F(SheetSprites, LoopCountOneEndsOnTheLastFrameAndSaysSo) {
  ASSERT_TRUE(sprite->setSequence("once"));
  sprite->play();
  rt->advance(1000);
  EXPECT_FALSE(sprite->isPlaying());
  EXPECT_EQ(sprite->frame(), 4);
  EXPECT_TRUE(near(pixel(50, 50), kWhite));
  EXPECT_EQ(phases, (std::vector<std::string>{"began1", "next2", "next3", "next4", "ended4"}));
  // Playing an ended sequence starts it over.
  sprite->play();
  rt->advance(150);
  EXPECT_EQ(sprite->frame(), 2);
}

TEST_F(SheetSprites, PauseHoldsTheFrameAndPlayGoesOnFromIt) {
  sprite->play();
  rt->advance(150);
  EXPECT_EQ(sprite->frame(), 2);
  sprite->pause();
  EXPECT_FALSE(sprite->isPlaying());
  rt->advance(1000);
  EXPECT_EQ(sprite->frame(), 2);
  EXPECT_TRUE(near(pixel(50, 50), kGreen));
  sprite->play();
  rt->advance(100);  // 250 ms of play in all
  EXPECT_EQ(sprite->frame(), 3);
  // Jumping to a frame while paused: play goes on from its start.
  sprite->pause();
  ASSERT_TRUE(sprite->setFrame(4));
  EXPECT_EQ(sprite->sheetFrame(), 4);
  EXPECT_FALSE(sprite->setFrame(5));
  sprite->play();
  rt->advance(100);
  EXPECT_EQ(sprite->frame(), 1);
}

TEST_F(SheetSprites, SequencesGivenInCode) {
  auto s = stage().insert(Sprite::create(
      sheet, {SpriteSequence::range("fast", 2, 3), {"broken", {1, 9}, 100, 0}, {"slow", {4, 1}, 1000, 2}}));
  ASSERT_TRUE(s);
  ASSERT_EQ(s->sequences().size(), 2u) << "the sequence naming frame 9 is left out";
  EXPECT_FALSE(s->setSequence("broken"));
  EXPECT_EQ(s->sheetFrame(), 2);
  s->play();  // no time: one frame per runtime frame, 2 3 4 2 ...
  rt->step();
  EXPECT_EQ(s->sheetFrame(), 3);
  rt->advance(2 * Runtime::kFrameMs);
  EXPECT_EQ(s->sheetFrame(), 2);
  ASSERT_TRUE(s->setSequence("slow"));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->sheetFrame(), 4);
  s->play();
  rt->advance(600);
  EXPECT_EQ(s->sheetFrame(), 1);
}

TEST_F(SheetSprites, RemovedOrFreedSpritesStopAndLeaveTheAnimatorIdle) {
  auto& animator = rt->service<SpriteAnimator>();
  // A sprite that removes itself from its own event, one freed while playing, one removed.
  sprite->addEventListener("sprite", [self = std::weak_ptr<Sprite>(sprite)](const Record& e) {
    if (auto s = self.lock(); s && e["phase"] == "next") s->removeSelf();
    return false;
  });
  sprite->play();
  auto freed = Sprite::create(sheet);
  freed->play();
  auto removed = stage().insert(Sprite::create(sheet));
  removed->play();
  EXPECT_EQ(animator.playingCount(), 3u);
  freed.reset();
  removed->removeSelf();
  EXPECT_FALSE(removed->isPlaying());
  removed->play();  // a removed sprite stays stopped
  EXPECT_FALSE(removed->isPlaying());
  sprite.reset();  // only the stage holds it now; its own listener removes (and frees) it
  rt->advance(150);
  EXPECT_EQ(stage().numChildren(), 0u);
  EXPECT_EQ(animator.playingCount(), 0u);
}

}  // namespace
