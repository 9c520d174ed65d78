// Colour arithmetic of the renderer: alpha over a background (premultiplied), and each blend
// mode's result over a known backdrop.
#include <string>

#include "engine/display/group.h"
#include "engine/display/shapes.h"
#include "support/headless.h"

using namespace engine;
using testsupport::near;
using testsupport::Rgba;

namespace {
class RenderBlend : public testsupport::HeadlessTest {};

RectPtr rect(Group& g, float x, float y, float w, float h, Color c) {
  auto r = g.insert(Rect::create(w, h));
  r->setAnchor(0, 0);
  r->setPosition(x, y);
  r->setFillColor(c.r, c.g, c.b, c.a);
  return r;
}
}  // namespace

// Half-transparent white over black is mid grey however the half comes about: the fill's own
// alpha, the object's alpha, or a parent group's alpha. Straight (not premultiplied) colours
// would show full white here.
TEST_F(RenderBlend, HalfTransparentWhiteOverBlackIsMidGrey) {
  const struct {
    std::string name;
    float fillAlpha, objectAlpha, groupAlpha;
    Rgba want;
  } cases[] = {
      {"fill-alpha", 0.5f, 1, 1, {128, 128, 128, 255}},
      {"object-alpha", 1, 0.5f, 1, {128, 128, 128, 255}},
      {"group-alpha", 1, 1, 0.5f, {128, 128, 128, 255}},
      {"all-three", 0.5f, 0.5f, 0.5f, {32, 32, 32, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage().removeChildren();
    auto g = stage().insert(Group::create());
    g->setAlpha(c.groupAlpha);
    rect(*g, 100, 80, 120, 80, {1, 1, 1, c.fillAlpha})->setAlpha(c.objectAlpha);
    EXPECT_TRUE(near(pixel(160, 120), c.want, 2));
    EXPECT_TRUE(near(pixel(20, 20), {0, 0, 0, 255}, 0));
    shot("alpha-" + c.name);
  }
}

// A bottom rectangle (x 40..200) under a top one (x 120..280) drawn with a blend mode; probed
// where they overlap and where only the top one lies.
TEST_F(RenderBlend, BlendModesCombineWithWhatIsBelow) {
  const struct {
    std::string name;
    Color clear, bottom, top;
    BlendMode mode;
    Rgba overlap, topOnly;
  } cases[] = {
      {"normal", {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, BlendMode::Normal, {0, 255, 0, 255}, {0, 255, 0, 255}},
      {"normal-half", {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 0.5f}, BlendMode::Normal, {128, 0, 128, 255},
       {0, 0, 128, 255}},
      {"add", {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, BlendMode::Add, {255, 255, 0, 255}, {0, 255, 0, 255}},
      {"add-half", {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 0.5f}, BlendMode::Add, {255, 128, 0, 255}, {0, 128, 0, 255}},
      {"multiply", {1, 1, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, BlendMode::Multiply, {0, 255, 0, 255},
       {0, 255, 255, 255}},
      {"screen", {0, 0, 0, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, BlendMode::Screen, {191, 191, 191, 255},
       {128, 128, 128, 255}},
      // Source-in keeps the top colour only where something was drawn before.
      {"source-in", {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 1, 1}, BlendMode::SourceIn, {0, 0, 255, 255}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage().removeChildren();
    rt->clearColor = c.clear;
    rect(stage(), 40, 80, 160, 80, c.bottom);
    rect(stage(), 120, 80, 160, 80, c.top)->setBlendMode(c.mode);
    EXPECT_TRUE(near(pixel(160, 120), c.overlap, 2)) << "overlap";
    EXPECT_TRUE(near(pixel(240, 120), c.topOnly, 2)) << "top only";
    shot("blend-" + c.name);
  }
}

// A group's blend mode is the default of everything inside it.
TEST_F(RenderBlend, AGroupsBlendModeAppliesToItsChildren) {
  rect(stage(), 40, 80, 160, 80, {1, 0, 0, 1});
  auto g = stage().insert(Group::create());
  g->setBlendMode(BlendMode::Add);
  rect(*g, 120, 80, 160, 80, {0, 0, 1, 1});
  EXPECT_TRUE(near(pixel(160, 120), {255, 0, 255, 255}, 2));
  shot("group-add");
}
