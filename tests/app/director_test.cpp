// The navigator and the transition route: which scene previousScene names after each kind of
// change, the plain route and the advertising route with the ads stand-in answering true and
// false, and the transition scenes' deaf ear to the back key.
#include "Classes/Util/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/fixtures/home_fixture.h"
#include "common/comp_ads.h"
#include "common/comp_backbutton.h"
#include "engine/input/input.h"
#include "engine/native/ads.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"

namespace {

class Route : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    writeShell();
    startApp();
    auto& sm = scenes();
    hometest::RecordingScene::registerAs(sm, {"Scenes.Games.scene-game-sound", "Scenes.Memory.memory"}, enteredLog);
    director().animateBottomTo("Scenes.Games.scene-game-sound");
    rt->advance(600);
    ASSERT_EQ(sm.currentSceneName(), "Scenes.Games.scene-game-sound");
    entered.clear();
  }
  engine::SceneManager& scenes() { return rt->service<engine::SceneManager>(); }
  // The game scenes are stand-ins that note what they were entered with.
  hometest::EnteredLog enteredLog = std::make_shared<std::vector<hometest::Entered>>();
  std::vector<hometest::Entered>& entered = *enteredLog;
  Classes::Util::Director& director() { return *G().Director; }
  engine::Ads& standIn() { return rt->service<engine::Ads>(); }
  void press() {
    rt->service<engine::Input>().key("back");
    rt->step();
  }
};

TEST_F(Route, PreviousSceneFollowsEveryChangeButAJump) {
  EXPECT_EQ(director().previousScene, "Scenes.landing");
  EXPECT_EQ(director().home, "Scenes.landing");
  director().jumpToScene("Scenes.Memory.memory");
  rt->step();
  EXPECT_EQ(scenes().currentSceneName(), "Scenes.Memory.memory");
  EXPECT_EQ(director().previousScene, "Scenes.landing") << "a jump leaves it";
  EXPECT_EQ(director().currentScene, "Scenes.Memory.memory");

  director().showOverlay("Scenes.transition-helper-ADS");
  rt->step();
  EXPECT_EQ(scenes().overlayName(), "Scenes.transition-helper-ADS");
  EXPECT_EQ(director().previousScene, "Scenes.Memory.memory") << "the scene under the overlay";
}

TEST_F(Route, GoingBackToPreviousSceneGoesWhereItNamedBeforeTheChange) {
  // The change rewrites previousScene; the navigator must have taken the name first.
  director().animateBottomTo(director().previousScene);
  rt->advance(600);
  EXPECT_EQ(scenes().currentSceneName(), "Scenes.landing");
  EXPECT_EQ(director().previousScene, "Scenes.Games.scene-game-sound");
}

TEST_F(Route, PlainRouteCrossFadesThroughTheTransitionWithTheRecord) {
  EXPECT_FALSE(Classes::Util::Director::interstitialDue());
  director().routeNext("Scenes.Games.scene-game-sound", {{"level", 3}});
  rt->advance(200);
  EXPECT_EQ(scenes().currentSceneName(), "Scenes.transition-helper");
  press();  // ignored during the transition
  rt->advance(1000);
  EXPECT_FALSE(rt->quitRequested());
  ASSERT_EQ(entered.size(), 1u);
  EXPECT_EQ(entered[0].scene, "Scenes.Games.scene-game-sound") << "built anew";
  EXPECT_EQ(entered[0].params, (engine::Record{{"level", 3}, {"next_scene", "Scenes.Games.scene-game-sound"}}));
  EXPECT_EQ(director().previousScene, "Scenes.transition-helper");

  // A back button slides straight up to its target with the other fields.
  director().routeBack("Scenes.Memory.memory", {{"level", 2}, {"next_scene", "x"}});
  rt->advance(600);
  ASSERT_EQ(entered.size(), 2u);
  EXPECT_EQ(entered[1].scene, "Scenes.Memory.memory");
  EXPECT_EQ(entered[1].params, (engine::Record{{"level", 2}}));
  EXPECT_EQ(director().previousScene, "Scenes.Games.scene-game-sound");
}

TEST_F(Route, AdvertisingRouteShowsTheInterstitialAndMovesOnWhenItSuspendsTheApp) {
  standIn().setTestInterstitials(true);
  G().ads->loadInterstitial();
  ASSERT_TRUE(Classes::Util::Director::interstitialDue());
  director().routeNext("Scenes.Games.scene-game-sound", {{"level", 4}});
  rt->step();
  EXPECT_EQ(scenes().overlayName(), "Scenes.transition-helper-ADS");
  EXPECT_EQ(director().previousScene, "Scenes.Games.scene-game-sound");
  press();  // ignored: the overlay's handler pushes itself again
  rt->advance(250);
  // Half-way, the blue wipe covers the top-left corner and has not reached the bottom-right.
  shot("ads-wipe");
  EXPECT_TRUE(testsupport::near(pixel(2, 2), {11, 75, 160, 255}, 6));
  EXPECT_TRUE(testsupport::near(pixel(1277, 717), {0, 0, 0, 255}, 16));
  rt->advance(200);
  EXPECT_FALSE(standIn().isShowing());
  rt->advance(100);  // the wipe has ended
  EXPECT_TRUE(standIn().isShowing());
  rt->advance(5000);  // the app's clock stands still under the interstitial
  EXPECT_TRUE(entered.empty());
  standIn().closeInterstitial();
  rt->advance(100);  // the suspension moved the app on to the plain transition
  EXPECT_EQ(scenes().overlayName(), "");
  rt->advance(900);
  ASSERT_EQ(entered.size(), 1u);
  EXPECT_EQ(entered[0].params, (engine::Record{{"level", 4}, {"next_scene", "Scenes.Games.scene-game-sound"}}));
  EXPECT_EQ(director().previousScene, "Scenes.transition-helper");
  EXPECT_FALSE(rt->quitRequested());

  // Within the minute the route takes the plain way, loaded or not; after it, the ad again.
  G().ads->loadInterstitial();
  rt->advance(30000);
  EXPECT_TRUE(G().ads->hasInterstitial());
  EXPECT_FALSE(Classes::Util::Director::interstitialDue());
  rt->advance(31000);
  EXPECT_TRUE(Classes::Util::Director::interstitialDue());
}

TEST_F(Route, WithoutAnInterstitialTheAdvertisingTransitionMovesOnAfterItsSpinner) {
  director().showOverlay("Scenes.transition-helper-ADS", {{"next_scene", "Scenes.Memory.memory"}});
  rt->advance(500 + 1900);
  rt->service<engine::Input>().suspend();  // not listening: changes nothing
  rt->service<engine::Input>().resume();
  rt->step();
  EXPECT_EQ(scenes().overlayName(), "Scenes.transition-helper-ADS");
  EXPECT_FALSE(standIn().isShowing());
  rt->advance(200);
  EXPECT_EQ(scenes().overlayName(), "");
  rt->advance(600);
  ASSERT_EQ(entered.size(), 1u);
  EXPECT_EQ(entered[0].scene, "Scenes.Memory.memory");
}

TEST_F(Route, ATransitionWithoutNextSceneGoesHome) {
  director().animateFadeTo("Scenes.transition-helper");
  rt->advance(1200);
  EXPECT_EQ(scenes().currentSceneName(), "Scenes.landing");
  EXPECT_EQ(G().backbutton->size(), 0u) << "the home scene pushes no handler";
  press();
  EXPECT_TRUE(rt->quitRequested());
}

}  // namespace
