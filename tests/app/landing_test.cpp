// The home screen: the twelve cards open their scenes in order and the carousel comes back on
// the last card's page, a swipe is not a tap, the footer's layout, events and music switch (which
// survives a restart), the title's font and size rule, the back key quitting the app, the racing
// games' saved race and music, and screenshots of the three pages on two screen shapes.
#include "Scenes/landing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/Footer.h"
#include "Classes/Slider.h"
#include "Classes/Text.h"
#include "Classes/Util/Director.h"
#include "Classes/Util/Overlay.h"
#include "Scenes/Games/scene-racing.h"
#include "app/fixtures/home_fixture.h"
#include "common/comp_backbutton.h"
#include "common/comp_sound-control.h"
#include "engine/native/url_opener.h"
#include "engine/store/preference_store.h"

namespace {

namespace fs = std::filesystem;
using Scenes::landing::LandingScene;
using Scenes::Games::racing::RacingScene;

// Each accessor looks up the running home scene anew, because a trip to another scene frees the
// old one. Call home(), slider() or footer() again after a scene change instead of keeping a
// reference across it.
class Home : public hometest::HomeTest {
 protected:
  LandingScene& home() { return current<LandingScene>(); }
  Classes::Slider& slider() { return *home().slider(); }
  Classes::Footer& footer() { return *home().footer(); }
  float stripX() { return slider().strip()->x(); }
  // The pages lie side by side, one visible width apart, and the strip moves left to show a later
  // one: page 1 is at x = 0, page 3 at minus two widths.
  float pageX(int page) { return -slider().visibleWidth() * static_cast<float>(page - 1); }
  // A drag of dx sideways from the centre of a card, over 300 ms.
  void swipeFrom(const engine::DisplayObjectPtr& card, float dx) {
    const auto p = centre(card);
    input().drag(p.x, p.y, p.x + dx, p.y, 300);
    rt->step();
  }
  // The racing games' content (levels, cars, controls, sounds, dialogs) beside the shell's tree,
  // so that their races are built.
  void withRacingContent() {
    // Call this before startApp(), as both users do, so that the content is in place when the app
    // comes up. fs::copy makes the last folder of each path but not its parents, so
    // Assets/Cars/Games has to exist in res already.
    const fs::path built = hometest::builtResources();
    for (const char* dir : {"Assets/Cars/Games/Racing", "Assets/Cars/Games/HillClimb", "Assets/Cars/Games/Monsters",
                            "Assets/Cars/Games/SpeedRacing", "Assets/Cars/Games/Sounds", "Assets/Cars/Games/Fx"})
      fs::copy(built / dir, res / dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
    // test: the GameDialogs files are copied and the rest of the interface folder is left alone.
    for (const auto& e : fs::directory_iterator(built / "Assets/Interface"))
      if (e.path().filename().string().rfind("GameDialogs", 0) == 0)
        fs::copy_file(e.path(), res / "Assets/Interface" / e.path().filename(), fs::copy_options::overwrite_existing);
  }
  // Back to the home scene with the back key (a race pauses on the first press).
  void backHome() {
    // Asked before the key is pressed, since for other scenes that key already starts the way
    // home. In a race the first press opens the pause dialog, and it takes a second one to leave.
    const bool racing = std::dynamic_pointer_cast<RacingScene>(scenes().currentScene()) != nullptr;
    backKey();
    if (racing) {
      rt->advance(600);  // past the 500 ms in which further keys are swallowed
      EXPECT_TRUE(current<RacingScene>().pauseDialog());
      backKey();
    }
    settle();
    // A learning game's timed waits outlive it: the home screen takes touches once they end.
    while (!Classes::Util::Overlay::global_overlays().empty()) rt->step();
  }
};

TEST_F(Home, TheCardsOpenTheirScenesInOrderAndTheHomeComesBackOnTheirPage) {
  // The racing cards are part of the round as well, and backHome() expects a pause dialog from
  // them, so their content has to be there before the app starts.
  withRacingContent();
  startApp("en", 640, 360);  // the same content area as 1280 x 720, a quarter of the pixels to draw
  EXPECT_EQ(slider().currentPage(), 1) << "a fresh start shows page 1";
  EXPECT_EQ(analytics().back(), "scene_enter Landing");
  const auto& cards = Scenes::landing::homeCards();
  for (size_t i = 0; i < cards.size(); ++i) {
    SCOPED_TRACE(cards[i].scene);
    // Four cards to a page: index 3 gives 3 / 4 + 1 = 1, index 4 gives 2 and index 11 gives 3.
    const int page = static_cast<int>(i) / 4 + 1;
    // The way back from a game already leaves the carousel on that card's page, so the jump is
    // needed just when a new page begins, at indexes 4 and 8.
    if (slider().currentPage() != page) slider().jumpToSlide(page, 0);
    // Drops the sounds played so far, so that the count of 2 below belongs to this tap alone.
    probe().clear();
    tap(home().cards()[i]);
    EXPECT_EQ(played("button"), 2) << "the card's own sound and its frame's";
    // Read before settle(), while the selection is still the newest event; an event logged by the
    // scene being opened would otherwise take the last place.
    EXPECT_EQ(analytics().back(), std::string("main_menu_selection ") + cards[i].scene);
    settle();
    ASSERT_EQ(scene(), cards[i].scene);
    EXPECT_EQ(G().Director->previousScene, "Scenes.landing");
    EXPECT_EQ(scenes().scene("Scenes.landing"), nullptr) << "the game frees the home scene";
    EXPECT_EQ(G().backbutton->size(), 1u) << "the game's own handler alone";

    backHome();
    ASSERT_EQ(scene(), "Scenes.landing");
    EXPECT_EQ(slider().currentPage(), page);
    EXPECT_EQ(stripX(), pageX(page)) << "opened on the card's page at once, without a slide";
    // The home scene adds no handler of its own, so a count above 0 here would mean that the
    // game's handler had outlived its scene.
    EXPECT_EQ(G().backbutton->size(), 0u);
  }
}

TEST_F(Home, ASwipeIsNotATap) {
  struct Case {
    const char* what;
    int fromPage;
    // In content units; a negative value moves the finger left, towards the next page.
    float dx;
    const char* opens;  // nullptr: nothing opens
    int page;           // the page shown afterwards
  };
  // Two limits are tried. Between 29 and 30 units a touch stops being a tap, and somewhere between
  // 30 and 120 units a swipe becomes long enough to turn the page. The last case swipes on from
  // page 3, where there is no further page, and the strip has to come back to rest.
  const std::vector<Case> cases{
      {"29 units is still a tap", 1, -29, "Scenes.Puzzle.main-menu", 1},
      {"30 units is a swipe too short to turn", 1, -30, nullptr, 1},
      {"a long swipe left turns to the next page", 1, -120, nullptr, 2},
      {"a long swipe right turns back", 2, 120, nullptr, 1},
      {"the last page stays the last", 3, -120, nullptr, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh start for each case, since the first one leaves the home scene and others leave the
    // carousel on another page.
    startApp();
    slider().jumpToSlide(c.fromPage, 0);
    // The first card of the page shown: page 1 gives index 0, page 2 index 4, page 3 index 8. The
    // finger therefore goes down on a card, and a touch wrongly taken as a tap would open a scene.
    swipeFrom(home().cards()[static_cast<size_t>(c.fromPage - 1) * 4], c.dx);
    settle();
    if (c.opens) {
      EXPECT_EQ(scene(), c.opens);
      // The home scene is gone in this case, so the carousel checks below have nothing to look at.
      continue;
    }
    ASSERT_EQ(scene(), "Scenes.landing");
    EXPECT_EQ(slider().currentPage(), c.page);
    // The page number alone could be right with the strip resting between two pages, so its
    // position is compared too.
    EXPECT_EQ(stripX(), pageX(c.page));
    EXPECT_EQ(analytics().back(), "scene_enter Landing") << "no card was chosen";
  }
}

TEST_F(Home, LayoutOnWideAndSquareScreens) {
  struct Case {
    int w, h;
    float gap;  // between neighbouring cards
  };
  // With equal gaps the row of four takes 4 x 150 + 3 x 25 = 675 units on the wide screen and 4 x
  // 150 + 3 x 6.25 = 618.75 on the squarer one. The cards keep their size and the gaps give way.
  for (const Case& c : {Case{1280, 720, 25}, Case{1024, 768, 6.25f}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    startApp("en", c.w, c.h);
    const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
    const auto& cards = home().cards();
    // contentBounds() measures in the content's units with the scale applied, so cards, footer and
    // title can be compared directly whatever group they sit in.
    const auto a = cards[0]->contentBounds(), b = cards[1]->contentBounds();
    EXPECT_NEAR(a.width(), 150, 0.01) << "the 120-unit frame scaled by 1.25";
    EXPECT_NEAR(b.xMin - a.xMax, c.gap, 0.01);
    EXPECT_NEAR((cards[0]->contentBounds().xMin + cards[3]->contentBounds().xMax) / 2, W / 2, 0.01)
        << "the row is centred";

    const auto bar = footer().contentBounds();
    EXPECT_NEAR(bar.xMin, 10, 0.01);
    EXPECT_NEAR(bar.xMax, W - 10, 0.01);
    EXPECT_NEAR(bar.yMax, H - 5, 0.01);
    const auto info = footer().infoButton()->contentBounds(), rate = footer().rateButton()->contentBounds();
    const auto music = footer().musicSwitch()->contentBounds(), more = footer().moreAppsButton()->contentBounds();
    // 42 x 1.35 = 56.7 units. The info, rate and music buttons then follow one another from the
    // left at 10 units apart, the more-apps button keeps the middle and the language button ends
    // flush with the right end of the bar.
    EXPECT_NEAR(info.width(), 42 * 1.35, 0.01) << "footer buttons at 1.35";
    EXPECT_NEAR(rate.xMin - info.xMax, 10, 0.01);
    EXPECT_NEAR(music.xMin - rate.xMax, 10, 0.01);
    EXPECT_NEAR((more.xMin + more.xMax) / 2, W / 2, 0.01);
    EXPECT_NEAR(footer().languageButton()->contentBounds().xMax, W - 10, 0.01);
    EXPECT_EQ(footer().languageLabel()->text()->text(), "English");

    const auto title = home().title()->contentBounds();
    // Measured against width(), whereas the cards and the footer are placed by visibleWidth().
    // Keep the two apart when changing the layout.
    EXPECT_NEAR((title.xMin + title.xMax) / 2, rt->content().width() / 2, 1) << "centred on the content area";
    EXPECT_NEAR(title.yMin, 30, 1.5) << "its top edge 30 below the top";
  }
}

TEST_F(Home, TheTitleFollowsTheLanguage) {
  // English(UK) and Portuguese are left out on purpose: both have to fall back to the English
  // title. The French one is long enough to need narrowing.
  writeRes("Assets/Cars/config.json", R"({"titles": {"English": "Toy Garage", "German": "Spielzeuggarage",
      "French": "Le tres grand garage des jouets qui ne tient pas sur une seule ligne de l'ecran"}})");
  struct Case {
    const char* language;
    const char* text;
    const char* font;
    float size;
  };
  // The font goes by the language and not by the text shown. English(UK) and Portuguese both show
  // "Toy Garage", yet the first gets the round face at 60 and the second Roboto at 50.
  for (const Case& c : {Case{"English(UK)", "Toy Garage", "DoctorSoosBold.ttf", 60},
                        Case{"German", "Spielzeuggarage", "Roboto-Bold.ttf", 50},
                        Case{"Portuguese", "Toy Garage", "Roboto-Bold.ttf", 50},
                        Case{"French", nullptr, "Roboto-Bold.ttf", 50}}) {
    SCOPED_TRACE(c.language);
    // Order matters here. Removing docs clears the language saved by the previous case, the small
    // runtime gives access to the preference store, and startApp() then comes up with the language
    // just saved.
    fs::remove_all(docs);
    startRuntime(320, 240);
    rt->service<engine::PreferenceStore>().set("language", c.language);
    startApp();
    const auto& title = *home().title();
    if (c.text) {
      EXPECT_EQ(title.text()->text(), c.text);
    }
    EXPECT_EQ(title.text()->font(), c.font);
    EXPECT_EQ(title.text()->fontSize(), c.size);
    EXPECT_EQ(title.color(), "fe0030");
    EXPECT_NE(title.shadow(), nullptr);
    // Taken after startApp(), from the runtime that really shows the title, and not from the 320 x
    // 240 one used for saving.
    const float limit = rt->content().visibleWidth() * 0.8f;
    // A null text marks the title that has to be narrowed. The others must stay at scale 1
    // exactly, so a short title is not stretched to fill the space either.
    if (c.text) {
      EXPECT_EQ(title.xScale(), 1);
    } else {
      EXPECT_NEAR(title.contentBounds().width(), limit, 0.5) << "a long title is narrowed to 80 %";
      EXPECT_EQ(title.xScale(), title.yScale()) << "and keeps its proportions";
      EXPECT_LT(title.xScale(), 1);
    }
  }
}

TEST_F(Home, TheFooterReportsItsButtonsAndRates) {
  // The expected address further down is store_page_url with apkID put at its end; appID must not
  // appear in it.
  writeRes("Assets/Cars/config.json", R"({"apkID": "org.example.toygarage", "appID": "300000301",
      "store_page_url": "https://store.example/apps/details?id="})");
  startApp();
  // Registered once the app is up and before the first tap, so that the change of scene has a
  // target for these two names.
  for (const char* name : {"Scenes.scene-parents", "Scenes.scene-more-apps"})
    scenes().registerScene<hometest::StubScene>(name);
  std::vector<std::vector<std::string>> opened;
  // Records the command line instead of starting a browser, and returns true as a successful
  // launch would. The lambda holds a reference to opened, which therefore has to live as long as
  // links can be opened.
  rt->service<engine::UrlOpener>().setSpawner([&](const std::vector<std::string>& argv) {
    opened.push_back(argv);
    return true;
  });

