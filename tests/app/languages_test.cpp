// The language list: which languages it offers (three downloaded names hide the other
// downloadable ones), the row labels, where the ticked row opens, the 10-unit line between a
// pick and a scroll, a pick of a shipped language and of a downloaded one (its pack fetched from a
// loopback server and then heard, or failing and taken all the same), the back key and the close
// picture, and screenshots.
#include "Scenes/scene-languages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Footer.h"
#include "Classes/Util/Director.h"
#include "Scenes/landing.h"
#include "app/fixtures/home_fixture.h"
#include "common/comp_backbutton.h"
#include "common/comp_download_manager.h"
#include "common/comp_localization.h"
#include "common/comp_sound-control.h"
#include "engine/native/alert_dialog.h"
#include "engine/store/preference_store.h"

namespace {

namespace fs = std::filesystem;
using common::LanguageEntry;
using Scenes::scene_languages::LanguagesScene;

// English name, native name and whether its recordings ship, in list order.
struct Offered {
  const char* name;
  const char* native;
  // Decides whether writeLanguages() puts an airplane.mp3 into the language's folder, the file by
  // which a pack counts as present.
  bool shipped;
};
// The order is part of the tests: English comes first and is ticked on a fresh start, and the
// scroll offsets below count on Arabic at index 4 and Chinese at index 12.
const std::vector<Offered> kOffered{
    {"English", "English", true},    {"German", "Deutsch", true},     {"English(UK)", "English(UK)", false},
    {"French", "Français", false},   {"Arabic", "العربية", false},    {"Thai", "ไทย", false},
    {"Greek", "ελληνικά", false},    {"Korean", "한국의", false},     {"Dutch", "Nederlands", false},
    {"Polish", "Polski", false},     {"Japanese", "にほんご", false}, {"Hindi", "हिन्दी", false},
    {"Chinese", "中国的", false},    {"Malay", "هاس ملايو", false}};

// Reduces entries to their names with the order kept, so that one comparison checks both the
// choice and the order of a list.
std::vector<std::string> names(const std::vector<LanguageEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.name);
  return out;
}

// Works on a small made-up speech tree instead of the real content. A test arranges its files and
// saved values first, then calls startApp() and open(); the rows belong to the list scene and are
// looked up again after each opening.
class Languages : public hometest::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    writeLanguages();
    hometest::writePng(res / "Assets/Interface/checkmark.png", 22, 17, 40, 200, 40);
    hometest::writePng(res / "Assets/Interface/close.png", 40, 39, 200, 40, 40);
  }
  // The speech root: the offered list, every language's words, the shipped packs' markers.
  void writeLanguages() {
    // Each language gets a word table, shipped or not, in which "car" names the language itself;
    // one lookup then tells which table is loaded. Tests that call writeShell() call this again
    // afterwards, so that the offered list is the one from kOffered.
    std::vector<std::pair<std::string, std::string>> list;
    for (const auto& o : kOffered) {
      list.emplace_back(o.name, o.native);
      writeRes(std::string("Assets/Cars/sounds/Speech/") + o.name + "/data.plist",
               apptest::plist({{"car", std::string("car in ") + o.name}}));
      if (o.shipped) writeRes(std::string("Assets/Cars/sounds/Speech/") + o.name + "/airplane.mp3", apptest::wav(100));
    }
    writeRes("Assets/Cars/sounds/Speech/languages.plist", apptest::plist(list));
  }
  void save(const std::string& key, const engine::Record& value) {
    // Starts a small runtime just to reach the preference store. It replaces a running app, so
    // call it before startApp(), which then finds the value as if saved in an earlier session.
    startRuntime(320, 240);
    rt->service<engine::PreferenceStore>().set(key, value);
  }

  LanguagesScene& list() { return current<LanguagesScene>(); }
  // Opens the list from the home screen's footer.
  void open() {
    // The way in is the footer's button, so the home scene has to be showing.
    ASSERT_EQ(scene(), "Scenes.landing");
    tap(current<Scenes::landing::LandingScene>().footer()->languageButton());
    settle();
    ASSERT_EQ(scene(), "Scenes.scene-languages");
  }
  // Fails with an exception when the name is not listed, since there is no row to return. The
  // reference points into the list scene and is good for as long as that scene lives.
  const Scenes::scene_languages::Row& row(const std::string& name) {
    for (const auto& r : list().rows())
      if (r.entry.name == name) return r;
    throw std::runtime_error("no row " + name);
  }
  // A finger that goes down on the row's label, moves by (dx, dy) and lifts.
  void touchRow(const std::string& name, float dx, float dy) {
    // Taken once, before the finger goes down, because the label moves along when the list
    // scrolls. The move comes in two halves: for 11 units up the first stops at 5.5, still within
    // the limit, and the second crosses it.
    const auto p = centre(row(name).label);
    input().touchBegin(0, p.x, p.y);
    input().touchMove(0, p.x + dx / 2, p.y + dy / 2);
    input().touchMove(0, p.x + dx, p.y + dy);
    input().touchEnd(0, p.x + dx, p.y + dy);
    rt->step();
  }
  // The y of the incoming scene's view a little into a change: below 0 for a slide down.
  float incomingYDuringChange(const std::string& target) {
    // Has to be called right after the touch or key, before settle(), when the view would have
    // arrived. If the incoming scene does not exist the result is 0, which fails a check for below
    // 0 as well as one for above 0.
    rt->advance(100);
    auto s = scenes().scene(target);
    return s ? s->view()->y() : 0;
  }
};

