// Advanced drawing on a headless screen, each feature a table of a known input and the colours
// expected at sample points: blend modes over pictures, source-in inside a canvas, masks on
// pictures and groups, fill effects (wipe, gradient, desaturate, blurs) and their named numbers,
// corner offsets drawn perspective-correct, repeating fills and textured strokes, canvases drawn
// once and saved as PNG, and a container resized by a tween. The pictures are written by the
// tests into a fresh folder; a gallery of everything is written as a screenshot.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/display/canvas.h"
#include "engine/display/container.h"
#include "engine/display/image.h"
#include "engine/display/line.h"
#include "engine/display/mask.h"
#include "engine/display/polygon.h"
#include "engine/display/shapes.h"
#include "engine/render/effects.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "support/headless.h"

using namespace engine;
using testsupport::near;
using testsupport::Rgba;

namespace {

const Rgba kBlack{0, 0, 0, 255}, kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255},
    kBlue{0, 0, 255, 255};

// Writes a w × h PNG whose pixel (x, y) is colour(x, y).
void writePng(const std::filesystem::path& file, int w, int h, const std::function<Rgba(int, int)>& colour) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba c = colour(x, y);
      auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = static_cast<uint8_t>(c.r);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.b);
      p[3] = static_cast<uint8_t>(c.a);
    }
  std::filesystem::create_directories(file.parent_path());
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}
void writeSolid(const std::filesystem::path& file, int w, int h, Rgba c) {
  writePng(file, w, h, [c](int, int) { return c; });
}
// Left half one colour, right half another.
void writeHalves(const std::filesystem::path& file, int w, int h, Rgba left, Rgba right) {
  writePng(file, w, h, [=](int x, int) { return x < w / 2 ? left : right; });
}

class RenderEffects : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    dir = testsupport::freshDir(std::string("render-effects-") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    writeSolid(dir / "white.png", 40, 40, kWhite);
    writeSolid(dir / "red.png", 40, 40, kRed);
    writeSolid(dir / "blue.png", 40, 40, kBlue);
    writeHalves(dir / "red-blue.png", 40, 40, kRed, kBlue);
    writeHalves(dir / "red-green.png", 20, 20, kRed, kGreen);
    // Opaque on the left half, transparent on the right.
    writeHalves(dir / "mask-left.png", 40, 40, kWhite, {255, 255, 255, 0});
    start(320, 240, dir);
  }

  // A picture with its top-left corner at (x, y).
  ImagePtr picture(Group& g, const std::string& path, float x, float y, float w, float h) {
    auto img = Image::create(path, w, h);
    EXPECT_NE(img, nullptr) << path;
    if (!img) return img;
    img->setAnchor(0, 0);
    img->setPosition(x, y);
    return g.insert(img);
  }
  RectPtr rect(Group& g, float x, float y, float w, float h, Color c) {
    auto r = g.insert(Rect::create(w, h));
    r->setAnchor(0, 0);
    r->setPosition(x, y);
    r->setFillColor(c.r, c.g, c.b, c.a);
    return r;
  }
  int red(int x, int y) { return pixel(x, y).r; }

  std::filesystem::path dir;
};

struct Probe {
  int x, y;
  Rgba want;
};

void expectProbes(const std::vector<Probe>& probes, const std::function<Rgba(int, int)>& pixel, int tol = 3) {
  for (const Probe& p : probes) EXPECT_TRUE(near(pixel(p.x, p.y), p.want, tol)) << "at " << p.x << "," << p.y;
}

}  // namespace

// --- blend modes over pictures ---

