// The jigsaw menu, its options panel and the jigsaw's own transition scene, on the fixture's
// small jigsaw tree: pages and thumbnails, the tap rule, the house-ad page, the buttons and the
// back key, every choice of the panel saved at once and read again after a restart.
#include "Scenes/Jigsaw/main-menu.h"

#include <gtest/gtest.h>

#include <string>

#include "Classes/Jigsaw/Settings.h"
#include "Classes/Util/Director.h"
#include "Scenes/Jigsaw/jigsaw.h"
#include "Scenes/Jigsaw/transition-helper.h"
#include "app/fixtures/jigsaw_fixture.h"

namespace {

namespace J = Classes::Jigsaw;
using Menu = Scenes::Jigsaw::main_menu::MainMenuScene;
using Scenes::Jigsaw::main_menu::kName;
constexpr const char* kJigsaw = "Scenes.Jigsaw.jigsaw";

// Runs the real menu while the jigsaw and landing scenes are replaced by recorders, so a test can
// see where the menu leads and with which parameters, without a board being built.
class JigsawMenu : public jigsawtest::JigsawTest {
 protected:
  // Must run before open(): the recorders have to be registered before the menu can lead to either
  // scene.
  void start() {
    startApp("en", 640, 360);
    hometest::RecordingScene::registerAs(scenes(), {kJigsaw, "Scenes.landing"}, visits);
  }
  // A failed ASSERT in here returns from this helper only; the calling test carries on with its
  // next line.
  void open(engine::Record params = engine::Record::object()) {
    G().Director->animateBottomTo(kName, std::move(params));
    settle();
    ASSERT_EQ(scene(), kName);
  }
  Menu& menu() { return current<Menu>(); }
  // Shared with the recorders, which append to it on every entry. Counts therefore add up over a
  // test unless it clears the log.
  hometest::EnteredLog visits = std::make_shared<std::vector<hometest::Entered>>();
};

TEST_F(JigsawMenu, OpensOnThePageOfTheGivenPicture) {
  // With four pictures a page the page is (index - 1) / 4 + 1: 5 gives 2 and 16 gives 4. Index 17
  // lies past the sixteen pictures and falls back to page 1.
  const struct {
    engine::Record params;
    int page;
  } cases[] = {{engine::Record::object(), 1},
               {{{"selected_object_index", 5}}, 2},
               {{{"selected_object_index", 16}}, 4},
               {{{"selected_object_index", 17}}, 1},
               {{{"selected_object_index", "3"}}, 1}};
  start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params.dump());
    open(c.params);
    EXPECT_EQ(menu().slider()->currentPage(), c.page);
    EXPECT_EQ(menu().pages().size(), 4u) << "four full pages before house ads are due";
    // Leaves the menu, so that the next case enters it anew with its own parameters.
    G().Director->jumpToScene("Scenes.landing");
    rt->step();
  }
}

TEST_F(JigsawMenu, ThumbnailsStandFourAPageAndATapOpensTheJigsaw) {
  start();
  open();
  ASSERT_EQ(menu().thumbnails().size(), 16u);
  // Positions within the page, two columns by two rows. For i = 6, i / 4 picks the second page and
  // i % 4 the third spot, (0, 157.5).
  const float spots[4][2] = {{0, 0}, {216, 0}, {0, 157.5f}, {216, 157.5f}};
  for (int i = 0; i < 16; ++i) {
    const auto& t = menu().thumbnails()[static_cast<size_t>(i)];
    EXPECT_EQ(t->parent(), menu().pages()[static_cast<size_t>(i / 4)]);
    EXPECT_EQ(t->x(), spots[i % 4][0]);
    EXPECT_EQ(t->y(), spots[i % 4][1]);
    EXPECT_FLOAT_EQ(t->xScale(), 1.125f);
    // The stored index counts from 1, the vector from 0.
    EXPECT_EQ(t->data()["index"], i + 1);
  }
  // Sideways 20 units or more opens nothing; up and down do not count.
  const auto c = centre(menu().thumbnails()[1]);
  // Exactly 20 is the first distance refused; the 19 further down is still a tap, even with 60
  // units of vertical movement.
  drag(c.x, c.y, c.x + 20, c.y, 3);
  settle();
  EXPECT_TRUE(visits->empty());
  probe().clear();
  drag(c.x, c.y, c.x + 19, c.y + 60, 3);
  EXPECT_EQ(played("button"), 1);
  EXPECT_EQ(analytics().back(), "scene_enter Jigsaw forklift Selected");
  // The direction can only be seen partway through the change; once settled, the view would no
  // longer show where it came from.
  rt->advance(200);
  EXPECT_LT(scenes().scene(kJigsaw)->view()->y(), 0) << "slides down: comes in from above";
  settle();
  ASSERT_EQ(visits->size(), 1u);
  EXPECT_EQ(visits->back().params["selected_object_index"], 2);
  EXPECT_EQ(visits->back().params["selected_object_data"]["name"], "forklift");
}