  struct Case {
    // A function rather than a button, because the footer is built anew on each return home; a
    // button fetched before the loop would belong to a scene that is gone.
    Classes::ButtonPtr (*button)(Classes::Footer&);
    const char* opens;
  };
  const std::vector<Case> cases{
      {[](Classes::Footer& f) { return f.infoButton(); }, "Scenes.scene-parents"},
      {[](Classes::Footer& f) { return f.languageButton(); }, "Scenes.scene-languages"},
      {[](Classes::Footer& f) { return f.moreAppsButton(); }, "Scenes.scene-more-apps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opens);
    ASSERT_EQ(scene(), "Scenes.landing");
    probe().clear();
    tap(c.button(footer()));
    EXPECT_EQ(played("button"), 1);
    settle();
    EXPECT_EQ(scene(), c.opens);
    // Goes home through the Director, which works for each of the three scenes whether or not it
    // has a button for leaving.
    G().Director->animateTopTo("Scenes.landing");
    settle();
  }

  probe().clear();
  tap(footer().rateButton());
  EXPECT_EQ(played("button"), 1);
  // A count of 1 also shows that none of the three buttons tapped before opened a link, and it
  // guards the access to opened[0] on the next line.
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].back(), "https://store.example/apps/details?id=org.example.toygarage");
  EXPECT_EQ(scene(), "Scenes.landing");
}