// A picture (x 120..200) drawn with a blend mode over a rectangle (x 40..160), probed where they
// overlap and where the picture lies over the clear colour only.
TEST_F(RenderEffects, BlendModesOfAPictureCombineWithWhatIsBelow) {
  writeSolid(dir / "pale.png", 40, 40, {128, 255, 255, 255});
  writeSolid(dir / "grey.png", 40, 40, {128, 128, 128, 255});
  const struct {
    std::string name;
    Color clear, below;
    std::string top;
    BlendMode mode;
    Rgba overlap, topOnly;
  } cases[] = {
      // (1, .5, .25) × (.5, 1, 1)
      {"multiply", {1, 1, 1, 1}, {1, 0.5f, 0.25f, 1}, "pale.png", BlendMode::Multiply, {128, 128, 64, 255},
       {128, 255, 255, 255}},
      // 1 − (1 − a)(1 − b): (.5, .25, 0) screened with .5 grey
      {"screen", {0, 0, 0, 1}, {0.5f, 0.25f, 0, 1}, "grey.png", BlendMode::Screen, {191, 160, 128, 255},
       {128, 128, 128, 255}},
      {"add", {0, 0, 0, 1}, {0.5f, 0.25f, 0, 1}, "grey.png", BlendMode::Add, {255, 192, 128, 255},
       {128, 128, 128, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage().removeChildren();
    rt->clearColor = c.clear;
    rect(stage(), 40, 80, 120, 80, c.below);
    picture(stage(), c.top, 120, 80, 80, 80)->setBlendMode(c.mode);
    EXPECT_TRUE(near(pixel(140, 120), c.overlap, 2)) << "overlap";
    EXPECT_TRUE(near(pixel(180, 120), c.topOnly, 2)) << "picture only";
    shot("blend-" + c.name);
  }
}

// Inside a canvas, a picture drawn source-in takes the canvas's alpha: full where an opaque
// rectangle was drawn, half where a half-transparent one was, nothing where nothing was. Shown
// over white, so the canvas's own transparency is visible.
TEST_F(RenderEffects, SourceInInsideACanvasKeepsTheCanvasAlpha) {
  rt->clearColor = {1, 1, 1, 1};
  auto canvas = stage().insert(Canvas::create(120, 60));  // x 100..220, y 90..150
  canvas->setPosition(160, 120);
  auto solid = canvas->insert(Rect::create(40, 60));  // canvas x −60..−20
  solid->setPosition(-40, 0);
  auto half = canvas->insert(Rect::create(40, 60));  // canvas x −20..20
  half->setFillColor(1, 1, 1, 0.5f);
  auto fill = canvas->insert(Image::create("blue.png", 120, 60));
  fill->setBlendMode(BlendMode::SourceIn);
  expectProbes({{120, 120, kBlue}, {160, 120, {128, 128, 255, 255}}, {200, 120, kWhite}, {160, 80, kWhite}},
               [this](int x, int y) { return pixel(x, y); });
  shot("source-in-canvas");
}

// --- masks ---

// A 40 × 40 mask, opaque on its left half, cuts a picture, a masked group and a container:
// each shows only where the mask lies and is opaque. The object's reference point is (160, 120).
TEST_F(RenderEffects, AMaskCutsPicturesAndGroups) {
  // Each builder returns the masked object's placement.
  const auto redPicture = [this](Stage& s) -> MaskPlacement& {
    auto img = picture(s, "red.png", 100, 80, 120, 80);  // box x 100..220, y 80..160; centre 160, 120
    img->setMask(Mask::create("mask-left.png"));
    return img->maskPlacement();
  };
  const auto redGroup = [this](Stage& s) -> MaskPlacement& {
    auto g = s.insert(MaskedGroup::create());
    g->setPosition(160, 120);
    rect(*g, -60, -40, 60, 80, {1, 0, 0, 1});
    rect(*g, 0, -40, 60, 80, {1, 0, 0, 1});
    g->setMask(Mask::create("mask-left.png"));
    return g->maskPlacement();
  };
  const auto redContainer = [this](Stage& s) -> MaskPlacement& {
    auto box = s.insert(Container::create(120, 80));
    box->setPosition(160, 120);
    rect(*box, -100, -100, 200, 200, {1, 0, 0, 1});
    box->setMask(Mask::create("mask-left.png"));
    return box->maskPlacement();
  };
  const struct {
    std::string name;
    std::function<MaskPlacement&(Stage&)> build;
    std::function<void(MaskPlacement&)> place;
    std::vector<Probe> probes;
  } cases[] = {
      // The opaque half covers x 140..160, y 100..140.
      {"picture", redPicture, [](MaskPlacement&) {},
       {{145, 120, kRed}, {158, 102, kRed}, {165, 120, kBlack}, {150, 95, kBlack}, {110, 120, kBlack}}},
      {"picture-moved", redPicture, [](MaskPlacement& m) { m.set("maskX", 30); },
       {{175, 120, kRed}, {150, 120, kBlack}, {195, 120, kBlack}}},
      {"picture-scaled", redPicture, [](MaskPlacement& m) { m.set("maskScaleX", 2); },
       {{125, 120, kRed}, {155, 120, kRed}, {115, 120, kBlack}, {165, 120, kBlack}}},
      // Turned half a turn, the opaque half is on the right.
      {"picture-turned", redPicture, [](MaskPlacement& m) { m.set("maskRotation", 180); },
       {{170, 120, kRed}, {150, 120, kBlack}}},
      {"group", redGroup, [](MaskPlacement&) {}, {{145, 120, kRed}, {165, 120, kBlack}, {150, 95, kBlack}}},
      {"group-moved", redGroup, [](MaskPlacement& m) { m.set("maskY", -20); },
       {{145, 85, kRed}, {145, 125, kBlack}}},
      {"container", redContainer, [](MaskPlacement&) {}, {{145, 120, kRed}, {165, 120, kBlack}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage().removeChildren();
    MaskPlacement& m = c.build(stage());
    ASSERT_TRUE(m);
    c.place(m);
    expectProbes(c.probes, [this](int x, int y) { return pixel(x, y); });
    shot("mask-" + c.name);
  }
}

// Mask placement numbers are reachable by name on every masked kind, so tweens can move masks.
TEST_F(RenderEffects, MaskPlacementIsNamedNumbers) {
  auto img = picture(stage(), "red.png", 0, 0, 40, 40);
  auto shape = rect(stage(), 0, 0, 10, 10, {1, 1, 1, 1});
  auto group = stage().insert(MaskedGroup::create());
  auto box = stage().insert(Container::create(10, 10));
  for (DisplayObject* o : std::vector<DisplayObject*>{img.get(), shape.get(), group.get(), box.get()}) {
    for (const char* name : {"maskX", "maskY", "maskScaleX", "maskScaleY", "maskRotation"}) {
      SCOPED_TRACE(name);
      EXPECT_TRUE(o->setNumber(name, 0.75f));
      EXPECT_EQ(o->getNumber(name), 0.75f);
    }
  }
}

// --- fill effects ---

// A wipe along +x with no smoothness over a 160-wide rectangle (x 80..240): at progress 0
// nothing shows, at 0.5 the left half, at 1 everything. Driven by name, as a tween would.
TEST_F(RenderEffects, LinearWipeShowsTheSweptPart) {
  auto r = rect(stage(), 80, 80, 160, 80, {0, 0, 1, 1});
  r->setFillEffect(FillEffect::linearWipe(1, 0, 0, 0));
  auto img = picture(stage(), "red.png", 80, 170, 160, 40);
  img->setFillEffect(FillEffect::linearWipe(0, 1, 0, 0));  // top to bottom
  const struct {
    float progress;
    std::vector<Probe> probes;
  } cases[] = {
      {0, {{84, 120, kBlack}, {156, 120, kBlack}, {236, 120, kBlack}, {160, 172, kBlack}, {160, 208, kBlack}}},
      {0.5f, {{84, 120, kBlue}, {156, 120, kBlue}, {164, 120, kBlack}, {236, 120, kBlack}, {160, 172, kRed},
              {160, 188, kRed}, {160, 192, kBlack}}},
      {1, {{84, 120, kBlue}, {156, 120, kBlue}, {236, 120, kBlue}, {160, 172, kRed}, {160, 208, kRed}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progress);
    ASSERT_TRUE(r->setNumber("fill.effect.progress", c.progress));
    ASSERT_TRUE(img->setNumber("effect.progress", c.progress));
    EXPECT_EQ(r->getNumber("fill.effect.progress"), c.progress);
    expectProbes(c.probes, [this](int x, int y) { return pixel(x, y); });
    shot(std::string("wipe-").append(std::to_string(static_cast<int>(c.progress * 100))));
  }
}

// Smoothness ramps the wipe's edge: halfway through, alpha falls evenly across the ramp.
TEST_F(RenderEffects, ASmoothWipeHasASoftEdge) {
  auto r = rect(stage(), 0, 0, 320, 240, {1, 1, 1, 1});
  r->setFillEffect(FillEffect::linearWipe(1, 0, 0.5f, 0.5f));  // edge at t 0.75, ramp 0.5 wide
  redraw();
  EXPECT_TRUE(near(pixel(20, 120), kWhite, 3));
  EXPECT_NEAR(red(120, 120), 255 * (0.75 - 120.5 / 320) / 0.5, 4);
  EXPECT_NEAR(red(160, 120), 255 * (0.75 - 160.5 / 320) / 0.5, 4);
  EXPECT_NEAR(red(200, 120), 255 * (0.75 - 200.5 / 320) / 0.5, 4);
  EXPECT_TRUE(near(pixel(300, 120), kBlack, 2));
}

// A radial gradient from white inside radius 0.1 to black beyond 0.4 on a 200 × 200 rectangle
// (x 60..260, y 20..220): the centre is the inner colour, the rim the outer one, halfway
// between them a mix.
TEST_F(RenderEffects, RadialGradientGoesFromItsCentreToItsRim) {
  rt->clearColor = {0, 0, 1, 1};
  const struct {
    std::string name;
    Color inner, outer;
    float aspect;
    std::vector<Probe> probes;
  } cases[] = {
      {"white-to-black", {1, 1, 1, 1}, {0, 0, 0, 1}, 1,
       {{160, 120, kWhite}, {170, 120, kWhite}, {160, 210, kBlack}, {62, 22, kBlack}, {160, 70, {128, 128, 128, 255}}}},
      // A transparent rim shows what is below.
      {"red-to-clear", {1, 0, 0, 1}, {1, 0, 0, 0}, 1, {{160, 120, kRed}, {250, 120, kBlue}, {62, 22, kBlue}}},
      // Aspect 2 doubles x distances: 60 units right is beyond the outer radius.
      {"aspect", {1, 1, 1, 1}, {0, 0, 0, 1}, 2, {{160, 120, kWhite}, {220, 120, kBlack}, {160, 70, {128, 128, 128, 255}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage().removeChildren();
    auto r = rect(stage(), 60, 20, 200, 200, {1, 1, 1, 1});
    r->setFillEffect(FillEffect::radialGradient(c.inner, c.outer, 0.5f, 0.5f, 0.1f, 0.4f, c.aspect));
    expectProbes(c.probes, [this](int x, int y) { return pixel(x, y); }, 4);
    // 25 units right is as far as 25 · aspect down.
    const int down = static_cast<int>(25 * c.aspect);
    EXPECT_TRUE(near(pixel(185, 120), pixel(160, 120 + down), 4));
    shot("gradient-" + c.name);
  }
}

// Desaturate moves a picture's colours towards their luminance grey (0.299 R + 0.587 G + 0.114 B).
TEST_F(RenderEffects, DesaturateTurnsRedToGrey) {
  auto img = picture(stage(), "red.png", 100, 80, 80, 80);
  auto shape = rect(stage(), 200, 80, 80, 80, {0, 1, 0, 1});
  const struct {
    float intensity;
    Rgba picture, shape;
  } cases[] = {
      {1, {76, 76, 76, 255}, {150, 150, 150, 255}},
      {0.5f, {166, 38, 38, 255}, {75, 202, 75, 255}},
      {0, kRed, kGreen},
  };
  img->setFillEffect(FillEffect::desaturate());
  shape->setFillEffect(FillEffect::desaturate());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.intensity);
    ASSERT_TRUE(img->setNumber("fill.effect.intensity", c.intensity));
    ASSERT_TRUE(shape->setNumber("fill.effect.intensity", c.intensity));
    EXPECT_TRUE(near(pixel(140, 120), c.picture, 2));
    EXPECT_TRUE(near(pixel(240, 120), c.shape, 2));
  }
  shot("desaturate");
}

// A blurred white square on black (x 100..160, y 80..140): its edge is soft, rising through
// intermediate values across the edge, half-bright on the edge itself, spreading no further
// than the blur size. A vertical blur softens only the top and bottom edges.
TEST_F(RenderEffects, ABlurredEdgeIsSoft) {
  const struct {
    std::string name;
    std::function<void(DisplayObject&)> blur;
    bool soft;  // whether the left edge is soft
  } cases[] = {
      {"gaussian-picture",
       [](DisplayObject& o) { static_cast<Image&>(o).setFillEffect(FillEffect::gaussianBlur(8, 4, 8, 4)); }, true},
      {"vertical-picture", [](DisplayObject& o) { static_cast<Image&>(o).setFillEffect(FillEffect::verticalBlur(8, 4)); },
       false},
      {"gaussian-shape",
       [](DisplayObject& o) { static_cast<Shape&>(o).setFillEffect(FillEffect::gaussianBlur(8, 4, 8, 4)); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage().removeChildren();
    DisplayObjectPtr o;
    if (c.name.ends_with("shape")) o = rect(stage(), 100, 80, 60, 60, {1, 1, 1, 1});
    else o = picture(stage(), "white.png", 100, 80, 60, 60);
    c.blur(*o);
    redraw();
    // Across the top edge (y = 80), in the middle of the square's width.
    std::vector<int> top;
    for (int y = 70; y <= 90; y += 2) top.push_back(red(130, y));
    EXPECT_LE(top.front(), 3);
    EXPECT_GE(top.back(), 250);
    for (size_t i = 1; i < top.size(); ++i) EXPECT_GE(top[i] + 1, top[i - 1]) << "falls at " << i;
    EXPECT_NEAR(red(130, 80), 128, 25);
    int between = 0;
    for (int v : top) between += v > 20 && v < 235;
    EXPECT_GE(between, 4) << "edge too sharp";
    // Across the left edge (x = 100).
    if (c.soft) {
      EXPECT_NEAR(red(100, 110), 128, 25);
      EXPECT_LE(red(91, 110), 3);
      EXPECT_GE(red(109, 110), 250);
    } else {
      EXPECT_LE(red(98, 110), 3);
      EXPECT_GE(red(101, 110), 250);
    }
    shot("blur-" + c.name);
  }
}

// A blur that does not change is made once: later frames draw only the blurred copy; changing
// its size by name (as a tween does) makes it again.
TEST_F(RenderEffects, AStillBlurIsMadeOnceAndRemadeWhenItChanges) {
  auto img = picture(stage(), "white.png", 100, 80, 60, 60);
  img->setFillEffect(FillEffect::gaussianBlur(8, 4, 8, 4));
  redraw();
  EXPECT_EQ(rt->renderer()->drawCallsLastFrame(), 3);  // two passes and the picture
  img->setX(110);
  redraw();
  EXPECT_EQ(rt->renderer()->drawCallsLastFrame(), 1);
  EXPECT_NEAR(red(110, 110), 128, 25);
  ASSERT_TRUE(img->setNumber("fill.effect.vertical.blurSize", 2));
  EXPECT_EQ(img->getNumber("fill.effect.vertical.blurSize"), 2);
  EXPECT_EQ(img->getNumber("fill.effect.horizontal.blurSize"), 8);
  redraw();
  EXPECT_EQ(rt->renderer()->drawCallsLastFrame(), 3);
  EXPECT_GE(red(140, 79), 60);   // 1 unit above the edge: reached by a 2-unit blur
  EXPECT_LE(red(140, 76), 3);    // 4 units above: not any more
}

// Every effect's parameters are named numbers; unknown ones and other kinds' ones are refused.
TEST_F(RenderEffects, EffectParametersAreNamedNumbers) {
  const struct {
    FillEffect effect;
    std::vector<std::string> params;
    std::string foreign;  // a parameter of another kind
  } cases[] = {
      {FillEffect::gaussianBlur(1, 2, 3, 4),
       {"horizontal.blurSize", "horizontal.sigma", "vertical.blurSize", "vertical.sigma"}, "progress"},
      {FillEffect::verticalBlur(1, 2), {"blurSize", "sigma"}, "horizontal.sigma"},
      {FillEffect::desaturate(0.5f), {"intensity"}, "blurSize"},
      {FillEffect::linearWipe(1, 1, 0.5f, 0), {"direction.x", "direction.y", "smoothness", "progress"}, "intensity"},
      {FillEffect::radialGradient({1, 0, 0, 1}, {0, 0, 1, 1}, 0.5f, 0.5f, 0.2f, 0.6f, 1.5f),
       {"color1.r", "color1.g", "color1.b", "color1.a", "color2.r", "color2.g", "color2.b", "color2.a", "center.x",
        "center.y", "innerRadius", "outerRadius", "aspectRatio"},
       "progress"},
  };
  auto img = picture(stage(), "red.png", 0, 0, 40, 40);
  auto shape = rect(stage(), 0, 0, 10, 10, {1, 1, 1, 1});
  EXPECT_FALSE(img->setNumber("fill.effect.progress", 1));  // no effect yet
  for (const auto& c : cases) {
    img->setFillEffect(c.effect);
    shape->setFillEffect(c.effect);
    for (DisplayObject* o : std::vector<DisplayObject*>{img.get(), shape.get()}) {
      for (const std::string& p : c.params) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(o->setNumber("fill.effect." + p, 0.125f));
        EXPECT_EQ(o->getNumber("fill.effect." + p), 0.125f);
        EXPECT_EQ(o->getNumber("effect." + p), 0.125f);
      }
      EXPECT_FALSE(o->setNumber("fill.effect." + c.foreign, 1));
      EXPECT_FALSE(o->getNumber("fill.effect." + c.foreign).has_value());
      EXPECT_FALSE(o->setNumber("fill.effect.nonsense", 1));
    }
  }
  // Both axes of a Gaussian blur at once.
  img->setFillEffect(FillEffect::gaussianBlur(1, 2, 3, 4));
  EXPECT_TRUE(img->setNumber("fill.effect.blurSize", 6));
  EXPECT_EQ(img->getNumber("fill.effect.horizontal.blurSize"), 6);
  EXPECT_EQ(img->getNumber("fill.effect.vertical.blurSize"), 6);
}

// A tween drives an effect parameter frame by frame.
TEST_F(RenderEffects, ATweenDrivesAnEffectParameter) {
  auto r = rect(stage(), 0, 0, 320, 240, {1, 1, 1, 1});
  r->setFillEffect(FillEffect::linearWipe(1, 0, 0, 0));
  transition().to(r, {{"fill.effect.progress", 1}}, {.time = 1000});
  rt->advance(500);
  redraw();
  const float p = *r->getNumber("fill.effect.progress");
  EXPECT_NEAR(p, 0.5f, 0.03f);
  EXPECT_TRUE(near(pixel(static_cast<int>(320 * p) - 8, 120), kWhite, 2));
  EXPECT_TRUE(near(pixel(static_cast<int>(320 * p) + 8, 120), kBlack, 2));
  rt->advance(600);
  redraw();
  EXPECT_EQ(r->getNumber("fill.effect.progress"), 1);
  EXPECT_TRUE(near(pixel(316, 120), kWhite, 2));
}

// --- corner offsets ---

// Moving one corner of a picture (x 80..180, y 60..160) moves only that corner; the picture,
// red on its left half and blue on its right, fills the quadrilateral.
TEST_F(RenderEffects, ACornerOffsetMovesOneCorner) {
  const struct {
    int corner;
    float dx, dy;
    std::vector<Probe> probes;
  } cases[] = {
      // Bottom-right out to (220, 180): pixels beyond the old corner are covered, the others stay.
      {3, 40, 20, {{190, 165, kBlue}, {214, 176, kBlue}, {82, 62, kRed}, {178, 62, kBlue}, {82, 158, kRed},
                   {200, 100, kBlack}}},
      // Top-left in to (120, 100): the old corner is uncovered.
      {1, 40, 40, {{85, 65, kBlack}, {122, 103, kRed}, {82, 158, kRed}, {178, 62, kBlue}}},
      // Top-right named "path.x4"/"y4" up by 30.
      {4, 0, -30, {{178, 40, kBlue}, {178, 33, kBlue}, {82, 40, kBlack}, {82, 62, kRed}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.corner);
    stage().removeChildren();
    auto img = picture(stage(), "red-blue.png", 80, 60, 100, 100);
    if (c.corner == 4) {
      ASSERT_TRUE(img->setNumber("path.x4", c.dx));
      ASSERT_TRUE(img->setNumber("path.y4", c.dy));
      EXPECT_EQ(img->getNumber("y4"), c.dy);
    } else {
      img->setCornerOffset(c.corner, c.dx, c.dy);
      const char name[] = {'x', static_cast<char>('0' + c.corner), 0};
      EXPECT_EQ(img->getNumber(name), c.dx);
    }
    expectProbes(c.probes, [this](int x, int y) { return pixel(x, y); });
    shot(std::string("corner-").append(std::to_string(c.corner)));
  }
}

// A trapezoid made by pulling the top-right corner in: the line between the picture's halves
// stays straight (perspective-correct texturing), where two affine triangles would bend it at
// their shared diagonal.
TEST_F(RenderEffects, AQuadrilateralPictureShowsNoSeam) {
  auto img = picture(stage(), "red-blue.png", 0, 0, 200, 200);
  img->setCornerOffset(4, -80, 0);  // top edge 0..120, bottom edge 0..200
  redraw();
  // Where red turns blue on each row.
  auto boundary = [this](int y) {
    for (int x = 0; x < 200; ++x)
      if (pixel(x, y).b > pixel(x, y).r) return x;
    return -1;
  };
  const int top = boundary(10), bottom = boundary(190);
  ASSERT_GT(top, 0);
  ASSERT_GT(bottom, top);
  for (int y = 30; y <= 170; y += 20) {
    const double straight = top + (bottom - top) * (y - 10) / 180.0;
    EXPECT_NEAR(boundary(y), straight, 1.5) << "row " << y;
  }
  shot("corner-trapezoid");
}

// --- repeating fills and textured strokes ---

// A 20 × 20 tile, red on the left and green on the right, repeats over shapes: one period apart
// the colour is the same, half a period apart it is the other one. An offset of half a tile
// swaps the halves.
TEST_F(RenderEffects, ARepeatingFillTiles) {
  const struct {
    std::string name;
    std::function<std::shared_ptr<Shape>(Stage&)> make;
    float offsetX;
  } cases[] = {
      {"rect", [this](Stage& s) -> std::shared_ptr<Shape> { return rect(s, 40, 40, 240, 160, {1, 1, 1, 1}); }, 0},
      {"polygon",
       [](Stage& s) -> std::shared_ptr<Shape> {
         auto p = s.insert(Polygon::create({{40, 40}, {280, 40}, {280, 200}, {160, 120}, {40, 200}}));
         p->setAnchor(0, 0);
         p->setPosition(40, 40);
         return p;
       },
       0},
      {"rect-offset", [this](Stage& s) -> std::shared_ptr<Shape> { return rect(s, 40, 40, 240, 160, {1, 1, 1, 1}); }, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage().removeChildren();
    std::shared_ptr<Shape> shape = c.make(stage());
    ASSERT_TRUE(shape->setFillPicture("red-green.png"));
    ASSERT_TRUE(shape->setNumber("fill.offsetX", c.offsetX));
    EXPECT_EQ(shape->getNumber("fill.tileWidth"), 20);
    const Rgba first = c.offsetX == 0 ? kRed : kGreen, second = c.offsetX == 0 ? kGreen : kRed;
    // Tiles start at the box's top-left corner (40, 40).
    for (int k = 0; k < 5; ++k) {
      const int x = 45 + 20 * k;
      EXPECT_TRUE(near(pixel(x, 60), first, 2)) << "x " << x;
      EXPECT_TRUE(near(pixel(x + 10, 60), second, 2)) << "x " << x + 10;
      EXPECT_TRUE(near(pixel(x, 60 + 20 * k), first, 2)) << "row " << 60 + 20 * k;
    }
    shot("tiles-" + c.name);
  }
  // Tiles may be any size: 40 wide doubles the period.
  stage().removeChildren();
  auto r = rect(stage(), 40, 40, 240, 160, {1, 1, 1, 1});
  r->setFillPicture("red-green.png", 40, 40);
  EXPECT_TRUE(near(pixel(55, 60), kRed, 2));
  EXPECT_TRUE(near(pixel(65, 60), kGreen, 2));
  EXPECT_TRUE(near(pixel(95, 60), kRed, 2));
  EXPECT_TRUE(near(pixel(105, 60), kGreen, 2));
}

// Shapes filled with the same picture batch into one draw call, like flat ones.
TEST_F(RenderEffects, TiledShapesOfOnePictureShareADrawCall) {
  for (int i = 0; i < 10; ++i) {
    auto r = rect(stage(), static_cast<float>(10 + 30 * i), 10, 20, 20, {1, 1, 1, 1});
    r->setFillPicture("red-green.png");
  }
  redraw();
  EXPECT_EQ(rt->renderer()->drawCallsLastFrame(), 1);
}

// A stroke picture lies along a line: across the stroke it runs from its top row (the outer,
// left-hand side of the path) to its bottom row; along it, it repeats every tile length.
TEST_F(RenderEffects, ALineStrokedWithAPictureRepeatsAlongIt) {
  writePng(dir / "band.png", 20, 20, [](int x, int y) { return y < 10 ? (x < 10 ? kRed : kGreen) : kBlue; });
  auto line = stage().insert(Line::create(40, 120, 280, 120));
  line->setStrokeWidth(20);  // y 110..130
  ASSERT_TRUE(line->setStrokePicture("band.png"));
  const std::vector<Probe> probes = {{45, 113, kRed}, {55, 113, kGreen}, {65, 113, kRed}, {45, 127, kBlue},
                                     {145, 113, kRed}, {155, 113, kGreen}, {150, 100, kBlack}};
  expectProbes(probes, [this](int x, int y) { return pixel(x, y); });
  // A bend: the second leg goes down from (280, 120); travelling down, the left-hand side is
  // screen right (x > 280), where the picture's top rows show.
  line->append(280, 220);
  const Rgba left = pixel(287, 205), right = pixel(273, 205);
  EXPECT_LT(left.b, 30) << "top rows on the left-hand side";
  EXPECT_GT(left.r + left.g, 200);
  EXPECT_TRUE(near(right, kBlue, 2));
  shot("textured-line");
}

// --- canvases ---

// A canvas draws its children once: changing them afterwards shows nothing new until it is
// invalidated; with dropChildrenAfterDraw the children are gone but their pixels stay.
TEST_F(RenderEffects, ACanvasDrawsItsChildrenOnceOnRequest) {
  auto canvas = stage().insert(Canvas::create(100, 100));  // x 110..210, y 70..170
  canvas->setPosition(160, 120);
  auto r = canvas->insert(Rect::create(50, 100));  // canvas x −25..25
  r->setFillColor(1, 0, 0);
  EXPECT_TRUE(near(pixel(160, 120), kRed, 2));
  EXPECT_TRUE(near(pixel(120, 120), kBlack, 2));
  r->setFillColor(0, 1, 0);
  EXPECT_TRUE(near(pixel(160, 120), kRed, 2)) << "redrawn without being asked";
  canvas->invalidate();
  EXPECT_TRUE(near(pixel(160, 120), kGreen, 2));
  // Drawn at once, children dropped.
  r->setFillColor(0, 0, 1);
  canvas->setDropChildrenAfterDraw(true);
  EXPECT_TRUE(canvas->draw());
  EXPECT_EQ(canvas->group()->numChildren(), 0u);
  EXPECT_TRUE(r->isRemoved());
  EXPECT_TRUE(near(pixel(160, 120), kBlue, 2));
  canvas->invalidate();  // nothing to draw: transparent
  EXPECT_TRUE(near(pixel(160, 120), kBlack, 2));
}

// Shown as a picture: the canvas takes alpha, tint and blend mode like any Image, and its
// children are removed with it.
TEST_F(RenderEffects, ACanvasShowsLikeAPicture) {
  rt->clearColor = {0, 0, 1, 1};
  auto canvas = stage().insert(Canvas::create(100, 100));
  canvas->setPosition(160, 120);
  auto child = canvas->insert(Rect::create(100, 100));  // white
  canvas->setAlpha(0.5f);
  EXPECT_TRUE(near(pixel(160, 120), {128, 128, 255, 255}, 2));
  canvas->setAlpha(1);
  canvas->setFillColor(1, 0, 0);
  EXPECT_TRUE(near(pixel(160, 120), kRed, 2));
  canvas->setBlendMode(BlendMode::Add);
  EXPECT_TRUE(near(pixel(160, 120), {255, 0, 255, 255}, 2));
  // A blurred canvas drawn again shows its new pixels, not the blur of the old ones.
  canvas->setBlendMode(BlendMode::Normal);
  canvas->setFillColor(1, 1, 1);
  canvas->setFillEffect(FillEffect::gaussianBlur(4, 2, 4, 2));
  EXPECT_TRUE(near(pixel(160, 120), kWhite, 2));
  child->setFillColor(0, 1, 0);
  canvas->invalidate();
  EXPECT_TRUE(near(pixel(160, 120), kGreen, 2));
  canvas->removeSelf();
  EXPECT_TRUE(child->isRemoved());
}

// Saved as PNG (at full or half scale) and loaded back at another size, a canvas shows what it
// drew; so does any group. The content scale is 2, so a 40-unit canvas has 80 pixels.
TEST_F(RenderEffects, ACanvasSavedAsPngLoadsBack) {
  start(640, 480, dir);
  rt->content().setContentSize(320, 240);
  auto canvas = Canvas::create(40, 40);
  auto left = canvas->insert(Rect::create(20, 40));
  left->setPosition(-10, 0);
  left->setFillColor(1, 0, 0);
  auto right = canvas->insert(Rect::create(20, 40));
  right->setPosition(10, 0);
  right->setFillColor(0, 0, 1, 0.5f);
  const auto out = testsupport::freshDir("render-effects-saved");
  const struct {
    std::string name;
    float scale;
    int pixels;
  } cases[] = {{"full", 1, 80}, {"half", 0.5f, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = out / ("canvas-" + c.name + ".png");
    ASSERT_TRUE(saveCanvasPng(*canvas, file, c.scale));
    SDL_Surface* s = IMG_Load(file.c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, c.pixels);
    EXPECT_EQ(s->h, c.pixels);
    SDL_FreeSurface(s);
    stage().removeChildren();
    auto back = Image::createFromFile(file.string(), 160, 80);  // x 80..240, y 80..160 content
    ASSERT_NE(back, nullptr);
    back->setAnchor(0, 0);
    back->setPosition(80, 80);
    stage().insert(back);
    rt->clearColor = {1, 1, 1, 1};
    // Straight alpha in the file: the half-transparent blue shows half over white.
    EXPECT_TRUE(near(pixel(2 * 100, 2 * 120), kRed, 2));
    EXPECT_TRUE(near(pixel(2 * 220, 2 * 120), {128, 128, 255, 255}, 3));
    EXPECT_TRUE(near(pixel(2 * 250, 2 * 120), kWhite, 2));
    shot("saved-" + c.name);
  }
  // Any group: its bounds are saved.
  auto g = Group::create();
  auto a = g->insert(Rect::create(30, 10));
  a->setAnchor(0, 0);
  a->setPosition(5, 5);
  a->setFillColor(0, 1, 0);
  const auto file = out / "group.png";
  ASSERT_TRUE(saveDisplayPng(*g, file));
  SDL_Surface* s = IMG_Load(file.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 60);
  EXPECT_EQ(s->h, 20);
  SDL_FreeSurface(s);
  auto back = stage().insert(Image::createFromFile(file.string()));
  ASSERT_NE(back, nullptr);
  EXPECT_FLOAT_EQ(back->width(), 60);
  back->setAnchor(0, 0);
  back->setPosition(0, 0);
  EXPECT_TRUE(near(pixel(2 * 30, 2 * 10), kGreen, 2));
}

// --- containers ---

// A tween on "width" and "height" resizes a container's clip frame by frame.
TEST_F(RenderEffects, ATweenResizesAContainerFrameByFrame) {
  auto box = stage().insert(Container::create(0, 100));
  box->setAnchor(0, 0);
  box->setPosition(40, 60);
  rect(*box, 0, 0, 300, 300, {1, 0, 0, 1});
  transition().to(box, {{"width", 200}, {"height", 50}}, {.time = 1000});
  for (int step = 1; step <= 4; ++step) {
    rt->advance(250);
    redraw();
    const float w = box->width(), h = box->height();
    EXPECT_NEAR(w, 50 * step, 2);
    EXPECT_NEAR(h, 100 - 12.5f * step, 1);
    EXPECT_TRUE(near(pixel(40 + static_cast<int>(w) - 2, 62), kRed, 2)) << "step " << step;
    EXPECT_TRUE(near(pixel(40 + static_cast<int>(w) + 2, 62), kBlack, 2)) << "step " << step;
    EXPECT_TRUE(near(pixel(42, 60 + static_cast<int>(h) + 2), kBlack, 2)) << "step " << step;
  }
  EXPECT_FLOAT_EQ(box->width(), 200);
}

// --- everything together ---

TEST_F(RenderEffects, Gallery) {
  start(640, 360, dir);
  writePng(dir / "checker.png", 32, 32,
           [](int x, int y) { return ((x / 8 + y / 8) % 2) ? Rgba{250, 200, 60, 255} : Rgba{60, 140, 220, 255}; });
  writePng(dir / "stripe.png", 16, 16, [](int x, int y) {
    return y < 4 || y >= 12 ? Rgba{40, 40, 40, 255} : (x < 8 ? Rgba{255, 255, 255, 255} : Rgba{230, 60, 60, 255});
  });
  writePng(dir / "disc.png", 64, 64, [](int x, int y) {
    const double d = std::hypot(x - 31.5, y - 31.5);
    return Rgba{255, 255, 255, d < 30 ? 255 : 0};
  });
  rt->clearColor = {0.15f, 0.15f, 0.18f, 1};
  Stage& s = stage();
  // Row 1: blend modes over a checker strip.
  auto strip = rect(s, 10, 10, 300, 70, {1, 1, 1, 1});
  strip->setFillPicture("checker.png");
  const BlendMode modes[] = {BlendMode::Normal, BlendMode::Add, BlendMode::Multiply, BlendMode::Screen};
  for (int i = 0; i < 4; ++i) picture(s, "red-blue.png", 20.0f + 72 * i, 20, 60, 50)->setBlendMode(modes[i]);
  // Source-in canvas: checker inside a disc.
  auto canvas = s.insert(Canvas::create(70, 70));
  canvas->setPosition(360, 45);
  canvas->insert(Image::create("disc.png", 70, 70));
  canvas->insert(Image::create("checker.png", 70, 70))->setBlendMode(BlendMode::SourceIn);
  // Masked picture and masked group.
  auto masked = picture(s, "checker.png", 410, 10, 70, 70);
  masked->setMask(Mask::create("disc.png"));
  masked->maskPlacement().set("maskScaleX", 1.1f);
  auto group = s.insert(MaskedGroup::create());
  group->setPosition(540, 45);
  rect(*group, -35, -35, 35, 70, {1, 0.5f, 0, 1});
  rect(*group, 0, -35, 35, 70, {0.2f, 0.8f, 0.3f, 1});
  group->setMask(Mask::create("mask-left.png"));
  group->maskPlacement().set("maskScaleX", 1.75f);
  group->maskPlacement().set("maskScaleY", 1.75f);
  group->maskPlacement().set("maskRotation", 45);
  // Row 2: fill effects.
  auto wipe = rect(s, 10, 100, 110, 80, {0.3f, 0.6f, 1, 1});
  wipe->setFillEffect(FillEffect::linearWipe(1, 1, 0.3f, 0.6f));
  auto grad = rect(s, 130, 100, 110, 80, {1, 1, 1, 1});
  grad->setFillEffect(FillEffect::radialGradient({1, 0.9f, 0.4f, 1}, {0.5f, 0.1f, 0.4f, 1}, 0.5f, 0.5f, 0.1f, 0.5f, 1.4f));
  auto grey = picture(s, "checker.png", 250, 100, 80, 80);
  grey->setFillEffect(FillEffect::desaturate(1));
  auto blurred = picture(s, "checker.png", 350, 110, 60, 60);
  blurred->setFillEffect(FillEffect::gaussianBlur(6, 3, 6, 3));
  auto vblur = picture(s, "checker.png", 440, 110, 60, 60);
  vblur->setFillEffect(FillEffect::verticalBlur(10, 5));
  auto blurShape = s.insert(Circle::create(30));
  blurShape->setPosition(565, 140);
  blurShape->setFillColor(1, 0.8f, 0.2f);
  blurShape->setFillEffect(FillEffect::gaussianBlur(5, 3, 5, 3));
  // Row 3: corner offsets, tiled polygon ground with a textured stroke, clipped container.
  auto quad = picture(s, "checker.png", 30, 220, 100, 100);
  quad->setCornerOffset(4, -30, 20);
  quad->setCornerOffset(3, 20, 0);
  std::vector<Point> hill;
  for (int i = 0; i <= 40; ++i) hill.push_back({160.0f + 7.5f * i, 260 - 30 * std::sin(i * 0.3f)});
  std::vector<Point> ground = hill;
  ground.push_back({460, 350});
  ground.push_back({160, 350});
  auto poly = s.insert(Polygon::create(ground));
  poly->setAnchor(0, 0);
  poly->setPosition(160, 230);
  poly->setFillPicture("checker.png", 24, 24);
  // The polygon's box starts at its highest point (y 230); the line follows the same profile.
  auto edge = s.insert(Line::create(hill[0].x, hill[0].y, hill[1].x, hill[1].y));
  for (size_t i = 2; i < hill.size(); ++i) edge->append(hill[i].x, hill[i].y);
  edge->setStrokeWidth(12);
  edge->setStrokePicture("stripe.png");
  auto box = s.insert(Container::create(120, 100));
  box->setAnchor(0, 0);
  box->setPosition(500, 230);
  auto inside = box->insert(Circle::create(70));
  inside->setPosition(60, 50);
  inside->setFillPicture("checker.png", 16, 16);
  shot("gallery");
  // A few landmarks: the source-in canvas's centre is checker, its corner empty; the masked
  // group's hidden half shows the background.
  const Rgba bg{38, 38, 46, 255};
  EXPECT_FALSE(near(pixel(360, 45), bg, 10));
  EXPECT_TRUE(near(pixel(327, 12), bg, 3));
  EXPECT_TRUE(near(pixel(570, 45), bg, 3));
}