TEST_F(JigsawMenu, ASwipeOnAThumbnailTurnsThePage) {
  start();
  open();
  const auto c = centre(menu().thumbnails()[0]);
  // The touch starts on a thumbnail but goes 200 units sideways, well past the tap limit, so the
  // slider gets the page turn and the thumbnail opens nothing.
  drag(c.x, c.y, c.x - 200, c.y, 10);
  settle();
  EXPECT_EQ(menu().slider()->currentPage(), 2);
  EXPECT_TRUE(visits->empty());
}

TEST_F(JigsawMenu, HouseAdPageOnceDue) {
  start();
  // Two days of 86400 seconds plus one. It is set before the menu is entered, and the page count
  // then rises from four to five.
  G().day_of_install = clock - 172801;
  open();
  ASSERT_EQ(menu().pages().size(), 5u);
  EXPECT_EQ(menu().pages().back(), menu().adPage());
  EXPECT_TRUE(menu().adPage()->data().value("isAd", false));
  EXPECT_NEAR(menu().adBanner()->width(), 460.8, 0.01);
  EXPECT_NEAR(menu().adBanner()->height(), 225, 0.01);
  const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
  // Centred across the screen, and vertically within its upper 70 percent: a visible height of 360
  // would give (252 - 225) / 2 = 13.5.
  EXPECT_NEAR(menu().adBanner()->x(), (W - 460.8f) / 2, 0.01);
  EXPECT_NEAR(menu().adBanner()->y(), (H * 0.7f - 225) / 2, 0.01);
  // Either app is accepted, so the test does not depend on which ad was picked.
  EXPECT_TRUE(menu().adApk() == "org.example.one" || menu().adApk() == "org.example.two");
}

TEST_F(JigsawMenu, HomeButtonBackKeyAndThePanelOverTheMenu) {
  start();
  open();
  EXPECT_EQ(G().backbutton->size(), 1u);
  tap(menu().homeButton());
  rt->advance(200);
  // A positive y halfway through means the scene is coming up from below; the back key further
  // down gives the opposite sign.
  EXPECT_GT(scenes().scene("Scenes.landing")->view()->y(), 0) << "the home button slides up";
  settle();
  ASSERT_EQ(visits->back().scene, "Scenes.landing");

  open();
  probe().clear();
  tap(menu().settingsButton());
  ASSERT_TRUE(menu().panel());
  EXPECT_EQ(probe().plays().size(), 0u) << "no sound";
  // Nothing under the veil reacts; only the close button closes it.
  tap(menu().thumbnails()[0]);
  settle();
  // The one visit is the earlier trip home; the tap on the covered thumbnail added none.
  EXPECT_EQ(visits->size(), 1u);
  EXPECT_FALSE(menu().panel()->isRemoved());
  // The back key still leads home, taking the menu and the panel with it.
  std::weak_ptr<J::Settings> panel = menu().panel();
  backKey();
  rt->advance(200);
  EXPECT_LT(scenes().scene("Scenes.landing")->view()->y(), 0) << "the back key slides down";
  settle();
  EXPECT_EQ(visits->back().scene, "Scenes.landing");
  EXPECT_TRUE(panel.expired());
}

