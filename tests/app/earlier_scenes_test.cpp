// The earlier language and info scenes, reached by name: layout, picks, ways out, the info
// pages' tabs, arrows, indicator and link areas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/grownups_fixture.h"
#include "common/comp_backbutton.h"
#include "common/comp_download_manager.h"
#include "common/comp_localization.h"
#include "common/scene-info.h"
#include "common/scene-languages.h"
#include "engine/store/preference_store.h"

using common::scene_info::InfoScene;
using common::scene_languages::EarlierLanguagesScene;

namespace {

// The helpers enter scenes by name and look the current scene up again at each call, so a test
// that enters a scene twice reads the newer one. References taken from them belong to the scene
// that was current at the time.
class EarlierScenes : public grownups::GrownUpsTest {
 protected:
  // Goes to a scene at once, as a walk's goto does.
  void go(const std::string& name, engine::Record params = engine::Record::object()) {
    scenes().gotoScene(name, std::move(params));
    // One frame runs before the caller looks at the scene.
    rt->step();
  }
  EarlierLanguagesScene& languages() { return *current<EarlierLanguagesScene>(); }
  InfoScene& info() { return *current<InfoScene>(); }
  void tapAt(const engine::DisplayObjectPtr& o) {
    tapOn(o);
    rt->step();
  }
  // Searches by the English name, never by the native one shown on the screen. A name missing from
  // the list throws with that name in the message, so a wrong test entry ends the test at once.
  const EarlierLanguagesScene::Name& nameOf(const std::string& english) {
    for (const auto& n : languages().names())
      if (n.entry.name == english) return n;
    throw std::runtime_error(english + " is not listed");
  }
  std::string scene() { return scenes().currentSceneName(); }
  // An empty optional means that nothing is stored under the key, which keeps "never saved" apart
  // from a saved empty value.
  std::optional<engine::Record> saved(const std::string& key) { return rt->service<engine::PreferenceStore>().get(key); }
};

// ---- the language scene ----

TEST_F(EarlierScenes, SevenLanguagesStandFiveThenTwoWithTheCheckOnTheCurrentOne) {
  writeTree();
  // Seven entries are the least that fill the first column of five and put two rows in the second.
  writeRes("Assets/Cars/sounds/Speech/languages.plist",
           apptest::plist({{"English", "English"}, {"German", "Deutsch"}, {"French", "Français"},
                           {"English(UK)", "English(UK)"}, {"Portuguese", "Português"}, {"Italian", "Italiano"},
                           {"Spanish", "Español"}}));
  boot();
  go(common::scene_languages::kName);
  const auto& names = languages().names();
  ASSERT_EQ(names.size(), 7u);
  // Entry i stands in column i / 5 and row i % 5, columns 225 apart and rows 45 apart. Entry 6
  // thus lands in column 1, row 1, at (225, 45), relative to the list group.
  const float expected[7][2] = {{0, 0}, {0, 45}, {0, 90}, {0, 135}, {0, 180}, {225, 0}, {225, 45}};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_FLOAT_EQ(names[i].text->x(), expected[i][0]) << i;
    EXPECT_FLOAT_EQ(names[i].text->y(), expected[i][1]) << i;
    EXPECT_EQ(names[i].text->fontSize(), 22);
  }
  // German comes second in the file but fourth by alphabet, so this also shows that the file's
  // order is kept.
  EXPECT_EQ(names[1].text->text(), "Deutsch");
  const auto& list = languages().list();
  EXPECT_FLOAT_EQ(list->x(), rt->content().width() / 2 + 25);
  EXPECT_FLOAT_EQ(list->y(), rt->content().height() / 2);
  // The check: 15 left of English's left edge (a 150-wide text placed by its centre), at its height.
  EXPECT_FLOAT_EQ(languages().check()->x(), -75 - 15);
  EXPECT_FLOAT_EQ(languages().check()->y(), 0);
  // The close picture: left edge at 10, bottom edge 10 above the visible bottom.
  const auto close = languages().closeButton()->contentBounds();
  EXPECT_FLOAT_EQ(close.xMin, 10);
  EXPECT_NEAR(close.yMax, H() - 10, 1e-3);
}

