// The earlier start-up: from an empty store, on the stores each start-up wrote, its sound keys,
// its untouched speech preferences and its banner over the bridge.
#include <gtest/gtest.h>

#include <string>

#include "app/fixtures/app_fixture.h"
#include "common/comp_ads.h"
#include "common/comp_download_manager.h"
#include "common/comp_sound-control.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/preference_store.h"
#include "main_old.h"

namespace {

namespace fs = std::filesystem;

// Counts the banner calls; every other call does nothing.
class BannerBridge : public common::AdBridge {
 public:
  // init and ainit are counted apart because the earlier start-up is expected to call only the
  // second.
  int shows = 0, hides = 0, inits = 0, ainits = 0;
  void init() override { ++inits; }
  void loadSAV() override {}
  void loadSAI() override {}
  void loadAMI() override {}
  bool hasSAV() override { return false; }
  bool hasSAI() override { return false; }
  bool hasInterstitial() override { return false; }
  void showSAV() override {}
  void showSAI() override {}
  void showAMI() override {}
  void ainit() override { ++ainits; }
  void LogEvent(const std::string&, const engine::Record&) override {}
  void show() override { ++shows; }
  void hide() override { ++hides; }
};

// Each start-up gets a runtime of its own, while the preferences under docs stay between them. A
// test can therefore write a store, start on it and read back what was left.
class MainOld : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    writeShell();
    // Both pointers hold the same object: bridge goes into the start-up options, and banner keeps
    // the concrete type so that the counters can be read.
    banner = std::make_shared<BannerBridge>();
    bridge = banner;
  }
  void startOld() {
    startRuntime(320, 240);
    startup::Options o;
    o.facts = common::DeviceFacts{};
    o.bridge = bridge;
    main_old::start(*rt, o);
    rt->step();
  }
  // Writes one preference into the store, as an earlier run would have left it.
  void saveBefore(const std::string& key, const engine::Record& value) {
    // This runtime exists only to reach the store, and the next start-up replaces it. Call this
    // before startOld or startApp, since a value saved later is not there when the start-up reads
    // its preferences.
    startRuntime(320, 240);
    rt->service<engine::PreferenceStore>().set(key, value);
  }
  // An empty result means that the key was never stored, which the tests use to show that a
  // start-up left a preference alone.
  std::optional<engine::Record> saved(const std::string& key) { return rt->service<engine::PreferenceStore>().get(key); }
  std::shared_ptr<BannerBridge> banner;
};

TEST_F(MainOld, FromAnEmptyStore) {
  startOld();
  const Globals& g = G();
  EXPECT_EQ(main_old::state().selected_size, (main_old::SizeRecord{"3x2", 3, 2, 35, 0.35}));
  EXPECT_TRUE(g.possible_sizes.empty());
  EXPECT_EQ(g.yoffset, 10);
  EXPECT_EQ(g.lscalex, 0.65);
  // The speech pack was asked for, but nobody took its report.
  EXPECT_EQ(g.language, "English");
  EXPECT_EQ(g.lang_path, "Assets/Cars/sounds/Speech/English/");
  EXPECT_FALSE(saved("lang_dir"));
  EXPECT_FALSE(saved("lang_path"));
  EXPECT_TRUE(saved("day_of_install"));
  // The bridge itself: no init, ainit once, no pacing.
  EXPECT_EQ(banner->inits, 0);
  EXPECT_EQ(banner->ainits, 1);
  EXPECT_TRUE(g.ads->canShowInterstitial());
  // The free function alternates, so three calls in a row give true, false, true. Another call
  // placed between these lines would turn the later answers round.
  EXPECT_TRUE(can_show_interstitial());
  EXPECT_FALSE(can_show_interstitial());
  EXPECT_TRUE(can_show_interstitial());
  EXPECT_EQ(rt->service<engine::SceneManager>().currentSceneName(), "Scenes.landing");
}

TEST_F(MainOld, TheThirteenSoundKeysAndNoLaterOnes) {
  // The built tree, where every key's file exists.
  const char* built = std::getenv("TG_RESOURCE_DIR");
  // Without the variable the test ends here, before a null pointer is assigned to res.
  ASSERT_NE(built, nullptr);
  // The folder has to be switched before the start-up, which binds its sound keys from the files
  // it finds there.
  res = built;
  startOld();
  const auto& sounds = *G().sound_controls;
  ASSERT_EQ(main_old::soundKeys().size(), 13u);
  EXPECT_EQ(main_old::soundKeys().front(), "break");
  EXPECT_EQ(main_old::soundKeys().back(), "circle-come");
  for (const auto& key : main_old::soundKeys()) EXPECT_TRUE(sounds.isBound(key)) << key;
  // This list is checked in both directions. The current start-up binding these keys on the same
  // tree shows that their files exist, so their absence after the earlier one is not caused by a
  // missing file.
  const char* later[] = {"unlocking", "wheel-spinning", "egg-pop", "kcheer", "smile", "panel-out", "jump", "cheer", "obs"};
  for (const char* key : later) EXPECT_FALSE(sounds.isBound(key)) << key;
  startApp();
  // The controls are fetched through G() again because the reference above was taken from the
  // earlier start-up.
  for (const char* key : later) EXPECT_TRUE(G().sound_controls->isBound(key)) << key << ": the current start-up binds it";
}