TEST_F(Home, TheMusicSwitchTogglesSavesAndSurvivesARestart) {
  startApp();
  ASSERT_TRUE(footer().musicShownOn()) << "never saved counts as on";
  // Walks the events from the newest back and returns the first play or pause on the music
  // channel, so button sounds on other channels do not disturb it. Stop is returned when there is
  // no such event.
  auto lastOnMusic = [&] {
    const auto events = probe().events();
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->channel == common::comp_sound_control::kMusicChannel &&
          (it->kind == engine::AudioEvent::Kind::Play || it->kind == engine::AudioEvent::Kind::Pause))
        return it->kind;
    return engine::AudioEvent::Kind::Stop;
  };

  // Without this the start of the music at launch would still be among the events.
  probe().clear();
  tap(footer().musicSwitch());
  EXPECT_FALSE(footer().musicShownOn());
  EXPECT_TRUE(footer().musicOffButton()->isVisible());
  EXPECT_EQ(lastOnMusic(), engine::AudioEvent::Kind::Pause);
  EXPECT_EQ(pref("music"), engine::Record("off"));
  EXPECT_EQ(G().sound_controls->musicPath(), std::nullopt) << "switching on starts from the beginning";
  EXPECT_EQ(played("button"), 1);

  // A restart on the same store keeps it off.
  startApp();
  // Read back from the store, as the app was built again in between.
  EXPECT_EQ(G().music, "off");
  EXPECT_FALSE(footer().musicShownOn());
  EXPECT_EQ(probe().playsOn(common::comp_sound_control::kMusicChannel).size(), 0u);

  tap(footer().musicSwitch());
  EXPECT_TRUE(footer().musicShownOn());
  // Has to be an ASSERT: the next line dereferences the last play, which exists just when the
  // music has started.
  ASSERT_EQ(lastOnMusic(), engine::AudioEvent::Kind::Play);
  EXPECT_EQ(fs::path(probe().lastPlayOn(common::comp_sound_control::kMusicChannel)->path).filename(), "music.mp3");
  EXPECT_EQ(pref("music"), engine::Record("on"));
  tap(footer().musicSwitch());
  EXPECT_EQ(pref("music"), engine::Record("off"));
  EXPECT_EQ(lastOnMusic(), engine::AudioEvent::Kind::Pause);
}