TEST_F(JigsawMenu, PanelSavesEveryChoiceAtOnceAndARestartReadsThem) {
  start();
  open();
  tap(menu().settingsButton());
  auto panel = menu().panel();
  probe().clear();
  // Reads the options afresh on each call and returns every one that is on, so comparing with a
  // single-element list also proves that no second size stayed highlighted.
  auto highlighted = [&] {
    std::vector<std::string> on;
    for (const auto& o : panel->sizeList()->options())
      if (o->isOn()) on.push_back(o->value);
    return on;
  };
  EXPECT_EQ(highlighted(), std::vector<std::string>{"3x3"});
  for (const auto& o : panel->sizeList()->options())
    EXPECT_NEAR(o->highlight->width(), 149.6, 0.01);
  // The chosen size again: saved again, still the only one.
  tap(panel->sizeList()->options()[0]->highlight);
  EXPECT_EQ(pref("selected_size"), engine::Record("3x3"));
  EXPECT_EQ(highlighted(), std::vector<std::string>{"3x3"});
  tap(panel->sizeList()->options()[3]->highlight);
  EXPECT_EQ(pref("selected_size"), engine::Record("5x4"));
  // The saved preference and the running game's value are checked separately, since a choice has
  // to reach both.
  EXPECT_EQ(G().selected_size.label, "5x4");
  EXPECT_EQ(highlighted(), std::vector<std::string>{"5x4"});
  // Toggles start on when never saved; off then on saves false then true.
  ASSERT_EQ(panel->toggles().size(), 4u);
  for (const auto& row : panel->toggles()) EXPECT_TRUE(row.box->isOn()) << row.option;
  const auto& autosnap = panel->toggles()[2];
  // The rows are picked by position, so this guards against a changed order before the row is
  // tapped.
  ASSERT_EQ(autosnap.option, "autosnap");
  tap(autosnap.row);
  EXPECT_EQ(pref("autosnap"), engine::Record(false));
  EXPECT_FALSE(G().config.autosnap);
  tap(autosnap.row);
  EXPECT_EQ(pref("autosnap"), engine::Record(true));
  EXPECT_TRUE(G().config.autosnap);
  tap(panel->toggles()[0].row);  // overlay off
  tap(panel->toggles()[1].row);  // border off
  EXPECT_EQ(probe().plays().size(), 0u) << "silent";
  tap(panel->closeButton());
  EXPECT_TRUE(panel->isRemoved());

  // A restart reads what the panel saved.
  startApp("en", 640, 360);
  // The test sets none of these values after restarting, so they come from storage. The hint row
  // was never tapped and keeps its starting value, on.
  EXPECT_EQ(G().selected_size.label, "5x4");
  EXPECT_FALSE(G().config.overlay);
  EXPECT_FALSE(G().config.border);
  EXPECT_TRUE(G().config.autosnap);
  EXPECT_TRUE(G().config.hint);
}

TEST_F(JigsawMenu, TransitionSceneGoesToTheJigsawWhateverNextSceneSays) {
  start();
  // Without parameters the scene falls back to picture 1. In the second case next_scene names the
  // landing scene and is overruled, while the index and data pass through unchanged.
  const struct {
    engine::Record params;
    int index;
    const char* name;
  } cases[] = {{engine::Record::object(), 1, "taxi"},
               {{{"next_scene", "Scenes.landing"},
                 {"selected_object_index", 3},
                 {"selected_object_data", Scenes::Jigsaw::jigsaw::jigsawEntry(3)}},
                3,
                "airplane"}};
  for (const auto& c : cases) {
    visits->clear();
    G().Director->animateFadeTo(Scenes::Jigsaw::transition_helper::kName, c.params);
    rt->advance(300);
    // Pressed 300 ms in, before the jigsaw is entered. Had it worked, the log would not hold
    // exactly one visit, to the jigsaw.
    backKey();  // ignored meanwhile
    rt->advance(1200);
    ASSERT_EQ(visits->size(), 1u);
    EXPECT_EQ(visits->back().scene, kJigsaw);
    EXPECT_EQ(visits->back().params["selected_object_index"], c.index);
    EXPECT_EQ(visits->back().params["selected_object_data"]["name"], c.name);
  }
}

}  // namespace
