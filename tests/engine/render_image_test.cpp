// Pictures: natural and given sizes, tint, texture regions, the "-hd"/"-ipadhd" choice by content
// scale, sharing and freeing of textures, and how few draw calls a frame of pictures and shapes
// takes. The pictures are written by the tests themselves into a fresh folder.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/display/line.h"
#include "engine/display/shapes.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "support/headless.h"

using namespace engine;
using testsupport::near;
using testsupport::Rgba;

namespace {

// The colour expected wherever no picture covers the window.
const Rgba kBg{0, 0, 0, 255};

// Writes a w × h PNG; its left half has colour `left`, its right half `right`.
void writePng(const std::filesystem::path& file, int w, int h, Rgba left, Rgba right) {
  // RGBA32 keeps the bytes in r, g, b, a order on any machine, with straight alpha. The ASSERT
  // macros below return from the function they stand in, which is why this helper is void.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  // The right half takes the odd column: a width of 5 gives 2 columns on the left and 3 on the
  // right.
  SDL_Rect l{0, 0, w / 2, h}, r{w / 2, 0, w - w / 2, h};
  // SDL_FillRect stores the value without blending, so a half transparent colour reaches the file
  // with its alpha intact.
  SDL_FillRect(s, &l, SDL_MapRGBA(s->format, left.r, left.g, left.b, left.a));
  SDL_FillRect(s, &r, SDL_MapRGBA(s->format, right.r, right.g, right.b, right.a));
  // The picture may sit in a subfolder that does not exist yet, such as "pics".
  std::filesystem::create_directories(file.parent_path());
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}
// One colour for the whole picture: both halves are filled alike.
void writePng(const std::filesystem::path& file, int w, int h, Rgba colour) { writePng(file, w, h, colour, colour); }

// Gives each test its own empty picture folder and a 320 × 240 runtime that loads from it. Tests
// that need another window size or a new runtime call start again with the same folder.
class RenderImage : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    // The folder carries the running test's name, so tests do not see each other's pictures.
    dir = testsupport::freshDir(std::string("render-image-") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    start(320, 240, dir);
  }
  // Puts a picture on the stage with its top left corner at (x, y), so tests can work out covered
  // pixels by adding the size to the position.
  ImagePtr place(ImagePtr img, float x, float y) {
    // A failed load is passed on as null, so the caller's own ASSERT_NE reports it instead of a
    // crash here.
    if (!img) return img;
    img->setAnchor(0, 0);
    img->setPosition(x, y);
    return stage().insert(img);
  }
  // The resource folder of the runtime; picture names given to Image::create are relative to it.
  std::filesystem::path dir;
};

}  // namespace

