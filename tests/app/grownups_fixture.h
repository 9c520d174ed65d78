#pragma once
// Shared fixture of the parents-area and more-apps tests: the app-shell tree with a theme
// configuration that carries the link settings and ten banners, small solid pictures for every
// picture these scenes draw, an analytics bridge that records, and a URL opener whose spawning
// is replaced, so nothing real opens and the tests read the addresses it was given.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Util/Director.h"
#include "app/fixtures/app_fixture.h"
#include "common/comp_ads.h"
#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/native/url_opener.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"

namespace grownups {

constexpr const char* kStorePage = "https://store.example.org/app?id=";
constexpr const char* kStoreSearch = "https://store.example.org/search?maker=toy";
constexpr const char* kSupport = "help@example.org";
constexpr const char* kSocialApp = "toyapp://page/42";
constexpr const char* kSocialWeb = "https://social.example.org/toy";
constexpr const char* kApk = "org.example.toygarage";
constexpr int kBanners = 10;
const char kPrivacyText[] = "<h1>Privacy</h1>\n<p>The app collects nothing.</p>\n";

inline std::string bannerApk(int i) { return "org.example.banner" + std::to_string(i); }

// Records what the facades send: every analytics event's item_id (content_type scene_enter).
class RecordingBridge : public common::AdBridge {
 public:
  std::vector<std::string> items;
  void init() override {}
  void loadSAV() override {}
  void loadSAI() override {}
  void loadAMI() override {}
  bool hasSAV() override { return false; }
  bool hasSAI() override { return false; }
  bool hasInterstitial() override { return false; }
  void showSAV() override {}
  void showSAI() override {}
  void showAMI() override {}
  void ainit() override {}
  void LogEvent(const std::string& name, const engine::Record& params) override {
    if (name == "select_content" && params.value("content_type", "") == "scene_enter")
      items.push_back(params.value("item_id", ""));
  }
};

class GrownUpsTest : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    recorder = std::make_shared<RecordingBridge>();
    bridge = recorder;
  }

  // The fixture tree: the shell, the link settings, the banners, the pictures and the privacy text.
  void writeTree() {
    writeShell();
    engine::Record banners = engine::Record::array();
    for (int i = 1; i <= kBanners; ++i)
      banners.push_back({{"image", "common/Images/scene-info/appdata/b" + std::to_string(i) + ".png"},
                         {"apk", bannerApk(i)}});
    const engine::Record config = {
        {"themeConf", {{"puzzles", {"tricycle", "airplane", "car"}}, {"spin_puzzles", {"airplane_v2"}}}},
        {"titles", {{"English", "Toy Garage"}}},
        {"apkID", kApk},
        {"app_banners", banners},
        {"app_more_apps_url", kStoreSearch},
        {"store_page_url", kStorePage},
        {"support_mail", kSupport},
        {"social_app_link", kSocialApp},
        {"social_page_url", kSocialWeb}};
    writeRes("Assets/Cars/config.json", config.dump(1));
    writeRes("Assets/sounds/effects/swipe.mp3", apptest::wav(100));
    writeRes("Privacy.txt", kPrivacyText);

    const std::string p = "common/Images/parents/";
    picture(p + "kids.png", 528, 239, {250, 230, 120});
    picture(p + "review.png", 458, 179, {240, 140, 160});
    picture(p + "store.png", 538, 199, {140, 220, 150});
    picture(p + "connect.png", 488, 175, {150, 190, 240});
    for (const char* tab : {"info", "heart", "plus", "more"}) {
      picture(p + tab + ".png", 33, 33, {200, 200, 200});
      picture(p + tab + "-on.png", 33, 33, {255, 200, 0});
    }
    picture(p + "logo.png", 123, 51, {255, 255, 255});
    picture(p + "slidebg.png", 219, 45, {20, 50, 110});
    picture(p + "btnback.png", 45, 45, {255, 120, 0});
    picture(p + "pg-active.png", 12, 12, {255, 255, 255});
    picture(p + "pg-inactive.png", 12, 12, {90, 90, 90});
    picture(p + "prev.png", 25, 25, {255, 220, 0});
    picture(p + "next.png", 25, 25, {255, 220, 0});
    picture("Assets/Interface/close.png", 40, 39, {230, 30, 30});
    for (int i = 1; i <= kBanners; ++i)
      picture("common/Images/scene-info/appdata/b" + std::to_string(i) + ".png", 64, 32,
              {20 * i, 255 - 20 * i, 120});
  }

  void picture(const std::string& rel, int w, int h, testsupport::Rgba c) {
    testsupport::writeSolidPng(res / rel, w, h, {c.r, c.g, c.b, 255});
  }

  // Points the app at the built resource tree instead of the fixture tree (read-only: nothing
  // is written there), for screenshots of the real content.
  void useBuiltResources() {
    const char* built = std::getenv("TG_RESOURCE_DIR");
    ASSERT_NE(built, nullptr) << "TG_RESOURCE_DIR is not set";
    res = built;
  }

  // Starts the app and replaces the opener's spawning: `opened` lists the addresses, the answer
  // is `spawnWorks`.
  void boot(int width = 1280, int height = 720) {
    startApp("en", width, height);
    rt->service<engine::UrlOpener>().setSpawner([this](const std::vector<std::string>& argv) {
      opened.push_back(argv.back());
      return spawnWorks;
    });
    recorder->items.clear();
  }

  // Opens a scene as the home footer does and lets the slide finish.
  void open(const std::string& scene) {
    G().Director->animateBottomTo(scene);
    rt->advance(600);
  }

  engine::SceneManager& scenes() { return rt->service<engine::SceneManager>(); }
  engine::Input& input() { return rt->service<engine::Input>(); }
  template <class T>
  std::shared_ptr<T> current() {
    return std::dynamic_pointer_cast<T>(scenes().currentScene());
  }
  void tapOn(const engine::DisplayObjectPtr& o) {
    const auto c = centre(o);
    input().tap(c.x, c.y);
  }
  static engine::Point centre(const engine::DisplayObjectPtr& o) {
    const auto b = o->contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }
  // A back-key press and release, then the 500 ms swallow.
  void backKey() {
    input().key("back");
    rt->advance(600);
  }

  // Sound keys played since the last clear (by file name).
  std::vector<std::string> played() {
    std::vector<std::string> keys;
    for (const auto& e : rt->service<engine::Audio>().probe().plays())
      keys.push_back(std::filesystem::path(e.path).stem().string());
    return keys;
  }
  int playCount(const std::string& key) {
    int n = 0;
    for (const auto& k : played()) n += k == key;
    return n;
  }
  void clearSounds() { rt->service<engine::Audio>().probe().clear(); }

  float W() { return rt->content().visibleWidth(); }
  float H() { return rt->content().visibleHeight(); }

  std::shared_ptr<RecordingBridge> recorder;
  std::vector<std::string> opened;
  bool spawnWorks = true;
};

}  // namespace grownups