// Calls the rule directly, without an app, so no fixture is needed.
TEST(LanguageListRule, ThreeDownloadedNamesHideTheOtherDownloadableLanguages) {
  std::vector<LanguageEntry> all;
  for (const auto& o : kOffered) all.push_back({o.name, o.native});
  const std::vector<std::string> allNames = names(all);
  struct Case {
    const char* what;
    engine::Record downloaded;
    std::vector<std::string> listed;
  };
  // Two saved names change nothing, the third brings the limit in. English, German, English(UK)
  // and French stay although they are not saved, as the rule does not count them as downloadable.
  // The result keeps the order of the full list.
  const std::vector<Case> cases{
      {"nothing saved", engine::Record(), allNames},
      {"two names", {{"Arabic", "Arabic"}, {"Thai", "Thai"}}, allNames},
      {"three names",
       {{"Arabic", "Arabic"}, {"Thai", "Thai"}, {"Greek", "Greek"}},
       {"English", "German", "English(UK)", "French", "Arabic", "Thai", "Greek"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(names(Scenes::scene_languages::listedLanguages(all, c.downloaded)), c.listed) << c.what;
  // More names than the 14 offered in these tests, so a downloadable name need not be in the
  // offered list.
  EXPECT_EQ(Scenes::scene_languages::downloadableLanguages().size(), 21u);
}

TEST(LanguageListRule, Labels) {
  struct Case {
    LanguageEntry entry;
    const char* label;
  };
  // Three forms: English has a label of its own, a language whose two names differ shows both, and
  // one whose names are equal shows the name once.
  for (const Case& c : {Case{{"English", "English"}, "English (International)"},
                        Case{{"German", "Deutsch"}, "German (Deutsch)"},
                        Case{{"English(UK)", "English(UK)"}, "English(UK)"},
                        Case{{"Arabic", "العربية"}, "Arabic (العربية)"}})
    EXPECT_EQ(Scenes::scene_languages::rowLabel(c.entry), c.label);
}

TEST_F(Languages, TheListShowsTheOfferedLanguagesWithTheCurrentOneTicked) {
  startApp();
  open();
  ASSERT_EQ(list().rows().size(), kOffered.size());
  // Row i has its top at 60 x i, so the 14 rows run from 0 to 780 and end at 840. This holds while
  // the list is not scrolled, as on a fresh start with the first row ticked.
  for (size_t i = 0; i < kOffered.size(); ++i) {
    const auto& r = list().rows()[i];
    EXPECT_EQ(r.entry.name, kOffered[i].name);
    EXPECT_NEAR(r.hitArea->contentBounds().yMin, 60.f * static_cast<float>(i), 0.01) << "60-unit rows from the top";
    EXPECT_EQ(r.selected, i == 0);
  }
  EXPECT_EQ(row("English").label->text(), "English (International)");
  EXPECT_EQ(row("German").label->text(), "German (Deutsch)");
  EXPECT_EQ(row("German").label->font(), "Helvetica");
  // An ASSERT, because the mark's position is read next. Its centre at y = 27 lies inside the
  // first row, which runs from 0 to 60.
  ASSERT_NE(list().checkMark(), nullptr);
  EXPECT_NEAR(centre(list().checkMark()).x, 15, 0.01);
  EXPECT_NEAR(centre(list().checkMark()).y, 27, 0.01);
  EXPECT_TRUE(row("English").hitArea->isVisible()) << "the faint band";
  EXPECT_FALSE(row("German").hitArea->isVisible());
  EXPECT_EQ(G().backbutton->size(), 1u);
}

TEST_F(Languages, TheTickedRowOpensInView) {
  struct Case {
    const char* language;
    float offset;  // the list's scroll offset when it opens
  };
  startApp();
  // Read from a first start at the default size; the cases below start at the same size, so the
  // value stays right for them.
  const float H = rt->content().visibleHeight();
  const float rowsHeight = 60.f * static_cast<float>(kOffered.size());
  // The list opens with the ticked row 100 units from the top, as far as its ends allow. Arabic,
  // row 4, starts at 240, which gives -(240 - 100) = -140. German at 60 would need +40 and is held
  // at 0. Chinese at 720 would need -620 and is held at the end of the list, -(840 - H).
  for (const Case& c : {Case{"German", 0}, Case{"Arabic", -(4 * 60 - 100)},
                        Case{"Chinese", -(rowsHeight - H)}}) {
    SCOPED_TRACE(c.language);
    // Clears the previous case's language; it has to come before save(), which opens the store
    // again.
    fs::remove_all(docs);
    save("language", c.language);
    apptest::writeFile(temp / c.language / "airplane.mp3", apptest::wav(100));  // no download alert
    startApp();
    open();
    EXPECT_NEAR(list().scrollView()->offset(), c.offset, 0.01);
    EXPECT_TRUE(row(c.language).selected);
  }
}

TEST_F(Languages, ALanguageOutsideTheListTicksNothing) {
  // Three downloaded names without Korean cut the list to seven rows, so the current language has
  // no row that could be ticked.
  save("downloaded", {{"Arabic", "Arabic"}, {"Thai", "Thai"}, {"Greek", "Greek"}});
  // Goes straight to the store, since save() has just left a runtime up.
  rt->service<engine::PreferenceStore>().set("language", "Korean");
  apptest::writeFile(temp / "Korean/airplane.mp3", apptest::wav(100));  // its pack came earlier
  startApp();
  open();
  EXPECT_EQ(list().rows().size(), 7u);
  for (const auto& r : list().rows()) EXPECT_FALSE(r.selected) << r.entry.name;
  EXPECT_EQ(list().checkMark(), nullptr);
  EXPECT_EQ(list().scrollView()->offset(), 0);
}

TEST_F(Languages, TenUnitsPickAndElevenScroll) {
  struct Case {
    const char* what;
    float dx, dy;
    bool picks;
  };
  // The limit holds for each direction by itself: 10 left and 10 down together are about 14 units,
  // and still a pick. Eleven sideways is no pick either, though the list has nowhere to go in that
  // direction.
  const std::vector<Case> cases{
      {"still", 0, 0, true},           {"10 up", 0, -10, true},          {"10 sideways", 10, 0, true},
      {"11 up scrolls", 0, -11, false}, {"11 sideways", 11, 0, false},    {"10 both ways", -10, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Needed because a pick is saved: without it the scrolling cases would start in French and the
    // check for English would fail.
    fs::remove_all(docs);
    startApp();
    open();
    // Fetched before the touch, as a pick at once begins the change to the home scene.
    const auto scroll = list().scrollView();
    touchRow("French", c.dx, c.dy);
    if (c.picks) {
      EXPECT_EQ(G().language, "French");
      EXPECT_EQ(scroll->offset(), 0) << "a pick does not scroll";
    } else {
      EXPECT_EQ(G().language, "English");
      // Up by 11 gives an offset of -11, and 11 sideways gives 0, which is dy in both cases.
      EXPECT_EQ(scroll->offset(), c.dy) << "the list follows the finger";
      // Gives a change of scene time to finish, so that one started by mistake would show in the
      // next check.
      settle();
      EXPECT_EQ(scene(), "Scenes.scene-languages");
    }
  }
}

TEST_F(Languages, PickingAShippedLanguage) {
  startApp();
  ASSERT_EQ(G().localization->get("car"), "car in English");
  open();
  // Events logged by the start and the opening of the list stay in the log, so the new ones are
  // counted from here.
  const size_t before = analytics().size();
  // Forgets the sound of the footer's button that opened the list.
  probe().clear();
  touchRow("German", 0, 0);

  EXPECT_EQ(G().language, "German");
  EXPECT_EQ(G().language_name, "Deutsch");
  EXPECT_EQ(G().lang_dir, engine::Area::Resources);
  EXPECT_EQ(G().lang_path, "Assets/Cars/sounds/Speech/German/");
  EXPECT_EQ(G().localization->get("car"), "car in German") << "the word table changed";
  EXPECT_EQ(pref("language"), engine::Record("German"));
  EXPECT_EQ(pref("language_name"), engine::Record("Deutsch"));
  EXPECT_EQ(pref("lang_dir"), engine::Record("res"));
  EXPECT_EQ(pref("lang_path"), engine::Record("Assets/Cars/sounds/Speech/German/"));
  EXPECT_EQ(pref("downloaded"), std::nullopt) << "not a downloadable language";
  const auto events = analytics();
  // Nothing has been advanced beyond the touch yet: all three events, the home scene's included,
  // come with the pick itself. An ASSERT, because the lines below index into the list.
  ASSERT_EQ(events.size(), before + 3);
  EXPECT_EQ(events[before], "scene_enter Language German Selected");
  EXPECT_EQ(events[before + 1], "scene_enter Language German Selected");
  EXPECT_EQ(events[before + 2], "scene_enter Landing") << "the home scene, built as the change begins";
  EXPECT_EQ(played("button"), 0) << "a pick plays no sound";

  // Measured while the change is still running; the settle() that follows ends it.
  EXPECT_LT(incomingYDuringChange("Scenes.landing"), 0) << "slides down";
  settle();
  ASSERT_EQ(scene(), "Scenes.landing");
  EXPECT_EQ(current<Scenes::landing::LandingScene>().footer()->languageLabel()->text()->text(), "German");

  // A restart keeps the choice.
  startApp();
  EXPECT_EQ(G().language, "German");
  EXPECT_EQ(G().localization->get("car"), "car in German");
}

TEST_F(Languages, PickingADownloadableLanguageFetchesItsPackAndLimitsTheList) {
  // The server comes first because writeShell() needs its address. The pack holds a folder named
  // after the language, so unpacking it into the temporary area gives Arabic/airplane.mp3.
  apptest::LoopbackServer server(
      {{"/packs/Arabic.zip",
        {200, apptest::zipBytes(root / "zip", {{"Arabic/airplane.mp3", apptest::wav(150)},
                                               {"Arabic/car.mp3", apptest::wav(250)}})}}});
  writeShell(server.base());
  writeLanguages();
  // Two names saved beforehand, so that the pick of Arabic makes the third and brings in the limit
  // tested at the end.
  save("downloaded", {{"Thai", "Thai"}, {"Greek", "Greek"}});
  startApp();
  open();
  EXPECT_EQ(list().rows().size(), kOffered.size()) << "two names: everything is offered";
  touchRow("Arabic", 0, 0);

  EXPECT_EQ(G().language, "Arabic");
  EXPECT_EQ(G().lang_dir, engine::Area::Temporary);
  // A path inside the temporary area, which lang_dir names. A shipped language has its full path
  // under the resources instead.
  EXPECT_EQ(G().lang_path, "/Arabic/");
  EXPECT_EQ(pref("lang_dir"), engine::Record("temp"));
  EXPECT_EQ(pref("downloaded"), (engine::Record{{"Thai", "Thai"}, {"Greek", "Greek"}, {"Arabic", "Arabic"}}));
  const auto events = analytics();
  ASSERT_GE(events.size(), 3u);
  // Compared from the end, as the start of the app has logged events of its own.
  EXPECT_EQ(std::vector<std::string>(events.end() - 3, events.end()),
            (std::vector<std::string>{"scene_enter Language Arabic Selected", "scene_enter Language Arabic Selected",
                                      "scene_enter Landing"}));
  settle();
  EXPECT_EQ(scene(), "Scenes.landing") << "taken at once, while the pack downloads";

  // The length of a download is not fixed, so this waits for a condition: the marker file is there
  // and the queue is empty.
  ASSERT_TRUE(runUntil([&] {
    return fs::exists(temp / "Arabic/airplane.mp3") && G().download_manager->pending() == 0;
  }));
  // A single request: the pick asks for the pack once, and the change to the home scene does not
  // ask again.
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"/packs/Arabic.zip"}));
  // A game binds the spoken name from the speech folder the pick chose, and it plays.
  auto& sounds = *G().sound_controls;
  // Binds the file to a key and plays it by that key, with lang_path put in front: "/Arabic/" +
  // "car.mp3". The check below strips the temporary folder, so the result does not depend on where
  // that is.
  sounds.prepare_effect({{"object_name", G().lang_path + "car.mp3"}});
  probe().clear();
  sounds.play_effect("object_name");
  ASSERT_EQ(probe().plays().size(), 1u);
  EXPECT_EQ(fs::path(probe().plays()[0].path).lexically_relative(temp), "Arabic/car.mp3");

  // With a third downloaded name the other downloadable languages are gone the next time.
  open();
  std::vector<std::string> shown;
  for (const auto& r : list().rows()) shown.push_back(r.entry.name);
  EXPECT_EQ(shown, (std::vector<std::string>{"English", "German", "English(UK)", "French", "Arabic", "Thai", "Greek"}));
  EXPECT_TRUE(row("Arabic").selected);
}

TEST_F(Languages, ALanguageWhosePackCannotBeFetchedIsStillTaken) {
  apptest::LoopbackServer server({});  // every request answers 404
  writeShell(server.base());
  writeLanguages();
  startApp();
  open();
  touchRow("Dutch", 0, 0);
  settle();
  EXPECT_EQ(scene(), "Scenes.landing");
  EXPECT_EQ(G().language, "Dutch");
  // The word table comes from the resources and not from the pack, so it is there whatever happens
  // to the download.
  EXPECT_EQ(G().localization->get("car"), "car in Dutch") << "its words show at once";
  // A failed download leaves the queue too, so an empty queue says that the attempt is over, not
  // that it worked.
  ASSERT_TRUE(runUntil([&] { return G().download_manager->pending() == 0; }));
  EXPECT_TRUE(rt->service<engine::AlertDialog>().isShowing()) << "the download alert";
  EXPECT_EQ(pref("downloaded"), (engine::Record{{"Dutch", "Dutch"}})) << "the name stays";
  EXPECT_FALSE(fs::exists(temp / "Dutch/airplane.mp3"));
}

TEST_F(Languages, TheBackKeyGoesHomeUpwardsAndTheCloseButtonDownwards) {
  // German is neither the default nor the first row, so the last check can tell a kept language
  // from one that was reset.
  save("language", "German");
  startApp();
  scenes().registerScene<hometest::StubScene>("Scenes.somewhere");
  open();
  backKey();
  EXPECT_GT(incomingYDuringChange("Scenes.landing"), 0) << "slides up";
  settle();
  ASSERT_EQ(scene(), "Scenes.landing");

  // Opened from another scene, the close picture goes back there.
  G().Director->animateTopTo("Scenes.somewhere");
  // Each change has to finish before the next begins; the Director then holds Scenes.somewhere as
  // the previous scene, which is where the close picture leads.
  settle();
  G().Director->animateTopTo("Scenes.scene-languages");
  settle();
  ASSERT_EQ(G().Director->previousScene, "Scenes.somewhere");
  probe().clear();
  tap(list().closeButton());
  EXPECT_EQ(played("button"), 1);
  EXPECT_LT(incomingYDuringChange("Scenes.somewhere"), 0) << "slides down";
  settle();
  EXPECT_EQ(scene(), "Scenes.somewhere");
  EXPECT_EQ(G().language, "German") << "closing picks nothing, not even the row beneath it";
}

// Screenshots of the list with the built content, for a reader to look at.
class LanguageShots : public Languages {
 protected:
  // Skips the set-up of Languages and HomeTest, so the made-up speech tree is not written. Since
  // res is the built content itself, tests here must not call writeLanguages() or writeRes().
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_FALSE(hometest::builtResources().empty()) << "TG_RESOURCE_DIR is not set";
    res = hometest::builtResources();
  }
};

TEST_F(LanguageShots, TheListOnTwoScreens) {
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
    startApp("en", w, h);
    open();
    // More rows than the 14 of the made-up list, which shows that the built content is the one in
    // the picture.
    EXPECT_GT(list().rows().size(), 20u);
    shot("languages-" + std::to_string(w) + "x" + std::to_string(h));
  }
}

}  // namespace
