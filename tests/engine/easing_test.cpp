/*
 * Compares the easing curves with sampled values and checks how they are looked up. A lookup by
 * name yields a function from progress t to eased value, and a failed lookup is seen from three
 * sides: find gives nothing, byName falls back to linear, and an Easing built from the name
 * behaves as linear. The tests share just a constant table, so they can run in any order.
 */
#include "engine/tween/easing.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using engine::easing::byName;

// One curve and its five samples; outInQuad at 0.25, say, is half of outQuad at 0.5, so 0.75 / 2 =
// 0.375.
struct Checkpoints {
  const char* name;
  std::array<double, 5> at;  // value at t = 0, 0.25, 0.5, 0.75, 1
};

// Worked out separately from Penner's original (time, begin, change, duration) equations.
const Checkpoints kCurves[] = {
    {"linear", {0, 0.25, 0.5, 0.75, 1}},
    {"inQuad", {0, 0.0625, 0.25, 0.5625, 1}},
    {"outQuad", {0, 0.4375, 0.75, 0.9375, 1}},
    {"inOutQuad", {0, 0.125, 0.5, 0.875, 1}},
    {"outInQuad", {0, 0.375, 0.5, 0.625, 1}},
    {"inCubic", {0, 0.015625, 0.125, 0.421875, 1}},
    {"outCubic", {0, 0.578125, 0.875, 0.984375, 1}},
    {"inOutQuart", {0, 0.03125, 0.5, 0.96875, 1}},
    {"outQuint", {0, 0.762695312, 0.96875, 0.999023438, 1}},
    {"inSine", {0, 0.0761204675, 0.292893219, 0.617316568, 1}},
    {"inOutSine", {0, 0.146446609, 0.5, 0.853553391, 1}},
    {"outExpo", {0, 0.823223305, 0.96875, 0.994475728, 1}},
    {"inOutExpo", {0, 0.015625, 0.5, 0.984375, 1}},
    {"inCirc", {0, 0.0317541634, 0.133974596, 0.338562172, 1}},
    {"inOutCirc", {0, 0.0669872981, 0.5, 0.933012702, 1}},
    {"inBack", {0, -0.0641365625, -0.0876975, 0.182590312, 1}},
    {"outBack", {0, 0.817409688, 1.0876975, 1.06413656, 1}},
    {"inOutBack", {0, -0.0996818437, 0.5, 1.09968184, 1}},
    {"inElastic", {0, -0.00552427173, -0.015625, 0.0883883476, 1}},
    {"outElastic", {0, 0.911611652, 1.015625, 1.00552427, 1}},
    {"inOutElastic", {0, 0.0119694444, 0.5, 0.988030556, 1}},
    {"inBounce", {0, 0.02734375, 0.234375, 0.52734375, 1}},
    {"outBounce", {0, 0.47265625, 0.765625, 0.97265625, 1}},
    {"inOutBounce", {0, 0.1171875, 0.5, 0.8828125, 1}},
};

TEST(Easing, CurvesMatchCheckpoints) {
  for (const auto& c : kCurves) {
    auto fn = engine::easing::find(c.name);
    ASSERT_TRUE(fn) << c.name;
    // The table keeps about nine significant digits, so 1e-7 absorbs its rounding yet still tells
    // the curves apart.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR((*fn)(i * 0.25), c.at[i], 1e-7) << c.name << " at t=" << i * 0.25;
  }
}

TEST(Easing, EveryFamilyHasFourNamesThatStartAtZeroAndEndAtOne) {
  const char* families[] = {"Quad", "Cubic", "Quart", "Quint", "Sine", "Expo", "Circ", "Back", "Elastic", "Bounce"};
  for (const char* family : families)
    for (const char* prefix : {"in", "out", "inOut", "outIn"}) {
      const std::string name = std::string(prefix) + family;
      auto fn = engine::easing::find(name);
      ASSERT_TRUE(fn) << name;
      // The ends must be met exactly: a bare 1 - 2^(-10t) would finish outExpo at 0.99902 and miss
      // this bound.
      EXPECT_NEAR((*fn)(0), 0, 1e-9) << name;
      EXPECT_NEAR((*fn)(1), 1, 1e-9) << name;
      // Linear passes both end checks as well, so this catches a name wired to it by mistake.
      EXPECT_NE(*fn, &engine::easing::linear) << name;
    }
  EXPECT_EQ(engine::easing::names().size(), 1u + 10 * 4);
}

TEST(Easing, UnknownNamesGiveLinear) {
  // Names are matched with their exact case, and linear has no in/out variants.
  for (const char* name : {"", "bogus", "inoutquad", "InOutQuad", "quad", "outInLinear"}) {
    EXPECT_FALSE(engine::easing::find(name)) << name;
    EXPECT_EQ(byName(name), &engine::easing::linear) << name;
    EXPECT_DOUBLE_EQ(engine::Easing(name)(0.3), 0.3) << name;
  }
}

TEST(Easing, ParameterTakesNamesAndFunctions) {
  EXPECT_DOUBLE_EQ(engine::Easing()(0.4), 0.4);
  EXPECT_DOUBLE_EQ(engine::Easing("inQuad")(0.5), 0.25);
  EXPECT_DOUBLE_EQ(engine::Easing(std::string("outQuad"))(0.5), 0.75);
  EXPECT_DOUBLE_EQ(engine::Easing([](double t) { return t * t * t; })(0.5), 0.125);
  EXPECT_DOUBLE_EQ(engine::Easing(byName("inCubic"))(0.5), 0.125);
}

}  // namespace
