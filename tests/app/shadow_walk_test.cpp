// A child plays the shadow game on the real resources: the third home card opens the menu, a
// tap on the first page opens slide 1, and every slide is played to its end by dragging each
// vehicle onto its silhouette; each next button leads to the following slide, the last one's
// back to slide 1, and the back key to the menu on that slide's page.
#include <gtest/gtest.h>

#include "Classes/Shadow/Slide.h"
#include "Scenes/landing.h"
#include "app/fixtures/shadow_fixture.h"

namespace {

using Menu = Scenes::Shadow::main_menu::MainMenuScene;
using Scenes::Shadow::shadow::kMenu;
using Scenes::Shadow::shadow::kName;
using shadowtest::ShadowWalk;

TEST_F(ShadowWalk, AChildPlaysEverySlideFromTheHomeScreen) {
  start();
  settle();
  tap(current<Scenes::landing::LandingScene>().cards()[2]);
  settle();
  ASSERT_EQ(scene(), kMenu);
  const int count = Classes::Shadow::slideCount();
  ASSERT_EQ(count, 12);
  ASSERT_EQ(current<Menu>().pages().size(), 12u);
  tap(current<Menu>().pages()[0]);
  settle();
  ASSERT_EQ(scene(), kName);
  for (int i = 1; i <= count; ++i) {
    SCOPED_TRACE("slide " + std::to_string(i));
    ASSERT_EQ(play().slideIndex(), i);
    const auto placed = playToEnd();
    EXPECT_EQ(placed.size(), play().slide()->getItems().size());
    rt->advance(2500 + 6900 + 1100);
    ASSERT_TRUE(play().nextButton());
    tap(play().nextButton());
    const int next = i == count ? 1 : i + 1;
    ASSERT_TRUE(runUntil([&] { return scene() == kName && play().slideIndex() == next; }, 300));
    settle();
  }
  backKey();
  settle();
  ASSERT_EQ(scene(), kMenu);
  EXPECT_EQ(current<Menu>().slider()->currentPage(), 1);
}

// The menu and every slide at 1280 x 720 on the shipped scenery, each slide with its first
// vehicle waiting on the panel and its first silhouette shown: one look at each scene as a child
// sees it.
TEST_F(ShadowWalk, TheMenuAndEverySlideOnTheRealScenery) {
  start(1280, 720);
  settle();
  tap(current<Scenes::landing::LandingScene>().cards()[2]);
  settle();
  ASSERT_EQ(scene(), kMenu);
  shot("shadow-real-menu");
  const int count = Classes::Shadow::slideCount();
  for (int i = 1; i <= count; ++i) {
    SCOPED_TRACE("slide " + std::to_string(i));
    open({{"slide_index", i}});
    ASSERT_EQ(play().slideIndex(), i);
    waitForVehicle();
    ASSERT_TRUE(play().vehicle().picture);
    shot("shadow-real-slide" + std::to_string(i));
    backKey();  // a slide opens afresh from the menu
    settle();
    ASSERT_EQ(scene(), kMenu);
  }
}

}  // namespace
