// The more-apps scene: the theme's banners one a page, the visit counter and the once-a-run
// shuffle from the fourth visit, swiping and tapping banners (the store page through a fake
// opener), the back button and the back key returning where the scene was opened from, and
// screenshots at two window sizes.
#include "Scenes/scene-more-apps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/grownups_fixture.h"
#include "common/comp_backbutton.h"

using Scenes::scene_more_apps::MoreAppsScene;

namespace {

std::vector<std::string> configuredOrder() {
  std::vector<std::string> out;
  for (int i = 1; i <= grownups::kBanners; ++i) out.push_back(grownups::bannerApk(i));
  return out;
}

// A menu that opens the more-apps scene, standing in for the game menus' more-apps button.
class MenuScene : public engine::Scene {
  void show(engine::ScenePhase phase, const engine::Record&) override {
    if (phase == engine::ScenePhase::Did) G().backbutton->reset();
  }
};

class MoreApps : public grownups::GrownUpsTest {
 protected:
  std::shared_ptr<MoreAppsScene> visit() {
    open(Scenes::scene_more_apps::kName);
    return current<MoreAppsScene>();
  }
  // The banners' package ids in page order.
  static std::vector<std::string> order(const std::shared_ptr<MoreAppsScene>& s) {
    std::vector<std::string> out;
    for (const auto& b : s->banners()) out.push_back(b->data()["apk"].get<std::string>());
    return out;
  }
  void leave() {
    Scenes::scene_more_apps::goBack();
    rt->advance(600);
  }
  int visits() { return pref("more_apps_count").value_or(0).get<int>(); }
};

TEST_F(MoreApps, ListsTheBannersOneAPage) {
  writeTree();
  boot();
  auto s = visit();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(recorder->items, std::vector<std::string>{"More Apps Show"});
  const auto view = s->slideView();
  ASSERT_EQ(view->slideCount(), grownups::kBanners);
  EXPECT_EQ(order(s), configuredOrder());
  EXPECT_NEAR(view->areaHeight(), H() - 70, 0.01);
  // Each banner centred on its page at 614.4 × 300.
  const auto b = s->banners()[0]->contentBounds();
  EXPECT_NEAR(b.width(), 614.4, 0.01);
  EXPECT_NEAR(b.height(), 300, 0.01);
  EXPECT_NEAR(b.xMin, (W() - 614.4f) / 2, 0.01);
  EXPECT_NEAR(b.yMin, (H() - 300) / 2, 0.01);
  EXPECT_TRUE(view->nextButton()->isVisible());
  EXPECT_FALSE(view->prevButton()->isVisible());
}

TEST_F(MoreApps, TheFourthVisitShufflesOncePerRun) {
  writeTree();
  boot();
  for (int v = 1; v <= 3; ++v) {
    SCOPED_TRACE(v);
    auto s = visit();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(visits(), v);
    EXPECT_EQ(order(s), configuredOrder());
    leave();
  }
  auto fourth = visit();
  ASSERT_NE(fourth, nullptr);
  const auto shuffled = order(fourth);
  EXPECT_NE(shuffled, configuredOrder());
  EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), configuredOrder().begin()));
  leave();
  auto fifth = visit();
  EXPECT_EQ(order(fifth), shuffled) << "later visits of the run keep the order";
  EXPECT_EQ(visits(), 5);
  leave();

  // A restart loads the configured order again, and the first visit shuffles it.
  boot();
  auto afterRestart = visit();
  EXPECT_EQ(visits(), 6);
  EXPECT_NE(order(afterRestart), configuredOrder());
  EXPECT_TRUE(Scenes::scene_more_apps::memory().has_shuffled);
}

TEST_F(MoreApps, SwipingPagesTheBannersAndATapOpensTheStorePage) {
  writeTree();
  boot();
  auto s = visit();
  ASSERT_NE(s, nullptr);
  const auto view = s->slideView();
  const auto c = centre(s->banners()[0]);
  clearSounds();
  recorder->items.clear();

  input().drag(c.x + 100, c.y, c.x - 100, c.y, 300);  // starts on the banner
  EXPECT_EQ(view->currentIndex(), 2);
  EXPECT_EQ(playCount("swipe"), 1);
  EXPECT_TRUE(opened.empty()) << "a drag is no tap";
  rt->advance(500);
  ASSERT_NEAR(s->banners()[1]->contentBounds().xMin, (W() - 614.4f) / 2, 0.01);

  struct Case {
    const char* name;
    float dx, dy;
    bool opens;
  };
  for (const Case k : {Case{"still", 0, 0, true}, Case{"9 sideways", 9, 0, true}, Case{"10 sideways", 10, 0, false},
                       Case{"only up and down", 0, 35, true}}) {
    SCOPED_TRACE(k.name);
    opened.clear();
    recorder->items.clear();
    input().drag(c.x, c.y, c.x + k.dx, c.y + k.dy, 100);
    rt->advance(500);
    EXPECT_EQ(view->currentIndex(), 2) << "a short touch settles the page";
    if (k.opens) {
      EXPECT_EQ(opened, std::vector<std::string>{std::string(grownups::kStorePage) + grownups::bannerApk(2)});
      EXPECT_EQ(recorder->items, std::vector<std::string>{"App Link Open " + grownups::bannerApk(2)});
    } else {
      EXPECT_TRUE(opened.empty());
      EXPECT_TRUE(recorder->items.empty());
    }
  }

  // The next button turns the page too.
  tapOn(view->nextButton());
  EXPECT_EQ(view->currentIndex(), 3);
}

TEST_F(MoreApps, BackReturnsToTheSceneItWasOpenedFrom) {
  writeTree();
  boot();
  scenes().registerScene<MenuScene>("Scenes.Test.menu");

  // From home, with the back button: "button" only when it acts, at the lift.
  auto s = visit();
  ASSERT_NE(s, nullptr);
  const auto c = centre(s->backButton());
  clearSounds();
  input().touchBegin(1, c.x, c.y);
  EXPECT_TRUE(played().empty());
  input().touchEnd(1, c.x + 20, c.y);  // 20 sideways: nothing
  rt->advance(600);
  EXPECT_TRUE(played().empty());
  EXPECT_EQ(scenes().currentSceneName(), Scenes::scene_more_apps::kName);
  const size_t stack = G().backbutton->size();
  tapOn(s->backButton());
  EXPECT_EQ(played(), std::vector<std::string>{"button"});
  EXPECT_EQ(G().backbutton->size(), stack - 1);
  rt->advance(600);
  EXPECT_EQ(scenes().currentSceneName(), "Scenes.landing");

  // From a menu, with the back key (silent).
  G().Director->animateTopTo("Scenes.Test.menu");
  rt->advance(600);
  G().Director->animateTopTo(Scenes::scene_more_apps::kName);
  rt->advance(600);
  ASSERT_EQ(scenes().currentSceneName(), Scenes::scene_more_apps::kName);
  clearSounds();
  backKey();
  EXPECT_EQ(scenes().currentSceneName(), "Scenes.Test.menu");
  EXPECT_TRUE(played().empty());
}

class MoreAppsScreens : public grownups::GrownUpsTest {};

TEST_F(MoreAppsScreens, TheBannerPages) {
  useBuiltResources();
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    boot(w, h);
    open(Scenes::scene_more_apps::kName);
    auto s = current<MoreAppsScene>();
    ASSERT_NE(s, nullptr);
    ASSERT_GT(s->slideView()->slideCount(), 0);
    shot("page1-" + size);
    tapOn(s->slideView()->nextButton());
    rt->advance(500);
    shot("page2-" + size);
  }
}

}  // namespace