TEST_F(MainOld, SavedSizesThroughBothStartUps) {
  const engine::Record wholeRecord = {{"label", "4x4"}, {"x", 4}, {"y", 4}, {"node", 25}, {"lscalex", 0.65}};
  // Both start-ups run on one store, the current one first. The whole-record case therefore also
  // shows that the current start-up leaves a value it cannot use in place: it falls back to 3x3,
  // and the earlier one still reads 4x4.
  struct Case {
    const char* name;
    std::optional<engine::Record> saved;
    const char* current;  // what the current start-up selects
    const char* earlier;  // what the earlier one selects
  } cases[] = {
      {"nothing", std::nullopt, "3x3", "3x2"},
      {"a label, as the current start-up saves it", engine::Record("5x4"), "5x4", "3x2"},
      {"a whole record, as the earlier size menu saves it", wholeRecord, "3x3", "4x4"},
      {"a record of no earlier size", engine::Record{{"label", "9x9"}, {"x", 9}}, "3x3", "3x2"},
      {"a record without a label", engine::Record{{"x", 4}, {"y", 4}}, "3x3", "3x2"},
      {"a number", engine::Record(42), "3x3", "3x2"},
  };
  for (const auto& c : cases) {
    // Emptying the folder keeps one case's preference from reaching the next, above all the case
    // that saves nothing.
    fs::remove_all(docs);
    if (c.saved) saveBefore("selected_size", *c.saved);
    startApp();
    EXPECT_EQ(G().selected_size.label, c.current) << c.name;
    startOld();
    EXPECT_EQ(main_old::state().selected_size.label, c.earlier) << c.name;
    // A right label could still come with wrong numbers, so the whole selected record is compared
    // with the table's entry of that label.
    for (const auto& size : main_old::size_conf()) {
      if (size.label != c.earlier) continue;
      EXPECT_EQ(main_old::state().selected_size, size) << c.name;
    }
  }
  EXPECT_DOUBLE_EQ(main_old::size_conf()[2].node, 27.5);
  EXPECT_DOUBLE_EQ(main_old::size_conf()[4].lscalex, 0.7);
}

TEST_F(MainOld, TheSpeechFolderStaysAsReadWhileTheCurrentStartUpSavesIt) {
  startApp();
  EXPECT_TRUE(saved("lang_path")) << "the current start-up's listener saves the speech folder";
  // The current start-up has just saved lang_path, so the store must be emptied or the last checks
  // would find that older value.
  fs::remove_all(docs);
  // German differs from the language used on an empty store, so the path below can only follow
  // from this preference.
  saveBefore("language", engine::Record("German"));
  startOld();
  EXPECT_EQ(G().language, "German");
  EXPECT_EQ(G().lang_path, "Assets/Cars/sounds/Speech/German/") << "built from the language, not from the pack's report";
  EXPECT_FALSE(saved("lang_dir"));
  EXPECT_FALSE(saved("lang_path"));
}

TEST_F(MainOld, TheBannerShowsOnceUntilItIsHidden) {
  startOld();
  EXPECT_EQ(banner->hides, 1) << "the home scene hides the banner when it is entered";
  auto& ads = *G().ads;
  // The second call must not reach the bridge: the banner counts as shown until hideAd, after
  // which one more call gets through.
  ads.showAds();
  ads.showAds();
  EXPECT_EQ(banner->shows, 1);
  ads.hideAd();
  EXPECT_EQ(banner->hides, 2);
  ads.showAds();
  EXPECT_EQ(banner->shows, 2);

  // In the simulator the facade is empty, and the current start-up shows no banner either.
  const int shows = banner->shows;
  // startOld always passes default device facts, so the start is written out here with the
  // simulator fact set.
  startRuntime(320, 240);
  startup::Options o;
  o.facts = common::DeviceFacts{};
  o.facts->simulator = true;
  o.bridge = bridge;
  main_old::start(*rt, o);
  G().ads->showAds();
  startApp();
  G().ads->showAds();
  EXPECT_EQ(banner->shows, shows);
}

}  // namespace