TEST_F(EarlierScenes, APickSavesOnlyTheLanguageRebuildsTheWordsAndLeavesTheSpeechFolder) {
  useBuiltResources();
  boot(640, 360);  // small frames are quicker to draw
  // These are copies, not references: the pick works on the same globals, and a reference would
  // always compare equal to itself.
  const auto dirBefore = G().lang_dir;
  const auto pathBefore = G().lang_path;
  // If no path was saved yet this is an empty optional, and the later comparison then demands that
  // the pick still saves none.
  const auto savedPathBefore = saved("lang_path");
  struct Case {
    const char* english;
    const char* native;
    const char* car;  // the word table's "car"
  } cases[] = {{"French", "Français", "Voiture"}, {"Dutch", "Nederlands", "Auto"}};  // shipped, then downloadable
  // The Dutch round starts with French already chosen, yet compares with the values from before
  // both picks, so a folder changed by either pick would be noticed.
  for (const auto& c : cases) {
    go(common::scene_languages::kName);
    tapAt(nameOf(c.english).text);
    EXPECT_EQ(G().language, c.english);
    EXPECT_EQ(G().language_name, c.native);
    EXPECT_EQ(saved("language"), engine::Record(c.english));
    EXPECT_EQ(saved("language_name"), engine::Record(c.native));
    EXPECT_EQ(G().localization->get("car"), c.car) << "the word table is rebuilt";
    EXPECT_EQ(G().lang_dir, dirBefore) << c.english;
    EXPECT_EQ(G().lang_path, pathBefore) << c.english << ": the previous language's recordings stay in use";
    EXPECT_EQ(saved("lang_path"), savedPathBefore);
    EXPECT_EQ(G().download_manager->pending(), 0u) << "no speech pack is asked for";
    // Lets the slide run out, so that the next round enters the language scene from a resting home
    // scene.
    rt->advance(600);
    EXPECT_EQ(scene(), "Scenes.landing") << "scene-main-menu is no scene: home instead";
  }
}

TEST_F(EarlierScenes, TheLanguageSceneLeavesForItsTargetWithItsEffect) {
  useBuiltResources();
  boot(640, 360);  // small frames are quicker to draw
  struct Case {
    const char* name;
    engine::Record params;
    const char* way;  // "pick", "close" or "back"
    const char* reaches;
    bool fromBelow;  // slide up: the next scene comes in from below
  } cases[] = {
      {"pick, no coming_from", engine::Record::object(), "pick", "Scenes.landing", true},
      {"pick, coming_from", {{"coming_from", "Scenes.scene-parents"}}, "pick", "Scenes.scene-parents", true},
      {"close, coming_from", {{"coming_from", "Scenes.scene-parents"}}, "close", "Scenes.scene-parents", true},
      {"close, coming_from naming no scene", {{"coming_from", "Scenes.nowhere"}}, "close", "Scenes.landing", true},
      {"back key, coming_from", {{"coming_from", "Scenes.scene-parents"}}, "back", "Scenes.landing", false},
  };
  for (const auto& c : cases) {
    // Every case starts from a settled home scene, so neither the previous case's target nor its
    // slide can pass for this one's result.
    go("Scenes.landing");
    rt->advance(600);
    go(common::scene_languages::kName, c.params);
    ASSERT_EQ(scene(), common::scene_languages::kName) << c.name;
    const std::string way = c.way;
    if (way == "pick") tapAt(nameOf("English").text);
    else if (way == "close") tapAt(languages().closeButton());
    else {
      input().key("back");
      rt->step();
    }
    // At 200 ms the target is already the current scene but its view is still on the way, which is
    // the only time its direction can be read.
    rt->advance(200);
    ASSERT_EQ(scene(), c.reaches) << c.name;
    const float y = scenes().currentScene()->view()->y();
    // y grows downwards, so a view coming from below has y above 0 and one coming from above has y
    // under 0. A view already at rest has y = 0 and fails in both cases.
    EXPECT_TRUE(c.fromBelow ? y > 0 : y < 0) << c.name << ": y " << y;
    rt->advance(600);
    // Checked again after the slide, in case a second change followed the first.
    EXPECT_EQ(scene(), c.reaches) << c.name;
  }
}

// ---- the info scene ----

