// The shadow slide on its own: what it builds, its fit to wide, very wide and square screens,
// and the silhouette's fade, wait, pulse and settling.
#include "Classes/Shadow/Slide.h"

#include <gtest/gtest.h>

#include "app/fixtures/shadow_fixture.h"
#include "engine/tween/tween.h"

namespace {

using Classes::Shadow::Slide;
using shadowtest::ShadowTest;

TEST_F(ShadowTest, SlideHoldsTheBackdropUnderOneSilhouettePerVehicle) {
  start();
  for (bool shadows : {true, false}) {
    SCOPED_TRACE(shadows);
    auto slide = Slide::construct("slide1", shadows);
    ASSERT_TRUE(slide);
    auto items = slide->getItems();
    // Sorted because the test does not depend on the order in which the items are returned.
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<std::string>{"bicycle", "skateboard", "stroller", "tricycle"}));
    ASSERT_TRUE(slide->backdrop());
    EXPECT_EQ(slide->child(0), slide->backdrop()) << "the backdrop lies behind every silhouette";
    const auto s = slide->silhouette("tricycle");
    EXPECT_FLOAT_EQ(s->x(), 371);
    EXPECT_FLOAT_EQ(s->y(), 138);
    EXPECT_FLOAT_EQ(s->width(), 214);
    EXPECT_FLOAT_EQ(s->height(), 227);
    EXPECT_EQ(s->blendMode(), engine::BlendMode::Multiply);
    // The flag changes only how visible a silhouette starts out. With false it is there at alpha
    // 0, ready for showTarget to fade it in.
    EXPECT_FLOAT_EQ(s->alpha(), shadows ? 0.6f : 0);
    // The texts became numbers in the configuration itself.
    EXPECT_TRUE(slide->getConfig().at("tricycle").at("w").is_number());
  }
  rt->advance(8000);
  EXPECT_FLOAT_EQ(Slide::construct("slide1", true)->silhouette("bicycle")->xScale(), 1) << "no pulse of its own";
  EXPECT_FALSE(Slide::construct("slide9", true)) << "no such slide";
}

TEST_F(ShadowTest, FixSizeOnSquareWideAndVeryWideScreens) {
  const struct {
    int w, h;
    const char* aspect;
  } screens[] = {{512, 384, "sq"}, {640, 360, "wi"}, {760, 360, "wi"}};
  for (const auto& sc : screens) {
    SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
    start(sc.w, sc.h);
    ASSERT_EQ(G().aspect, sc.aspect);
    const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
    auto slide = Slide::construct("slide1", true);
    const float s = slide->fixSize();
    EXPECT_FLOAT_EQ(slide->xScale(), s);
    EXPECT_FLOAT_EQ(slide->yScale(), s);
    if (G().aspect == "sq") {
      // The height decides here: a visible height of 384 gives a scale of 0.5.
      EXPECT_FLOAT_EQ(s, H / 768);
      EXPECT_FLOAT_EQ(slide->x(), -30);
      EXPECT_FLOAT_EQ(slide->y(), 0);
    } else if (G().aspectRatio < 1.9) {
      // The width decides here: 640 x 360 gives a scale of about 0.58 and a y of about -35, so the
      // top of the slide is cut off.
      EXPECT_FLOAT_EQ(s, W / 1104);
      EXPECT_FLOAT_EQ(slide->x(), 0);
      EXPECT_FLOAT_EQ(slide->y(), H - 768 * s + 50);
      EXPECT_FLOAT_EQ(slide->backdrop()->xScale(), 1);
    } else {
      // The slide takes 85 % of the width and is centred: at 760 wide it covers 646 and starts at
      // x 57.
      EXPECT_FLOAT_EQ(s, 0.85f * W / 1104);
      EXPECT_FLOAT_EQ(slide->x(), (W - 1104 * s) / 2);
      EXPECT_FLOAT_EQ(slide->y(), H - 768 * s + 50);
      EXPECT_FLOAT_EQ(slide->backdrop()->xScale(), 1.2f);
      EXPECT_FLOAT_EQ(slide->backdrop()->x(), -1.2f * slide->x());
      // A tenth of the 768 height, which is half of what the enlargement by 1.2 adds, so the extra
      // height is shared between top and bottom.
      EXPECT_FLOAT_EQ(slide->backdrop()->y(), -76.8f);
      EXPECT_FLOAT_EQ(slide->silhouette("bicycle")->xScale(), 1) << "the silhouettes are not enlarged";
    }
  }
}

TEST_F(ShadowTest, ShowTargetFadesWaitsThenPulsesAboutTheCentreAndAddTargetSettlesIt) {
  start();
  // Built without shadows, so the silhouette starts at alpha 0 and the fade can be seen.
  auto slide = stage().insert(Slide::construct("slide1", false));
  const auto s = slide->silhouette("stroller");
  slide->showTarget("stroller");
  EXPECT_EQ(slide->child(slide->numChildren() - 1), s) << "brought to the front";
  rt->advance(760);
  EXPECT_NEAR(s->alpha(), 0.6f, 0.001);
  // 5660 ms after showTarget. The anchor is still at the corner because it moves only when the
  // pulsing begins.
  rt->advance(4900);
  EXPECT_FLOAT_EQ(s->xScale(), 1) << "still waiting";
  EXPECT_FLOAT_EQ(s->anchorX(), 0);
  rt->advance(1000);  // about the top of the first pulse
  EXPECT_GT(s->xScale(), 1.1f);
  EXPECT_GT(s->alpha(), 0.65f);
  EXPECT_FLOAT_EQ(s->anchorX(), 0.5f);
  // With the anchor in the middle, x must grow by half the width, 765 + 112.5 = 877.5, or the
  // silhouette would jump up and to the left.
  EXPECT_FLOAT_EQ(s->x(), 765 + 225 / 2.f) << "moved by half its size, same place on screen";
  EXPECT_FLOAT_EQ(s->y(), 226 + 205 / 2.f);
  EXPECT_GT(s->fillColor().r, 0.3f) << "tinted";
  // If every pulse moved the anchor again, x would grow by another 112.5 each time.
  rt->advance(4000);  // two more pulses
  EXPECT_FLOAT_EQ(s->x(), 765 + 225 / 2.f) << "the anchor moved once";
  // Called in the middle of the pulsing, it has to stop that and also put back the scale, alpha
  // and colour the pulse had changed.
  slide->addTarget("stroller");
  EXPECT_FLOAT_EQ(s->xScale(), 1);
  EXPECT_FLOAT_EQ(s->alpha(), 0.6f);
  EXPECT_FLOAT_EQ(s->fillColor().r, 0);
  rt->advance(3000);
  EXPECT_FLOAT_EQ(s->xScale(), 1) << "no pulse after settling";

  // Settled during the wait, it never pulses.
  const auto t = slide->silhouette("tricycle");
  slide->showTarget("tricycle");
  // Past the fade but well inside the wait, so what has to be called off is a pulse that has not
  // begun.
  rt->advance(2000);
  slide->addTarget("tricycle");
  // Ten seconds after showTarget, long past the moment the pulse would have started. The anchor
  // still at 0 shows that it never did.
  rt->advance(8000);
  EXPECT_FLOAT_EQ(t->xScale(), 1);
  EXPECT_FLOAT_EQ(t->anchorX(), 0);
  slide->removeSelf();
}

}  // namespace