TEST_F(Home, TheBackKeyOnTheHomeScreenQuitsTheApp) {
  startApp();
  backKey();
  EXPECT_TRUE(rt->quitRequested()) << "a fresh start";

  // Home again through the plain transition scene: the back key still quits.
  startApp();
  // The first card of page 2 can be tapped here although page 1 is showing only because tap() goes
  // to the card itself; the scene check two lines down confirms that it opened.
  tap(home().cards()[4]);
  settle();
  ASSERT_EQ(scene(), "Scenes.Games.scene-game-sorting");
  // routeNext() passes through the transition scene, so the home scene finds that scene recorded
  // as the previous one, and not the game. The 1500 ms have to cover both changes.
  G().Director->routeNext("Scenes.landing");
  rt->advance(1500);
  ASSERT_EQ(scene(), "Scenes.landing");
  EXPECT_EQ(G().Director->previousScene, "Scenes.transition-helper");
  // Checked before the key as well, so that the quit is known to come from the key and not from
  // the route taken.
  EXPECT_FALSE(rt->quitRequested());
  backKey();
  EXPECT_TRUE(rt->quitRequested());
}

TEST_F(Home, TheRacingGamesKeepTheirSavedRaceAndTheirMusic) {
  withRacingContent();
  startApp("en", 640, 360);  // the same content area as 1280 x 720, a quarter of the pixels to draw
  // Saved after the start but before the game is opened, so the race has to read them on entry.
  // Car 3 differs from the 1 that a game without a saved car shows below.
  savePref("saved_hill_car_index", 3);
  savePref("saved_hill_level_index", 7);
  // This reference may be kept across the scene changes, since the sound controls hang on G() and
  // not on a scene.
  auto& sounds = *G().sound_controls;
  // Cards 10 and 11 are on page 3: 10 / 4 + 1 = 3.
  slider().jumpToSlide(3, 0);

  tap(home().cards()[10]);
  settle();
  ASSERT_EQ(scene(), "Scenes.Games.scene-hill-racing");
  EXPECT_EQ(current<RacingScene>().carIndex(), 3);
  EXPECT_EQ(current<RacingScene>().level(), 7);
  EXPECT_TRUE(current<RacingScene>().race());
  EXPECT_EQ(sounds.musicPath(), "Assets/Cars/Games/Sounds/Music/Kids_Bg.mp3");
  tap(current<RacingScene>().backButton());
  ASSERT_TRUE(current<RacingScene>().pauseDialog()) << "the back button pauses";
  rt->advance(1000);
  tap(current<RacingScene>().pauseDialog()->home);
  settle();
  ASSERT_EQ(scene(), "Scenes.landing") << "the pause dialog's home button goes home";
  EXPECT_EQ(sounds.musicPath(), "Assets/Cars/sounds/music.mp3") << "the theme music is back";

  // With the music switched off a race neither starts its own nor puts the theme's back.
  tap(footer().musicSwitch());
  // No jump is needed this time, because the home scene came back on page 3, the page of the card
  // opened before.
  tap(home().cards()[11]);
  settle();
  ASSERT_EQ(scene(), "Scenes.Games.scene-monster-racing");
  EXPECT_EQ(current<RacingScene>().carIndex(), 1) << "never saved";
  EXPECT_EQ(sounds.musicPath(), std::nullopt);
  backHome();
  // Checked again at home: the return from a race puts the theme back in the first half of this
  // test, and must not do so with the switch off.
  EXPECT_EQ(sounds.musicPath(), std::nullopt);
}

// Screenshots of the three pages with the built content, for a reader to look at.
class HomeShots : public Home {
 protected:
  // Calls AppTest::SetUp() directly, past the set-up of HomeTest, and points res at the built
  // content itself. Tests on this fixture must therefore not use writeRes() or
  // withRacingContent(), which would write into that tree. A failed ASSERT here makes gtest skip
  // the test body.
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_FALSE(hometest::builtResources().empty()) << "TG_RESOURCE_DIR is not set";
    res = hometest::builtResources();
  }
};

TEST_F(HomeShots, ThreePagesOnTwoScreens) {
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
    startApp("en", w, h);
    for (int page = 1; page <= 3; ++page) {
      slider().jumpToSlide(page, 0);
      // Gives the page a few frames to be drawn after the jump, which itself takes no time.
      rt->advance(100);
      shot("home-" + std::to_string(w) + "x" + std::to_string(h) + "-page" + std::to_string(page));
    }
    EXPECT_EQ(scene(), "Scenes.landing");
  }
}

}  // namespace