TEST_F(EarlierScenes, TabsAndArrowsTurnPagesThroughQuickJumpsAndAJumpDuringAGlideIsRefused) {
  useBuiltResources();
  boot(640, 360);  // small frames are quicker to draw
  go(common::scene_info::kName);
  auto& s = info();
  // Tab1 to Tab4 have the values 0 to 3 and serve as indexes into the scene's tabs below, so they
  // must stay first and in this order.
  enum Target { Tab1, Tab2, Tab3, Tab4, Prev, Next, Swipe };
  struct Step {
    Target target;
    // A wait of 0 leaves the glide running while the next step is tapped. Next from page 2 gives
    // page 3 at once, and the Tab1 tap that follows is refused, so the page is still 3 after its
    // 500 ms.
    double waitMs;
    int page;  // the current page after it
  } steps[] = {
      {Tab3, 500, 3}, {Prev, 500, 2}, {Next, 0, 3},  {Tab1, 500, 3},  // the tab came during the glide
      {Next, 500, 4}, {Tab4, 500, 4}, {Tab1, 0, 1},  {Next, 500, 1},  {Tab2, 500, 2},
      {Swipe, 600, 3},
  };
  for (const auto& st : steps) {
    if (st.target == Swipe) {
      // The finger moves 300 units to the left, which turns one page forward, from 2 to 3.
      input().drag(600, 250, 300, 250, 300);
    } else {
      // The tab's group has a pointer type of its own and is converted so that all branches agree.
      // The const reference keeps the resulting temporary alive until the tap.
      const auto& object = st.target == Prev ? s.prevArrow()
                           : st.target == Next ? s.nextArrow()
                                                : engine::DisplayObjectPtr(s.tabs()[st.target].group);
      tapOn(object);
    }
    rt->step();
    rt->advance(st.waitMs);
    // The scene's page number and the slide view's index are compared separately, since a refused
    // jump must leave both unchanged.
    EXPECT_EQ(s.currentPage(), st.page);
    EXPECT_EQ(s.slideView()->currentIndex(), st.page);
    // Pages count from 1 and tabs from 0. Checking all four tabs shows that the old one went off
    // as well as the new one on.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.tabs()[static_cast<size_t>(i)].on, i + 1 == st.page) << "tab " << i + 1;
    EXPECT_EQ(s.prevArrow()->isVisible(), st.page != 1);
    EXPECT_EQ(s.nextArrow()->isVisible(), st.page != 4);
  }
  // The steps end on page 3, so index 2 is the lit tab and index 0 stands for the unlit ones.
  EXPECT_FLOAT_EQ(s.tabs()[2].plate->alpha(), 1);
  EXPECT_FLOAT_EQ(s.tabs()[0].plate->alpha(), 0.01f);
  EXPECT_FLOAT_EQ(s.tabs()[2].icon->fillColor().g, 44.f / 255);
}

TEST_F(EarlierScenes, TheIndicatorFollowsTheListAndMayRunPastTheView) {
  useBuiltResources();
  boot(640, 360);  // small frames are quicker to draw
  go(common::scene_info::kName);
  auto& s = info();
  EXPECT_FLOAT_EQ(common::scene_info::indicatorTop(75, 0, 730), 75);
  // The offset is scaled by 620 / 730: 365 * 620 / 730 = 310, added to the top at 75.
  EXPECT_FLOAT_EQ(common::scene_info::indicatorTop(75, 365, 730), 75 + 310);
  const auto frame = s.scrollFrame()->contentBounds();
  EXPECT_NEAR(s.indicator()->contentBounds().xMin, frame.xMax + 5, 1e-3);
  s.scrollView()->scrollToPosition(-1000);  // to the end: 730 − 350 = 380 scrolled
  rt->step();
  // 380 * 620 / 730 is about 322.7, so the top stands near 397.7. With the 30 added below that
  // gives 427.7, just past the view's end at 425.
  EXPECT_FLOAT_EQ(s.indicator()->y(), 75 + 380.f * 620 / 730);
  EXPECT_GT(s.indicator()->y() + 30, 75 + 350) << "the indicator's bottom runs past the view";
  // A drag on a banner that moves more than 10 units scrolls the list instead.
  s.scrollView()->scrollToPosition(0);
  const auto b = centre(s.banners()[1]);
  input().drag(b.x, b.y, b.x, b.y - 60, 200);
  rt->step();
  // The expected offset is -49, as part of the 60 units is used up before the list takes the drag
  // over. The tolerance accepts -61 to -37.
  EXPECT_NEAR(s.scrollView()->offset(), -60 + 11, 12);
  EXPECT_TRUE(opened.empty()) << "a moved finger opens nothing";
  tapAt(s.banners()[2]);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened.back(), "https://store.toygarage.example/apps/details?id=example.toygarage.boats");
  // Leaving stops the indicator.
  tapAt(s.homeButton());
  // Read after the tap's frame. An indicator still following the list would go to about 75 + 100 *
  // 620 / 730 = 160 after the scroll below, away from where the drag left it.
  const float y = s.indicator()->y();
  s.scrollView()->scrollToPosition(-100);
  rt->advance(100);
  EXPECT_FLOAT_EQ(s.indicator()->y(), y);
}