TEST_F(RenderImage, ShowsAtItsNaturalSizeOrTheSizeGiven) {
  writePng(dir / "pics/flag.png", 30, 20, {255, 0, 0, 255}, {0, 0, 255, 255});
  const struct {
    std::string name;
    // A function rather than a picture, so each one is created inside the loop, after the stage
    // has been emptied.
    std::function<ImagePtr()> make;
    float w, h;
  } cases[] = {
      {"natural", [] { return Image::create("pics/flag.png"); }, 30, 20},
      {"given", [] { return Image::create("pics/flag.png", 60, 10); }, 60, 10},
      {"leading-slash", [] { return Image::create("/pics//flag.png"); }, 30, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage().removeChildren();
    auto img = place(c.make(), 100, 100);
    ASSERT_NE(img, nullptr);
    EXPECT_FLOAT_EQ(img->width(), c.w);
    EXPECT_FLOAT_EQ(img->height(), c.h);
    // These are the first column and row past the picture. At 30 × 20 they are 130 and 120, so
    // (129, 119) must be blue while (130, 119) and (129, 120) must be background.
    const int right = 100 + static_cast<int>(c.w), bottom = 100 + static_cast<int>(c.h);
    EXPECT_TRUE(near(pixel(100, 100), {255, 0, 0, 255}, 2));
    EXPECT_TRUE(near(pixel(right - 1, bottom - 1), {0, 0, 255, 255}, 2));
    EXPECT_TRUE(near(pixel(right, bottom - 1), kBg, 2));
    EXPECT_TRUE(near(pixel(right - 1, bottom), kBg, 2));
    EXPECT_TRUE(near(pixel(99, 100), kBg, 2));
    shot(c.name);
  }
}

TEST_F(RenderImage, AMissingOrOutsidePictureGivesNull) {
  // A real, readable picture one level above the resource folder: the null for "../outside.png"
  // must come from refusing to leave the folder, not from a missing file.
  writePng(dir.parent_path() / "outside.png", 4, 4, {255, 255, 255, 255});
  EXPECT_EQ(Image::create("nope.png"), nullptr);
  EXPECT_EQ(Image::create("nope.png", 10, 10), nullptr);
  EXPECT_EQ(Image::create("../outside.png"), nullptr);
  EXPECT_EQ(Image::create(""), nullptr);
}

TEST_F(RenderImage, TheFillColourTintsThePicture) {
  writePng(dir / "swatch.png", 40, 40, {200, 100, 50, 255});
  auto plain = place(Image::create("swatch.png"), 40, 100);
  auto tinted = place(Image::create("swatch.png"), 140, 100);
  // The fill colour multiplies each channel: (200, 100, 50) becomes (200 × 0.5, 100 × 1, 50 × 0.5)
  // = (100, 100, 25).
  tinted->setFillColor(0.5f, 1, 0.5f);
  auto faded = place(Image::create("swatch.png"), 240, 100);
  // Alpha 0.5 over the black background halves every colour channel, giving (100, 50, 25), while
  // the pixel read back stays opaque.
  faded->setFillColor(1, 1, 1, 0.5f);
  EXPECT_TRUE(near(pixel(60, 120), {200, 100, 50, 255}, 2));
  EXPECT_TRUE(near(pixel(160, 120), {100, 100, 25, 255}, 2));
  EXPECT_TRUE(near(pixel(260, 120), {100, 50, 25, 255}, 2));
  shot("tint");
}

TEST_F(RenderImage, ATransparentPictureBlendsOverWhatIsBelow) {
  writePng(dir / "glass.png", 40, 40, {255, 255, 255, 128}, {0, 0, 0, 0});
  // A blue background shows the blend: white at alpha 128 adds about 128 to each channel and
  // leaves 127 of the blue, so the result is (128, 128, 255).
  rt->clearColor = {0, 0, 1, 1};
  place(Image::create("glass.png"), 100, 100);
  EXPECT_TRUE(near(pixel(110, 120), {128, 128, 255, 255}, 2));
  EXPECT_TRUE(near(pixel(130, 120), {0, 0, 255, 255}, 2));  // fully transparent half
  shot("transparent");
}

TEST_F(RenderImage, ARegionOfATextureShowsOnlyThatRegion) {
  writePng(dir / "two.png", 32, 16, {255, 0, 0, 255}, {0, 255, 0, 255});
  // Never put on the stage; it only lends its texture to the picture below.
  auto whole = Image::create("two.png");
  ASSERT_NE(whole, nullptr);
  // The region is given as fractions of the texture: u from 0.5 to 1 is columns 16 to 31 of 32,
  // the green half, stretched to 40 × 40.
  auto right = place(Image::create(whole->texture(), UvRect{0.5f, 0, 1, 1}, 40, 40), 100, 100);
  // One texel covers 2.5 pixels across, so the centre of pixel 102 lies a full texel inside the
  // region. Even linear filtering cannot mix in red from the other half there.
  EXPECT_TRUE(near(pixel(102, 102), {0, 255, 0, 255}, 2));
  EXPECT_TRUE(near(pixel(137, 137), {0, 255, 0, 255}, 2));
  // Swapping the region changes what is sampled but not the size, which stays at the 40 given on
  // creation.
  right->setTexture(whole->texture(), UvRect{0, 0, 0.5f, 1});
  EXPECT_TRUE(near(pixel(137, 137), {255, 0, 0, 255}, 2));
  EXPECT_FLOAT_EQ(right->width(), 40);
  shot("region");
}

// Needs no runtime: a default ContentArea already knows its suffixes. The cases sit on both sides
// of each threshold, which counts as reached at exactly 1.3 and 1.7; scales beyond the last one
// keep "-ipadhd".
TEST(ContentAreaSuffix, PicksTheLargestSuffixAtOrBelowTheScale) {
  ContentArea area;
  const struct {
    float scale;
    const char* suffix;  // nullptr: base pictures
  } cases[] = {{1.0f, nullptr}, {1.29f, nullptr}, {1.3f, "-hd"}, {1.5f, "-hd"}, {1.69f, "-hd"},
               {1.7f, "-ipadhd"}, {3.0f, "-ipadhd"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    const ImageSuffix* s = area.suffixFor(c.scale);
    if (!c.suffix) {
      EXPECT_EQ(s, nullptr);
    } else {
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(s->suffix, c.suffix);
    }
  }
}

// Base, "-hd" and "-ipadhd" copies in different colours (and a picture with no "-ipadhd" copy):
// the copy for the content scale is loaded and always drawn at the base size.
TEST_F(RenderImage, LoadsTheCopyForTheContentScaleAndShowsItAtBaseSize) {
  writePng(dir / "car.png", 40, 20, {255, 0, 0, 255});
  writePng(dir / "car-hd.png", 80, 40, {0, 255, 0, 255});
  writePng(dir / "car-ipadhd.png", 160, 80, {0, 0, 255, 255});
  writePng(dir / "bus.png", 40, 20, {255, 0, 0, 255});
  writePng(dir / "bus-hd.png", 80, 40, {0, 255, 0, 255});
  const Rgba base{255, 0, 0, 255}, hd{0, 255, 0, 255}, ipadhd{0, 0, 255, 255};
  // Content 200 × 100 in a window of the scale's size: exact ratios, so 1.3 is 1.3.
  const struct {
    const char* picture;
    // Divided by the content width of 200 this gives the scale: 258 is 1.29, just short of "-hd",
    // 260 is 1.3 and 340 is 1.7. The bus at 1.7 has no "-ipadhd" copy and falls back to "-hd".
    int windowWidth;
    Rgba want;
    int textureWidth;
  } cases[] = {
      {"car.png", 200, base, 40},    {"car.png", 258, base, 40},   {"car.png", 260, hd, 80},
      {"car.png", 300, hd, 80},      {"car.png", 340, ipadhd, 160}, {"bus.png", 340, hd, 80},
  };
  for (const auto& c : cases) {
    const float scale = c.windowWidth / 200.0f;
    SCOPED_TRACE(testing::Message() << c.picture << " at scale " << scale);
    // A new runtime for each case. The height is half the width, like the 200 × 100 content, so
    // both axes have the same scale.
    start(c.windowWidth, c.windowWidth / 2, dir);
    // Must come before Image::create, since the scale at loading time decides which copy is read.
    rt->content().setContentSize(200, 100);
    ASSERT_FLOAT_EQ(rt->content().scale(), scale);
    auto img = Image::create(c.picture);
    ASSERT_NE(img, nullptr);
    EXPECT_FLOAT_EQ(img->width(), 40);
    EXPECT_FLOAT_EQ(img->height(), 20);
    // Only the texture reveals which copy was loaded; the picture's own size is the same for all
    // of them.
    EXPECT_EQ(img->texture()->width(), c.textureWidth);
    img->setAnchor(0.5f, 0.5f);
    img->setPosition(100, 50);  // content x 80..120, y 40..60
    stage().insert(img);
    // Turns content coordinates into window pixels. At scale 1.3, x 80.5 becomes 104, the first
    // covered column, and 119.5 becomes 155, the last one before the edge at 156.
    auto at = [&](float x, float y) { return pixel(static_cast<int>(x * scale), static_cast<int>(y * scale)); };
    EXPECT_TRUE(near(at(100, 50), c.want, 2));
    EXPECT_TRUE(near(at(80.5f, 40.5f), c.want, 2));
    EXPECT_TRUE(near(at(119.5f, 59.5f), c.want, 2));
    EXPECT_TRUE(near(at(121, 50), kBg, 2));
    EXPECT_TRUE(near(at(100, 61), kBg, 2));
    shot(std::string("suffix-") + c.picture + "-" + std::to_string(c.windowWidth));
  }
}

TEST_F(RenderImage, TexturesAreSharedAndFreedWhenNothingShowsThem) {
  writePng(dir / "a.png", 8, 8, {255, 0, 0, 255});
  writePng(dir / "b.png", 8, 8, {0, 255, 0, 255});
  TextureCache& cache = *rt->textures();
  EXPECT_EQ(cache.liveCount(), 0u);
  auto a1 = stage().insert(Image::create("a.png"));
  // The leading slash must lead to the same cache entry as "a.png", so three pictures make only
  // two live textures.
  auto a2 = stage().insert(Image::create("/a.png"));
  auto b = stage().insert(Image::create("b.png"));
  EXPECT_EQ(a1->texture(), a2->texture());
  EXPECT_EQ(cache.liveCount(), 2u);
  a1->removeSelf();
  EXPECT_EQ(cache.liveCount(), 2u);  // a2 still shows it
  a2->removeSelf();
  // Leaving the stage is not enough, as these local pointers still hold the pictures; both must go
  // before the count can drop.
  a1.reset();
  a2.reset();
  EXPECT_EQ(cache.liveCount(), 1u);
  b->removeSelf();
  b.reset();
  EXPECT_EQ(cache.liveCount(), 0u);
  // Loading again after it was freed reads the file anew, and it draws.
  auto again = place(Image::create("a.png"), 0, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(cache.liveCount(), 1u);
  EXPECT_TRUE(near(pixel(4, 4), {255, 0, 0, 255}, 2));
}

// A picture kept past its runtime must not take a texture of the next runtime with it when it is
// finally dropped (GL names restart in each context, so the new texture often has the same one).
TEST_F(RenderImage, APictureOutlivingItsRuntimeLeavesTheNextRuntimesTexturesAlone) {
  writePng(dir / "a.png", 8, 8, {255, 0, 0, 255});
  auto old = Image::create("a.png");
  ASSERT_NE(old, nullptr);
  // Replaces the runtime while `old` still holds a texture from the previous one.
  start(320, 240, dir);
  auto fresh = place(Image::create("a.png"), 0, 0);
  ASSERT_NE(fresh, nullptr);
  // Dropped only after `fresh` has loaded, because the new texture must already exist to be at
  // risk. If the wrong one were deleted, the pixel below would no longer be red.
  old.reset();
  EXPECT_TRUE(near(pixel(4, 4), {255, 0, 0, 255}, 2));
}

// With no graphics, a picture is a stub that knows only its base size.
TEST_F(RenderImage, WithoutGraphicsAPictureKnowsItsSize) {
  writePng(dir / "car.png", 40, 20, {255, 0, 0, 255});
  writePng(dir / "car-hd.png", 80, 40, {0, 255, 0, 255});
  // The old runtime is destroyed first; a plain assignment would build the new one while the old
  // one was still alive.
  rt.reset();
  rt = std::make_unique<Runtime>(RuntimeOptions{.graphics = false, .width = 400, .height = 200, .resourceDir = dir});
  rt->content().setContentSize(200, 100);  // scale 2: the "-hd" copy is measured
  auto img = Image::create("car.png");
  ASSERT_NE(img, nullptr);
  // No texture exists, yet the size must still be the base 40 × 20 and not the 80 × 40 of the copy
  // measured.
  EXPECT_EQ(img->texture(), nullptr);
  EXPECT_FLOAT_EQ(img->width(), 40);
  EXPECT_FLOAT_EQ(img->height(), 20);
  EXPECT_EQ(Image::create("nope.png"), nullptr);
}

// Draw calls: consecutive pictures of one texture and any untextured shapes share a batch; a
// second texture, another blend mode or a clip that has content splits it.
TEST_F(RenderImage, PicturesOfOneTextureAndShapesBatchTogether) {
  writePng(dir / "dot.png", 8, 8, {255, 255, 255, 255});
  writePng(dir / "other.png", 8, 8, {255, 0, 255, 255});
  // Places item i on a grid of 20 columns, 15 apart: i = 25 is column 5, row 1, at (85, 25). The
  // rectangle is returned so a case can change it further.
  auto rect = [](Group& g, int i) {
    auto r = g.insert(Rect::create(6, 6));
    r->setPosition(static_cast<float>(10 + (i % 20) * 15), static_cast<float>(10 + (i / 20) * 15));
    r->setFillColor(0.2f, 0.6f, 1);
    return r;
  };
  // The same grid shifted by 5 both ways, so picture i partly overlaps rectangle i and their
  // drawing order matters.
  auto image = [](Group& g, const char* path, int i) {
    auto img = g.insert(Image::create(path, 5, 5));
    img->setPosition(static_cast<float>(15 + (i % 20) * 15), static_cast<float>(15 + (i / 20) * 15));
    return img;
  };
  const struct {
    std::string name;
    std::function<void(Stage&)> build;
    int drawCalls;
  } cases[] = {
      {"rects-and-images",
       [&](Stage& s) {
         // Textured and untextured items alternate 200 times and must still end up in a single
         // draw call.
         for (int i = 0; i < 100; ++i) {
           rect(s, i);
           image(s, "dot.png", i);
         }
       },
       1},
      {"every-shape-between-images",
       [&](Stage& s) {
         for (int i = 0; i < 20; ++i) {
           image(s, "dot.png", i);
           s.insert(Circle::create(3))->setPosition(static_cast<float>(10 + i * 15), 120);
           image(s, "dot.png", i + 20);
           s.insert(RoundedRect::create(8, 8, 2))->setPosition(static_cast<float>(10 + i * 15), 140);
           s.insert(Line::create(static_cast<float>(10 + i * 15), 160, static_cast<float>(20 + i * 15), 170));
         }
       },
       1},
      {"two-textures-alternating",
       [&](Stage& s) {
         // Each picture needs a different texture from the one before it, so none of the 20 can
         // join a batch.
         for (int i = 0; i < 10; ++i) {
           image(s, "dot.png", i);
           image(s, "other.png", i + 20);
         }
       },
       20},
      {"blend-change",
       [&](Stage& s) {
         for (int i = 0; i < 10; ++i) rect(s, i);
         // One Add rectangle in the middle splits the run into three: items 0 to 9, item 10, then
         // 11 to 19.
         rect(s, 10)->setBlendMode(BlendMode::Add);
         for (int i = 11; i < 20; ++i) rect(s, i);
       },
       3},
      {"container-in-between",
       [&](Stage& s) {
         rect(s, 0);
         auto box = s.insert(Container::create(100, 100));
         box->setPosition(160, 120);
         // The box's content is drawn under its own clip, so the rectangles before and after it
         // cannot share a batch with it or with each other.
         rect(*box, 1);
         rect(s, 2);
       },
       3},
      {"empty-container-costs-nothing",
       [&](Stage& s) {
         rect(s, 0);
         s.insert(Container::create(100, 100))->setPosition(160, 120);
         rect(s, 2);
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Leftovers from the previous case would add to the draw calls counted.
    stage().removeChildren();
    c.build(stage());
    // Must come before the count, which describes the last frame drawn; here that is the frame
    // made for the picture.
    shot("batch-" + c.name);
    EXPECT_EQ(rt->renderer()->drawCallsLastFrame(), c.drawCalls);
  }
}

// A texture is uploaded a band of rows at a time: one much taller than a band arrives whole, each
// row where it belongs and premultiplied, the last short band included.
TEST_F(RenderImage, ATextureTallerThanOneUploadBandArrivesWholeAndPremultiplied) {
  rt->step();
  Renderer& r = *rt->renderer();
  const int w = 64, h = 2500;  // bands of 1024 rows: two whole and a short one
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      // Every pixel records where it belongs: the row's low byte in red, its high byte in green
      // and the column in blue. Row 1500 is red 220, green 5. A slip of a whole band, 1024 rows,
      // leaves red unchanged but moves green by 4.
      p[0] = static_cast<uint8_t>(y), p[1] = static_cast<uint8_t>(y >> 8), p[2] = static_cast<uint8_t>(x * 4);
      // Odd rows are half transparent to exercise premultiplying; even rows are opaque and must
      // keep their colours as they are.
      p[3] = y % 2 ? 128 : 255;
    }
  const TexturePtr texture = r.createTexture(rgba.data(), w, h);
  RenderTargetPtr target = r.createTarget(w, h);
  ASSERT_TRUE(texture && target);
  // Position, texture coordinates, then a white tint. The quad fills a target of the texture's own
  // size, so each texel lands on exactly one pixel.
  const Vertex quad[4] = {{0, 0, 0, 0, 1, 1, 1, 1}, {w, 0, 1, 0, 1, 1, 1, 1}, {w, h, 1, 1, 1, 1, 1, 1},
                          {0, h, 0, 1, 1, 1, 1, 1}};
  r.beginTarget(*target);
  r.drawQuad(texture.get(), quad, BlendMode::Normal);
  r.endTarget();
  std::vector<uint8_t> drawn;
  ASSERT_TRUE(r.readTargetPixels(*target, drawn));
  // The loop below indexes both buffers alike, so they must have the same length.
  ASSERT_EQ(drawn.size(), rgba.size());
  int wrong = 0;
  // Checks every row but only columns 0, 21, 42 and 63, which include both edges.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; x += 21) {
      const size_t i = (static_cast<size_t>(y) * w + x) * 4;
      for (int c = 0; c < 4; ++c) {
        const int straight = rgba[i + c], a = rgba[i + 3];
        // Colours are expected premultiplied and rounded to nearest: 220 at alpha 128 gives (28160
        // + 127) / 255 = 110. Alpha itself stays unchanged.
        const int expected = c == 3 ? a : (straight * a + 127) / 255;
        // Allows a rounding difference of 1. The counter goes up only for a real mismatch, and
        // just the first five are printed, so a broken upload does not flood the log.
        if (std::abs(drawn[i + c] - expected) > 1 && wrong++ < 5)
          ADD_FAILURE() << "row " << y << " column " << x << " channel " << c << ": " << int(drawn[i + c])
                        << ", expected " << expected;
      }
    }
  EXPECT_EQ(wrong, 0);
}
