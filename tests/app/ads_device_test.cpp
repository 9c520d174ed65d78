// The ad facade's pacing and source order on a recording bridge, the simulator's empty facades,
// and the device facts drawn from the model name and the pixel size.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "Classes/Util/Director.h"
#include "app/fixtures/app_fixture.h"
#include "common/comp_ads.h"
#include "common/comp_device.h"
#include "engine/native/ads.h"
#include "engine/native/analytics.h"
#include "globals.h"

namespace {

// Notes each action in order. The has... queries answer from the flags and leave no entry, so the
// expected lists hold actions only.
class RecordingBridge : public common::AdBridge {
 public:
  std::vector<std::string> calls;
  bool sav = false, sai = false, any = false;

  void init() override { calls.push_back("init"); }
  void loadSAV() override { calls.push_back("loadSAV"); }
  void loadSAI() override { calls.push_back("loadSAI"); }
  void loadAMI() override { calls.push_back("loadAMI"); }
  bool hasSAV() override { return sav; }
  bool hasSAI() override { return sai; }
  bool hasInterstitial() override { return any; }
  void showSAV() override { calls.push_back("showSAV"); }
  void showSAI() override { calls.push_back("showSAI"); }
  void showAMI() override { calls.push_back("showAMI"); }
  void ainit() override { calls.push_back("ainit"); }
  void LogEvent(const std::string& name, const engine::Record& params) override {
    // Name and parameters share one string, so a single comparison checks both.
    calls.push_back(name + " " + params.dump());
  }
};

class AdFacade : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    writeShell();
    recorder = std::make_shared<RecordingBridge>();
    // Set before any test starts the app, so the calls made during start-up are recorded too. The
    // recorder member is the same object under its concrete type, through which tests set flags
    // and read calls.
    bridge = recorder;
  }
  std::shared_ptr<RecordingBridge> recorder;
};

TEST_F(AdFacade, StartUpInitialisesBothPartsAndLogsTheStart) {
  startApp("en");
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{
                                 "init", "ainit", R"(select_content {"content_type":"app_level","item_id":"start"})",
                                 R"(select_content {"content_type":"scene_enter","item_id":"Landing"})"}));
  // Drops the start-up entries, so the next list shows only what the load asked for, in order.
  recorder->calls.clear();
  G().ads->loadInterstitial();
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"loadSAV", "loadSAI", "loadAMI"}));
}

// Flags change between showings to prove the order of preference: SAI wins over the general
// source, SAV wins over SAI, and AMI is used when only the general flag is left.
TEST_F(AdFacade, AtMostOneInterstitialAMinuteFromTheBestReadySource) {
  startApp("en");
  auto& ads = *G().ads;
  recorder->calls.clear();
  recorder->any = recorder->sai = true;
  EXPECT_TRUE(ads.canShowInterstitial()) << "the first may come at once";
  ads.showInterstitial();
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"showSAI"}));

  rt->advance(10000);
  EXPECT_FALSE(ads.canShowInterstitial());
  // A refused attempt must leave the clock alone. The check at 61 s depends on it: counted from
  // this attempt, only 51 s would have passed by then.
  ads.showInterstitial();
  EXPECT_EQ(recorder->calls.size(), 1u) << "within the minute nothing";
  rt->advance(20000);
  EXPECT_FALSE(Classes::Util::Director::interstitialDue()) << "30 s after: the plain way, loaded or not";
  rt->advance(31000);
  EXPECT_TRUE(ads.canShowInterstitial()) << "the clock kept the first showing";
  recorder->sav = true;
  ads.showInterstitial();
  recorder->sav = recorder->sai = false;
  // Another full minute, counted from the second showing, which restarted the wait.
  rt->advance(61000);
  ads.showInterstitial();
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"showSAI", "showSAV", "showAMI"}));
}

TEST_F(AdFacade, TheSimulatorHasEmptyFacades) {
  bridge = nullptr;
  startRuntime();
  // Switched on before the start, so the later check that the engine holds no interstitial is made
  // with test ones enabled.
  rt->service<engine::Ads>().setTestInterstitials(true);
  startup::Options o;
  // The facts need a value before the simulator flag can be set through them. This test starts the
  // app itself, rather than through startApp(), to pass these options.
  o.facts = common::DeviceFacts{};
  o.facts->simulator = true;
  startup::start(*rt, o);
  rt->step();
  G().ads->loadInterstitial();
  EXPECT_FALSE(rt->service<engine::Ads>().hasInterstitial()) << "nothing asked the bridge";
  EXPECT_FALSE(G().ads->hasInterstitial());
  EXPECT_FALSE(G().ads->canShowInterstitial());
  EXPECT_FALSE(Classes::Util::Director::interstitialDue());
  EXPECT_FALSE(std::filesystem::exists(docs / engine::Analytics::kLogFile)) << "logEvent records nothing";
  EXPECT_TRUE(G().device->isSimulator);
}

TEST(DeviceFacts, FromModelAndPixelSize) {
  struct Case {
    const char* model;
    bool apple, ipad, android, google, kindle, nook;
  };
  // isGoogle is expected only in the row that is Android but neither isKindleFire nor isNook; that
  // row also shows that a model with no known name counts as Android.
  for (const Case& c : {Case{"iPad7,3", true, true, false, false, false, false},
                        Case{"iPhone12,1", true, false, false, false, false, false},
                        Case{"KFTT", false, false, true, false, true, false},
                        Case{"Kindle Fire", false, false, true, false, true, false},
                        Case{"WFJWI", false, false, true, false, true, false},
                        Case{"Nook HD", false, false, true, false, false, true},
                        Case{"BNRV200", false, false, true, false, false, true},
                        Case{"Desktop", false, false, true, true, false, false}}) {
    // All rows run through the same checks, so the model name is what tells a failing row apart.
    SCOPED_TRACE(c.model);
    common::DeviceFacts f;
    f.model = c.model;
    const auto d = common::comp_device::fromFacts(f);
    EXPECT_EQ(d.isApple, c.apple);
    EXPECT_EQ(d.is_iPad, c.ipad);
    EXPECT_EQ(d.isAndroid, c.android);
    EXPECT_EQ(d.isGoogle, c.google);
    EXPECT_EQ(d.isKindleFire, c.kindle);
    EXPECT_EQ(d.isNook, c.nook);
  }
  // Long side over short side decides, whichever way the screen is turned: 960/640 = 1.5 and
  // 1024/768 = 1.33 are not tall, while 1024/600 = 1.71 and 1280/720 = 1.78 are.
  for (const auto& [w, h, tall] : {std::tuple{640, 960, false}, std::tuple{600, 1024, true},
                                   std::tuple{1280, 720, true}, std::tuple{1024, 768, false}}) {
    common::DeviceFacts f;
    f.pixelWidth = w;
    f.pixelHeight = h;
    EXPECT_EQ(common::comp_device::fromFacts(f).isTall, tall) << w << "x" << h;
  }
}

}  // namespace