TEST_F(EarlierScenes, LinkAreasActOnLiftsUnderTenUnitsAndStandInTheirWidePlaces) {
  useBuiltResources();
  struct Screen {
    int w, h;
    bool wide;
  } screens[] = {{1280, 720, true}, {1024, 768, false}};
  for (const auto& screen : screens) {
    boot(screen.w, screen.h);
    // The expected places below are chosen by the wide flag, so they mean something only if the
    // app judged the screen the same way.
    ASSERT_EQ(G().aspect == "wi", screen.wide);
    go(common::scene_info::kName);
    auto& s = info();
    const float W = rt->content().visibleWidth(), Ch = rt->content().height();
    const auto& review = s.picture(1);
    const auto& about = s.picture(2);
    const auto& connect = s.picture(3);
    EXPECT_FLOAT_EQ(review->xScale(), screen.wide ? 0.8f : 1);
    EXPECT_FLOAT_EQ(review->y(), (Ch - 189.75f) / 2 + (screen.wide ? 30 : 0));
    EXPECT_FLOAT_EQ(about->x(), W / 2 + (screen.wide ? 0.2f * (W - 321.75f) : 0));
    EXPECT_FLOAT_EQ(connect->xScale(), screen.wide ? 0.9f : 1);
    const auto& links = s.linkAreas();
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(links[0].opens, "store:example.toygarage.cars");
    EXPECT_FLOAT_EQ(links[0].area->x(), W / 2 + 15 - 120);
    // The area takes its height from the picture, so on a wide screen it moves down by 30 along
    // with it.
    EXPECT_FLOAT_EQ(links[0].area->y(), review->y());
    // The about page's mail area stays where the unmoved picture put it.
    EXPECT_FLOAT_EQ(links[1].area->x(), W / 2 + 30);
    EXPECT_FLOAT_EQ(links[1].area->y(), (Ch - 225) / 2 + 183.75f);
    EXPECT_FLOAT_EQ(links[2].area->x(), W / 2 + (screen.wide ? -2.7f : -125));
    EXPECT_FLOAT_EQ(links[3].area->x(), W / 2 + (screen.wide ? 171 : 15));
    EXPECT_FLOAT_EQ(links[3].area->y(), connect->y() + (screen.wide ? 27 : 25));

    for (int page = 1; page <= 4; ++page) {
      s.slideView()->quickJumpTo(page);
      // The glide must end before the next jump, which would otherwise be refused. The last round
      // leaves page 4 in view for the drags below.
      rt->advance(500);
      shot(std::string("scene-info-page") + std::to_string(page) + "-" + std::to_string(screen.w) + "x" +
           std::to_string(screen.h));
    }
    // On the contact page: the social area by lifts 9 and 10 units from where the finger went down.
    const auto social = centre(links[3].area);
    for (float moved : {9.f, 10.f}) {
      // Emptied before each drag, so the count belongs to that drag alone.
      opened.clear();
      input().drag(social.x, social.y, social.x + moved, social.y, 100);
      rt->step();
      // The limit itself is excluded: 9 units still open the link, 10 do not.
      EXPECT_EQ(opened.size(), moved < 10 ? 1u : 0u) << moved;
    }
    EXPECT_EQ(opened.size(), 0u);
    // The same 9 units downwards, since movement on either axis has to count as a tap while it
    // stays under the limit.
    input().drag(social.x, social.y, social.x, social.y + 9, 100);
    rt->step();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened.back().find("social"), std::string::npos) << opened.back();
  }
}

TEST_F(EarlierScenes, TheHomeButtonAndTheBackKeyLeaveOnceWithTheOwnersHandlerKept) {
  useBuiltResources();
  boot(640, 360);  // small frames are quicker to draw
  // Declared outside the loop because the pushed handler holds a reference to it and stays on the
  // stack after each round.
  int below = 0;
  for (const bool byKey : {false, true}) {
    // Starts each round from an empty stack: the owner's handler makes 1, entering the scene 2,
    // and leaving must bring it back to 1.
    G().backbutton->reset();
    G().backbutton->push([&below] { ++below; });
    go(common::scene_info::kName);
    EXPECT_EQ(G().backbutton->size(), 2u) << "entering pushes without a reset";
    if (byKey) {
      input().key("back");
      rt->step();
    } else {
      tapAt(info().homeButton());
    }
    rt->advance(200);
    EXPECT_EQ(scene(), "Scenes.landing");
    EXPECT_EQ(G().backbutton->size(), 1u) << "the scene's handler left the stack once";
    // Strictly between 0 and the visible width, so the slide has begun and has not ended.
    EXPECT_LT(scenes().currentScene()->view()->x(), rt->content().visibleWidth()) << "sliding in from the right";
    EXPECT_GT(scenes().currentScene()->view()->x(), 0);
    rt->advance(600);
    // Neither way out may run the handler beneath: the key is used up by the scene's own handler,
    // and the button only takes that one off.
    EXPECT_EQ(below, 0);
  }
}

}  // namespace
