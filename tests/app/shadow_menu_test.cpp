// The shadow menu: the third home card opens it, one page per slide with the slide in its
// clipped frame, the tap that opens a slide and the swipe that does not, the page jump, the
// house-ad page once due, the home button and back key.
#include "Scenes/Shadow/main-menu.h"

#include <gtest/gtest.h>

#include "Classes/Shadow/Slide.h"
#include "Scenes/landing.h"
#include "app/fixtures/shadow_fixture.h"
#include "engine/display/mask.h"

namespace {

using Menu = Scenes::Shadow::main_menu::MainMenuScene;
using Scenes::Shadow::main_menu::kName;
using shadowtest::ShadowTest;

class ShadowMenu : public ShadowTest {
 protected:
  // The assertion leaves only this helper when it fails; the calling test carries on.
  void openMenu(engine::Record params = engine::Record::object()) {
    G().Director->animateBottomTo(kName, std::move(params));
    settle();
    ASSERT_EQ(scene(), kName);
  }
  // Fetched anew at each call, because the tests leave the menu and open it again.
  Menu& menu() { return current<Menu>(); }
};

TEST_F(ShadowMenu, HomeCardOpensThePagesAndATapOpensTheSlide) {
  start();
  settle();
  ASSERT_EQ(scene(), "Scenes.landing");
  tap(current<Scenes::landing::LandingScene>().cards()[2]);
  settle();
  ASSERT_EQ(scene(), kName);
  ASSERT_EQ(menu().pages().size(), 3u) << "one page per slide, no ad page yet";
  EXPECT_FALSE(menu().adPage());
  EXPECT_EQ(menu().slider()->currentPage(), 1);
  const auto& page = menu().pages()[0];  // the carousel shrinks the neighbours that peek in
  EXPECT_FLOAT_EQ(page->xScale(), 1.45f);
  // The nesting is page, then masked group, then slide, each the first child of the one before; a
  // changed order makes the cast give null.
  auto clipped = std::dynamic_pointer_cast<engine::MaskedGroup>(page->child(0));
  ASSERT_TRUE(clipped);
  EXPECT_FLOAT_EQ(clipped->maskPlacement().scaleX, 0.57f);
  EXPECT_FLOAT_EQ(clipped->maskPlacement().x, 297 / 2.f);
  auto slide = std::dynamic_pointer_cast<Classes::Shadow::Slide>(clipped->child(0));
  ASSERT_TRUE(slide) << "the slide lies behind the frame";
  // Width and height are fitted separately: 282.0937 / 1104 is about 0.2555 and 211.5702 / 768
  // about 0.2755, so the slide is drawn slightly taller than its own proportions.
  EXPECT_NEAR(slide->xScale() * 1104, 282.0937, 0.001);
  EXPECT_NEAR(slide->yScale() * 768, 211.5702, 0.001);
  EXPECT_FLOAT_EQ(slide->x(), 6);
  EXPECT_FLOAT_EQ(slide->y(), 5);
  EXPECT_FLOAT_EQ(slide->silhouette("bicycle")->alpha(), 0.6f) << "built with its shadows";
  shot("shadow-menu");

  // A swipe of 20 units opens nothing, one of 19 does.
  const auto c = centre(menu().pages()[0]);
  input().drag(c.x, c.y, c.x + 20, c.y, 100);
  rt->advance(600);
  EXPECT_EQ(scene(), kName);
  // The 40 downwards is more than the limit, yet the slide opens: only the distance across decides
  // between tap and swipe.
  input().drag(c.x, c.y, c.x - 19, c.y + 40, 100);
  rt->step();
  settle();
  ASSERT_EQ(scene(), Scenes::Shadow::shadow::kName);
  EXPECT_EQ(current<Scenes::Shadow::shadow::ShadowScene>().slideIndex(), 1);
  EXPECT_EQ(analytics().back(), "scene_enter Shadow Slide Selected 1");
  EXPECT_GE(played("button"), 1);
}

TEST_F(ShadowMenu, OpensOnTheGivenPageAndIgnoresOneOutsideTheSlides) {
  start();
  // With three slides, 7 is past the end and "x" is no number; both fall back to page 1.
  for (const auto& [param, page] : {std::pair{engine::Record(3), 3}, std::pair{engine::Record(2), 2},
                                    std::pair{engine::Record(7), 1}, std::pair{engine::Record("x"), 1}}) {
    SCOPED_TRACE(param.dump());
    openMenu({{"slide_index", param}});
    EXPECT_EQ(menu().slider()->currentPage(), page);
    // Leaving for home makes the next pass open the menu afresh with its own parameter.
    G().Director->jumpToScene("Scenes.landing");
    settle();
  }
}

TEST_F(ShadowMenu, HouseAdPageLastOnceTwoDaysHavePassed) {
  start();
  // 172800 seconds is 2 × 24 × 3600. The page needs more than that, so one second further, 172801,
  // brings it in.
  G().day_of_install = clock - 172800;
  openMenu();
  EXPECT_FALSE(menu().adPage()) << "exactly two days is not yet enough";
  G().Director->jumpToScene("Scenes.landing");
  settle();
  G().day_of_install = clock - 172801;
  openMenu({{"slide_index", 3}});
  ASSERT_EQ(menu().pages().size(), 4u);
  EXPECT_EQ(menu().pages().back(), menu().adPage());
  // Pages count from 1, so the ad page after three slides is 4.
  menu().slider()->jumpToSlide(4, 0);
  rt->step();
  shot("shadow-menu-ad-page");
}

TEST_F(ShadowMenu, HomeButtonAndBackKeyGoHome) {
  start();
  openMenu();
  tap(menu().homeButton());
  settle();
  EXPECT_EQ(scene(), "Scenes.landing");
  // Opened again so that the back key is tried from the menu and not from home, where the button
  // has just led.
  openMenu();
  backKey();
  settle();
  EXPECT_EQ(scene(), "Scenes.landing");
}

}  // namespace
