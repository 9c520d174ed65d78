// Start-up on a small resource tree: the first start on an empty store, a restart that reads the
// saved settings back, the start-up rules at their boundaries, the locale table, the settings
// that fall back to their defaults, and the home scene it ends on.
#include "startup.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/fixtures/app_fixture.h"
#include "Classes/Util/Director.h"
#include "common/comp_backbutton.h"
#include "common/comp_localization.h"
#include "common/comp_sound-control.h"
#include "engine/audio/audio.h"
#include "engine/files/json_text.h"
#include "engine/native/analytics.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/preference_store.h"
#include "globals.h"

namespace {

namespace fs = std::filesystem;

// Lines that do not decode are dropped, so a size check on the result counts well-formed events
// only. The whole log is read again on each call, so events from earlier starts on the same
// documents folder are included.
std::vector<engine::Record> analyticsLines(const fs::path& docs) {
  std::vector<engine::Record> out;
  std::istringstream in(apptest::readFile(docs / engine::Analytics::kLogFile));
  for (std::string line; std::getline(in, line);)
    if (auto r = engine::decodeJson(line)) out.push_back(*r);
  return out;
}

class Startup : public apptest::AppTest {
 protected:
  // No runtime starts here: each test first puts its settings and files in place and then starts
  // the app itself.
  void SetUp() override {
    AppTest::SetUp();
    writeShell();
  }
  // Looked up through rt on each call and not kept, so after a restart the answer comes from the
  // runtime that rt holds by then.
  engine::AudioProbe& probe() { return rt->service<engine::Audio>().probe(); }
  std::string scene() { return rt->service<engine::SceneManager>().currentSceneName(); }
  void save(const std::string& key, const engine::Record& value) {
    // Before a start-up: a store of the runtime's own on the documents folder.
    startRuntime(320, 240);
    rt->service<engine::PreferenceStore>().set(key, value);
  }
};

TEST_F(Startup, FirstStartOnAnEmptyStore) {
  startApp("en");
  const Globals& g = G();
  EXPECT_TRUE(g.config.music && g.config.sound && g.config.overlay && g.config.border && g.config.autosnap &&
              g.config.hint);
  EXPECT_EQ(g.selected_size.label, "3x3");
  EXPECT_EQ(g.possible_sizes.size(), 4u);
  EXPECT_EQ(g.dificulty, "easy");
  // With nothing saved the setting stays without a value instead of becoming "on", and the theme
  // music plays all the same, as the channel 1 checks show. Only a saved "off" is seen to silence
  // it, in the restart test.
  EXPECT_EQ(g.music, std::nullopt);
  EXPECT_EQ(g.sound, "on");
  EXPECT_EQ(g.yoffset, 10);
  EXPECT_EQ(g.lscalex, 0.65);
  EXPECT_EQ(g.themeConf["puzzles"].size(), 3u);
  EXPECT_EQ(g.apkID, "org.example.toygarage");

  // The theme music streams on channel 1, looped.
  const auto* music = probe().lastPlayOn(1);
  // Fatal on failure, because the next lines dereference the pointer.
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(fs::path(music->path).filename(), "music.mp3");
  EXPECT_EQ(music->loops, -1);
  EXPECT_TRUE(g.sound_controls->isBound("button"));
  EXPECT_TRUE(g.sound_controls->isBound("cheer"));
  EXPECT_FALSE(g.sound_controls->isBound("break")) << "not in this small tree";

  // The language from the locale, its shipped pack reported and saved.
  EXPECT_EQ(g.language, "English");
  EXPECT_EQ(g.lang_dir, engine::Area::Resources);
  EXPECT_EQ(g.lang_path, "Assets/Cars/sounds/Speech/English/");
  EXPECT_EQ(pref("lang_dir"), engine::Record("res"));
  EXPECT_EQ(pref("lang_path"), engine::Record("Assets/Cars/sounds/Speech/English/"));
  EXPECT_EQ(pref("language"), std::nullopt) << "only the language list saves the language";
  EXPECT_EQ(g.localization->get("car"), "Car");
  EXPECT_EQ(get_random_cheer(), (std::vector<std::string>{"great", "welldone"}));

  // The first start stamps the install day with the test clock. No time has passed since then, so
  // the house ad, which needs more than two days, is still off, while a store without a spin_time
  // allows a turn at once.
  EXPECT_EQ(pref("day_of_install"), engine::Record(clock));
  EXPECT_FALSE(can_show_house_ad());
  EXPECT_TRUE(can_do_spin());
  EXPECT_TRUE(can_show_spin());

  // The start is logged once; the home scene then logs its own entry.
  const auto events = analyticsLines(docs);
  // Fatal on failure, since the checks below index both events.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["name"], "select_content");
  EXPECT_EQ(events[0]["params"], (engine::Record{{"content_type", "app_level"}, {"item_id", "start"}}));
  EXPECT_EQ(events[1]["params"], (engine::Record{{"content_type", "scene_enter"}, {"item_id", "Landing"}}));

  EXPECT_EQ(scene(), "Scenes.landing");
  EXPECT_EQ(g.Director->previousScene, "Scenes.landing");
  EXPECT_EQ(g.backbutton->size(), 0u);
  EXPECT_EQ(engine::defaultAnchor().x, 0.5f);

  rt->advance(500);
  shot("landing");
  EXPECT_TRUE(testsupport::near(pixel(4, 4), {140, 209, 255, 255}, 4));
}

TEST_F(Startup, ARestartReadsTheSavedSettingsBack) {
  startApp("en");
  // Copied before the clock moves on by 1000, so the later checks can tell the first start's stamp
  // from one written again by the second start.
  const int64_t installed = clock;
  // This reference belongs to the first start's globals, so it is used only before the second
  // startApp.
  auto& store = *G().preference;
  // The values end in different ways: most are taken as saved, the text under "hint" is no usable
  // switch and leaves the hint on, and "sound" is ignored altogether.
  store.set({{"music", "off"},
             {"dificulty", "hard"},
             {"selected_size", "5x4"},
             {"overlay", false},
             {"hint", "anything"},
             {"sound", "off"},
             {"language", "German"},
             {"language_name", "Deutsch"},
             {"lang_dir", "temp"},
             {"lang_path", "/German/"}});
  // Puts a file of the German pack where the saved lang_dir and lang_path point, as a finished
  // download would have left it. The bytes come from the WAV helper in spite of the file's name.
  apptest::writeFile(temp / "German/airplane.mp3", apptest::wav(100));

  clock += 1000;
  startApp("en");
  const Globals& g = G();
  EXPECT_EQ(g.music, "off");
  EXPECT_EQ(probe().lastPlayOn(1), nullptr) << "no music when it was switched off";
  EXPECT_EQ(g.dificulty, "hard");
  EXPECT_EQ(g.selected_size.label, "5x4");
  EXPECT_EQ(g.selected_size.node, 25);
  EXPECT_FALSE(g.config.overlay);
  EXPECT_TRUE(g.config.hint);
  EXPECT_EQ(g.sound, "on") << "sounds start enabled whatever was saved";
  EXPECT_TRUE(g.sound_controls->enabled());
  EXPECT_EQ(g.language, "German");
  EXPECT_EQ(g.language_name, "Deutsch");
  EXPECT_EQ(g.lang_dir, engine::Area::Temporary);
  EXPECT_EQ(g.lang_path, "/German/");
  EXPECT_EQ(g.localization->get("car"), "Auto");
  EXPECT_EQ(g.day_of_install, installed);
  EXPECT_EQ(pref("day_of_install"), engine::Record(installed));
  EXPECT_EQ(analyticsLines(docs).size(), 4u) << "each start logs the start and the home scene's entry";
}

TEST_F(Startup, RulesAtTheirBoundaries) {
  startApp("en");
  const int64_t installed = clock;
  // 172800 is two days of 86400 seconds and the limit is strict: at installed + 172800 the ad is
  // still off, and one second later it is on.
  clock = installed + 172800;
  EXPECT_FALSE(can_show_house_ad()) << "exactly two days";
  clock += 1;
  EXPECT_TRUE(can_show_house_ad());

  // With T the saved spin_time, the clock visits T + 43200 (refused), T + 43201 (allowed), T - 1
  // (allowed) and T (refused). A turn is therefore blocked from T up to and including T + 43200.
  savePref("spin_time", clock);
  clock += 43200;
  EXPECT_FALSE(can_do_spin()) << "spin_time + 43200 equals now";
  clock += 1;
  EXPECT_TRUE(can_do_spin());
  clock -= 43202;
  EXPECT_TRUE(can_do_spin()) << "a turn saved after now (a clock set back) counts as none made";
  clock += 1;
  EXPECT_FALSE(can_do_spin()) << "now equals spin_time";
  // Back to T + 43201, where a turn is allowed again, so the waiting time cannot colour the puzzle
  // checks that follow.
  clock += 43201;

  // The small tree offers two spin puzzles, so one won leaves 2 - 1 = 1 and both won leave 0,
  // which also turns the spin offer off.
  savePref("spin_puzzles", engine::Record{"airplane_v2"});
  EXPECT_TRUE(can_show_spin());
  EXPECT_EQ(spin_puzzles_left(), 1);
  savePref("spin_puzzles", engine::Record{"airplane_v2", "car_v2"});
  EXPECT_FALSE(can_show_spin());
  EXPECT_EQ(spin_puzzles_left(), 0);

  // Asking changes the count, so the answers alternate: yes, no, yes. The next would be no, but
  // decrease_ad_count takes a step back and the answer is yes again. Adding or removing a call
  // here shifts the later answers.
  EXPECT_TRUE(can_show_interstitial());
  EXPECT_FALSE(can_show_interstitial());
  EXPECT_TRUE(can_show_interstitial());
  decrease_ad_count();
  EXPECT_TRUE(can_show_interstitial());
}

// Needs no fixture, because languageForCode is called without a runtime. "sv" and "bn" are codes
// without a row of their own and fall back to English, just as the empty code does.
TEST(LocaleTable, CodesToLanguages) {
  struct Case {
    const char *code, *language, *name;
  };
  for (const Case& c : {Case{"en", "English", "English"}, Case{"pt", "Portuguese", "Português"},
                        Case{"fil", "Filipino", "Filipino"}, Case{"sr", "Serbian", "Српски"},
                        Case{"sv", "English", "English"}, Case{"bn", "English", "English"},
                        Case{"", "English", "English"}}) {
    const auto [language, name] = startup::languageForCode(c.code);
    EXPECT_EQ(language, c.language) << c.code;
    EXPECT_EQ(name, c.name) << c.code;
  }
}

TEST_F(Startup, TheLocaleChoosesUntilALanguageIsSaved) {
  startApp("pt");
  EXPECT_EQ(G().language, "Portuguese");
  EXPECT_EQ(G().language_name, "Português");
  // Not shipped: the temporary folder is reported and saved before any download ends.
  EXPECT_EQ(G().lang_dir, engine::Area::Temporary);
  EXPECT_EQ(G().lang_path, "/Portuguese/");
  EXPECT_EQ(pref("lang_dir"), engine::Record("temp"));
  EXPECT_EQ(pref("lang_array"), (engine::Record{"Portuguese"}));

  clock += 10;
  // The first start saved the speech folder but not the language, so the locale decides once more.
  // The unlisted code gives English, whose shipped pack replaces the saved temporary folder.
  startApp("sv");
  EXPECT_EQ(G().language, "English");
  EXPECT_EQ(G().lang_path, "Assets/Cars/sounds/Speech/English/");
  EXPECT_EQ(pref("lang_dir"), engine::Record("res"));
}

TEST_F(Startup, UnexpectedSavedValuesTakeTheirDefaults) {
  struct Case {
    const char* key;
    engine::Record value;
  };
  // The first case is an object whose label names a real size, but the setting has to be plain
  // text. The second is text that names no offered size, and the third differs from a valid value
  // only by its capital letter.
  const std::vector<Case> cases{{"selected_size", {{"label", "5x4"}}},
                                {"selected_size", "2x2"},
                                {"dificulty", "Hard"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
    // Each case needs an empty store. Otherwise "2x2" would still be saved while "Hard" is tried,
    // and a failure could not be pinned on one value.
    fs::remove_all(docs);
    // Has to come before startApp, which reads the settings only while starting. Both defaults are
    // then checked in each round, so one odd value must not disturb the other setting either.
    save(c.key, c.value);
    startApp("en");
    EXPECT_EQ(G().selected_size.label, "3x3");
    EXPECT_EQ(G().dificulty, "easy");
  }
}

// The saved speech folder as start-up reads it back (the speech pack's report, which comes at
// once at start, would overwrite both globals, so the reading itself is asked here).
TEST_F(Startup, TheSavedSpeechFolderIsReadBackAndKeptInsideItsArea) {
  // The folder built from the language name, which is the answer whenever the saved path is
  // missing or refused.
  const std::string shipped = "Assets/Cars/sounds/Speech/German/";
  struct Case {
    const char* what;
    engine::Record dir, path;  // null: nothing saved
    engine::Area area;
    std::string folder;
  };
  // Area and folder are judged separately. A refused folder keeps the saved area, so "temp" with
  // "../../etc/" gives Temporary with the shipped path, and an unknown area keeps the saved
  // folder. "/German/../../" goes one level down and two up, so it ends above its area although it
  // starts inside.
  const std::vector<Case> cases{
      {"a downloaded pack", "temp", "/German/", engine::Area::Temporary, "/German/"},
      {"the resources", "res", shipped, engine::Area::Resources, shipped},
      {"an unknown area is the resources", "somewhere", "/German/", engine::Area::Resources, "/German/"},
      {"a folder above its area", "temp", "../../etc/", engine::Area::Temporary, shipped},
      {"a folder that climbs out on the way", "temp", "/German/../../", engine::Area::Temporary, shipped},
      {"a backslash", "temp", "..\\German\\", engine::Area::Temporary, shipped},
      {"a folder that is not text", "temp", 7, engine::Area::Temporary, shipped},
      {"nothing saved", nullptr, nullptr, engine::Area::Resources, shipped},
  };
  // One start serves all the cases, because savedSpeechFolder reads the store anew at each call.
  startApp("en");
  auto& store = rt->service<engine::PreferenceStore>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A stored null reads as nothing saved (the store keeps no way to forget a key).
    store.set("lang_dir", c.dir);
    // Both keys are written in each round, so nothing carries over from the case before.
    store.set("lang_path", c.path);
    const auto [area, folder] = startup::savedSpeechFolder("German");
    EXPECT_EQ(area, c.area);
    EXPECT_EQ(folder, c.folder);
  }
}

}  // namespace
