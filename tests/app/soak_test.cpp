// The soak: the whole app on the real resource tree, driven by seeded random input through every
// registered scene and freely from home, checking that what is alive comes back to the home
// screen's figures, that nothing stays locked or blocked, and that the engine logs no error.
//
// A failure names the seed and the number of the input that was last given; TG_SOAK_SEED=<seed>
// replays that seed alone. TG_SOAK_SEEDS (a list of seeds, or a count n for 1..n) and
// TG_SOAK_MINUTES (keep going with further seeds until that much time has passed) are for long
// runs (`make soak`). Each run's table (scene, inputs, figures against the baseline) is written
// to TG_TEST_OUTPUT/soak/.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Util/Director.h"
#include "Classes/Util/Overlay.h"
#include "Scenes/scene-languages.h"
#include "common/comp_backbutton.h"
#include "engine/core/live_counts.h"
#include "engine/core/log.h"
#include "engine/display/stage.h"
#include "engine/input/input.h"
#include "engine/native/ads.h"
#include "engine/native/alert_dialog.h"
#include "engine/native/native_layer.h"
#include "engine/native/url_opener.h"
#include "engine/scene/scene_manager.h"
#include "fixtures/app_fixture.h"
#include "support/content_files.h"

namespace {

namespace fs = std::filesystem;
using engine::LiveCounts;

constexpr const char* kHome = "Scenes.landing";
// A small window of the usual shape: the content area is the same, drawing costs less.
constexpr int kWidth = 480, kHeight = 270;

// The seeds `make test` runs (odd seeds have the ads stand-in on); a seed that once found a fault
// stays here with what it found.
// Seed 1, scenes: the learning games' sheet stayed alive on the home screen after the games.
const std::vector<uint64_t> kSceneSeeds{1};
const std::vector<uint64_t> kFreeRunSeeds{1, 2};

// How the app opens a scene: the callers' parameters, whether it comes as an overlay, and the
// scene it is opened from when that one's back-key handler serves it too.
struct Opening {
  engine::Record params = engine::Record::object();
  bool overlay = false, modal = false;
  std::string from = "";
};

Opening openingOf(const std::string& scene) {
  using engine::Record;
  static const std::map<std::string, Opening> table{
      {"Scenes.Shadow.shadow", {.params = {{"slide_index", 1}}}},
      {"Scenes.Memory.memory", {.params = {{"level", 1}}}},
      {"Scenes.Puzzle.scene-puzzle-pieces", {.params = {{"selected_object", "airplane"}, {"selected_object_index", 1}}}},
      {"Scenes.Jigsaw.jigsaw", {.params = {{"selected_object_index", 1}}}},
      {"Scenes.Jigsaw.transition-helper", {.params = {{"selected_object_index", 2}}}},
      {"Scenes.transition-helper", {.params = {{"next_scene", kHome}}}},
      {"Scenes.transition-helper-ADS", {.params = {{"next_scene", kHome}}, .overlay = true}},
      {"Scenes.scene-privacy", {.overlay = true, .modal = true, .from = "Scenes.scene-parents"}},
      {"Scenes.SpinWheel.daily_spin", {.from = "Scenes.Puzzle.main-menu"}},
  };
  const auto it = table.find(scene);
  return it == table.end() ? Opening{} : it->second;
}

// The seeds of this run: TG_SOAK_SEED alone, else TG_SOAK_SEEDS, else the fixed ones.
std::vector<uint64_t> seedsToRun(const std::vector<uint64_t>& fixed) {
  if (const char* one = std::getenv("TG_SOAK_SEED")) return {std::strtoull(one, nullptr, 10)};
  const char* list = std::getenv("TG_SOAK_SEEDS");
  if (!list || !*list) return fixed;
  std::vector<uint64_t> seeds;
  std::istringstream in(list);
  for (std::string word; in >> word;) seeds.push_back(std::strtoull(word.c_str(), nullptr, 10));
  if (seeds.size() == 1) {  // a count
    const uint64_t n = seeds.front();
    seeds.clear();
    for (uint64_t s = 1; s <= n; ++s) seeds.push_back(s);
  }
  return seeds;
}

double soakMinutes() {
  const char* m = std::getenv("TG_SOAK_MINUTES");
  return m ? std::strtod(m, nullptr) : 0;
}

// The figures compared against the home baseline. Frames always move; what is kept on purpose once
// made (data modules read, sound keys bound, which a later binding replaces) is checked by the
// repeated round instead, which must add nothing.
bool comparedAtHome(const std::string& name) {
  return name != "framesStepped" && name != "framesDrawn" && name != "dataModules" && name != "soundKeys";
}
bool comparedBetweenRounds(const std::string& name) { return name != "framesStepped" && name != "framesDrawn"; }

// "name=value (baseline)" for every compared figure that differs (with grownOnly, that grew), ""
// when all match.
std::string differences(const LiveCounts& now, const LiveCounts& base, bool (*compared)(const std::string&),
                        bool grownOnly = false) {
  std::string out;
  for (const auto& item : now.items())
    if (compared(item.name) && (grownOnly ? item.value > base[item.name] : item.value != base[item.name]))
      out += item.name + "=" + std::to_string(item.value) + " (" + std::to_string(base[item.name]) + ") ";
  return out;
}

// base, with the figures of the taken names read from now.
LiveCounts rebased(const LiveCounts& base, const LiveCounts& now, bool (*taken)(const std::string&)) {
  LiveCounts out;
  for (const auto& item : base.items()) out.add(item.name, taken(item.name) ? now[item.name] : item.value);
  return out;
}

class Soak : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(testsupport::builtTree().empty()) << "TG_RESOURCE_DIR is not set";
    engine::setLogObserver([this](engine::LogLevel level, const std::string& text) {
      std::lock_guard lock(errorsMutex_);  // workers may log too
      if (level == engine::LogLevel::Error) errors_.push_back(text);
    });
    std::map<std::string, apptest::LoopbackServer::Answer> routes;
    const fs::path packs = testsupport::builtTree().parent_path() / "packs";
    for (const char* language : {"German", "French", "Spanish"})
      routes["/packs/" + std::string(language) + ".zip"] = {200, apptest::readFile(packs / (std::string(language) + ".zip"))};
    server_ = std::make_unique<apptest::LoopbackServer>(routes, 256, std::chrono::minutes(30));
    table_.open(outputDir() / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".txt"));
  }
  void TearDown() override {
    resetGlobals();
    rt_.reset();
    engine::setLogObserver({});
  }

  static fs::path outputDir() {
    const fs::path dir = testsupport::outputDir() / "soak";
    fs::create_directories(dir);
    return dir;
  }

  // A fresh store and cache for a seed; the ads stand-in offers interstitials for odd seeds.
  void beginSeed(uint64_t seed) {
    seed_ = seed;
    input_ = 0;
    random_.seed(seed);
    clock_ = 1'700'000'000;
    ads_ = seed % 2 == 1;
    dir_ = testsupport::freshDir("soak-" + std::to_string(seed));
    startApp();
  }

  // The app started (again) on the seed's folders, settled on the home screen.
  void startApp() {
    resetGlobals();
    rt_.reset();
    rt_ = std::make_unique<engine::Runtime>(engine::RuntimeOptions{
        .headless = true, .width = kWidth, .height = kHeight, .seed = seed_, .resourceDir = testsupport::builtTree()});
    auto& areas = rt_->service<engine::FileAreas>();
    areas.setRoot(engine::Area::Documents, dir_ / "docs");
    areas.setRoot(engine::Area::Temporary, dir_ / "temp");
    rt_->setOsClock([this] { return clock_; });
    rt_->service<engine::Ads>().setTestInterstitials(ads_);
    rt_->service<engine::UrlOpener>().setSpawner([this](const std::vector<std::string>& argv) {
      opened_.push_back(argv.empty() ? "" : argv.back());
      return true;
    });
    startup::Options o;
    o.facts = common::DeviceFacts{};
    o.facts->language = "en";
    o.facts->pixelWidth = kWidth;
    o.facts->pixelHeight = kHeight;
    startup::start(*rt_, o);
    G().speech_pack_url = server_->base();  // packs other than the shipped one come from the loopback server
    ++starts_;
    run(1000);
    EXPECT_EQ(scenes().currentSceneName(), kHome) << "start " << starts_ << " at " << where();
    // The layer of the native stand-ins (alert, interstitial) is made on first use and kept.
    rt_->service<engine::NativeLayer>().top();
    settleHome();
    baseline_ = engine::liveCounts(*rt_);
    baselineLanguage_ = G().language;
  }

  engine::SceneManager& scenes() { return rt_->service<engine::SceneManager>(); }
  engine::Input& input() { return rt_->service<engine::Input>(); }

  std::string where() const {
    return "seed " + std::to_string(seed_) + ", input " + std::to_string(input_) + " (replay: TG_SOAK_SEED=" +
           std::to_string(seed_) + ")";
  }

  // Steps frames with a little real time between them for the download and unzip workers.
  void run(double ms) {
    for (double t = 0; t < ms && !rt_->quitRequested(); t += 100) {
      rt_->advance(std::min(100.0, ms - t));
      if (busyInBackground()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  bool busyInBackground() {
    const LiveCounts c = engine::liveCounts(*rt_);
    return c["downloads"] + c["extractions"] > 0;
  }

  bool timedWaitsOpen() const { return !Classes::Util::Overlay::global_overlays().empty(); }

  // Home, with every timed wait over, alerts answered, the ads placeholder closed and the scene
  // changes done.
  void settleHome() {
    auto& ads = rt_->service<engine::Ads>();
    auto& alerts = rt_->service<engine::AlertDialog>();
    for (int i = 0; i < 600 && (timedWaitsOpen() || ads.isShowing() || alerts.isShowing() || !scenes().idle()); ++i) {
      if (ads.isShowing()) ads.closeInterstitial();
      if (const auto buttons = alerts.buttonBounds(); alerts.isShowing() && !buttons.empty())
        input().tap((buttons[0].xMin + buttons[0].xMax) / 2, (buttons[0].yMin + buttons[0].yMax) / 2);
      run(100);
    }
    if (scenes().currentSceneName() != kHome || !scenes().overlayName().empty()) {
      if (!scenes().overlayName().empty()) scenes().hideOverlay();
      if (auto& director = G().Director) director->jumpToScene(kHome);
      for (int i = 0; i < 600 && (timedWaitsOpen() || !scenes().idle()); ++i) run(100);
    }
    run(1500);  // the home screen's own entrance and the last sounds end
    for (int i = 0; i < 100 && busyInBackground(); ++i) run(100);
  }

  // The figures back home, against the baseline; an empty text when they match.
  std::string checkHome(LiveCounts& base, bool (*compared)(const std::string&)) {
    settleHome();
    LiveCounts now = engine::liveCounts(*rt_);
    // A service made on first use lives as long as the runtime, with its frame hooks, sinks and
    // probes: those join the baseline (a repeated round checks that no more are made).
    if (now["services"] != base["services"]) {
      table_ << seed_ << "\tservices made: " << now["services"] - base["services"] << "\n";
      base = rebased(base, now, [](const std::string& name) {
        return name == "services" || name == "frameHooks" || name == "eventSinks" || name == "activityProbes";
      });
    }
    // The home screen's title is drawn in the chosen language: another text, other texture bytes.
    if (G().language != baselineLanguage_) {
      table_ << seed_ << "\tlanguage now " << G().language << "\n";
      base = rebased(base, now, [](const std::string& name) { return name == "textureBytes"; });
      baselineLanguage_ = G().language;
    }
    // What only ends with time (a sound, a tween of the home screen) is given a few more seconds.
    for (int i = 0; i < 10 && !differences(now, base, compared).empty(); ++i) {
      run(1000);
      now = engine::liveCounts(*rt_);
    }
    std::string faults = differences(now, base, compared);
    if (scenes().currentSceneName() != kHome) faults += "scene=" + scenes().currentSceneName() + " ";
    if (!scenes().overlayName().empty()) faults += "overlay=" + scenes().overlayName() + " ";
    if (G().backbutton && G().backbutton->isLocked()) faults += "back key locked ";
    if (input().blocked()) faults += "input blocked ";
    return faults;
  }

  void expectNoErrors() {
    std::lock_guard lock(errorsMutex_);
    if (errors_.empty()) return;
    ADD_FAILURE() << "the engine logged an error at " << where() << ": " << errors_.front();
    errors_.clear();
  }

  // --- the seeded input ---
  float uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(random_); }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  engine::Point randomPoint(float beyond = 0) {
    const auto& c = rt_->content();
    return {uniform(-beyond, c.visibleWidth() + beyond), uniform(-beyond, c.visibleHeight() + beyond)};
  }

  // The centre of a visible object that takes touches and listens for them, or a random point.
  engine::Point targetPoint() {
    std::vector<engine::DisplayObjectPtr> found;
    std::function<void(const engine::DisplayObjectPtr&)> walk = [&](const engine::DisplayObjectPtr& o) {
      if (!o->isVisible() && !o->isHitTestable()) return;
      if ((o->hasTouchListeners() || o->hasTapListeners()) && o->takesTouches()) found.push_back(o);
      if (auto g = std::dynamic_pointer_cast<engine::Group>(o))
        for (const auto& child : g->children()) walk(child);
    };
    walk(rt_->stagePtr());
    if (found.empty()) return randomPoint();
    const auto b = found[static_cast<size_t>(pick(static_cast<int>(found.size())))]->contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  }

  // One input, then the frames of a short pause; its description goes to the table.
  std::string oneInput() {
    ++input_;
    auto& in = input();
    const int kind = pick(20);
    std::ostringstream what;
    if (kind < 6) {
      const auto p = targetPoint();
      in.tap(p.x, p.y);
      what << "tap-object " << p.x << "," << p.y;
    } else if (kind < 8) {
      const auto p = randomPoint();
      in.tap(p.x, p.y);
      what << "tap " << p.x << "," << p.y;
    } else if (kind < 10) {  // a drag from an object, also past the edges
      const auto a = pick(2) ? targetPoint() : randomPoint();
      const auto b = randomPoint(200);
      const double ms = uniform(80, 900);
      in.drag(a.x, a.y, b.x, b.y, ms);
      what << "drag " << a.x << "," << a.y << " " << b.x << "," << b.y << " " << ms;
    } else if (kind < 11) {  // a flick
      const auto a = targetPoint();
      const float dx = uniform(-400, 400), dy = uniform(-200, 200);
      in.drag(a.x, a.y, a.x + dx, a.y + dy, 50);
      what << "flick " << a.x << "," << a.y << " by " << dx << "," << dy;
    } else if (kind < 12) {  // a touch the system cancels
      const auto a = targetPoint();
      in.touchBegin(0, a.x, a.y);
      run(50);
      in.touchMove(0, a.x + uniform(-60, 60), a.y + uniform(-60, 60));
      run(50);
      in.touchCancel(0);
      what << "cancelled touch " << a.x << "," << a.y;
    } else if (kind < 13) {  // a second finger while the first is down
      const auto a = targetPoint(), b = randomPoint();
      in.touchBegin(0, a.x, a.y);
      run(30);
      in.touchBegin(1, b.x, b.y);
      run(30);
      in.touchMove(0, a.x + 30, a.y);
      in.touchMove(1, b.x - 30, b.y);
      run(30);
      in.touchEnd(1, b.x - 30, b.y);
      in.touchEnd(0, a.x + 30, a.y);
      what << "two fingers";
    } else if (kind < 15 && (allowQuit_ || scenes().currentSceneName() != kHome)) {
      in.key("back");
      what << "back";
    } else if (kind < 16) {
      static const char* keys[] = {"volumeUp", "volumeDown", "a", "space", "menu"};
      const char* k = keys[pick(5)];
      in.key(k);
      what << "key " << k;
    } else if (kind < 17) {
      if (pick(3) == 0) {
        in.resume();
        what << "resume alone";
      } else {
        in.suspend();
        run(uniform(0, 500));
        in.resume();
        what << "suspend and resume";
      }
    } else if (kind < 18) {  // the device clock jumps hours or days
      const int64_t jump = pick(2) ? 3600 * (1 + pick(24)) : 86400 * (1 + pick(5));
      clock_ += jump;
      what << "clock +" << jump << " s";
    } else {
      const double ms = uniform(0, 3000);
      run(ms);
      what << "wait " << ms;
    }
    run(uniform(0, 300));
    expectNoErrors();
    return what.str();
  }

  // A burst of n inputs; stops early when the app quit (then it is started again on its store).
  void burst(int n) {
    for (int i = 0; i < n; ++i) {
      const std::string what = oneInput();
      if (rt_->quitRequested()) {
        table_ << "    #" << input_ << " " << what << " -> quit, restarted\n";
        startApp();
        return;
      }
    }
  }

  // Runs body on each seed of the run (begun fresh), stopping at the first failure; with
  // TG_SOAK_MINUTES, further seeds follow until that much time has passed.
  void forEachSeed(const std::vector<uint64_t>& fixed, const std::function<void()>& body) {
    const auto started = std::chrono::steady_clock::now();
    const double minutes = soakMinutes();
    std::vector<uint64_t> seeds = seedsToRun(fixed);
    for (size_t k = 0; k < seeds.size() && !HasFailure(); ++k) {
      beginSeed(seeds[k]);
      body();
      const std::chrono::duration<double, std::ratio<60>> elapsed = std::chrono::steady_clock::now() - started;
      if (k + 1 == seeds.size() && elapsed.count() < minutes) seeds.push_back(seeds.back() + 1);
    }
  }

  void open(const std::string& scene) {
    const Opening how = openingOf(scene);
    auto& director = G().Director;
    if (!how.from.empty() && director) {
      director->animateBottomTo(how.from, openingOf(how.from).params);
      run(1000);
    }
    if (how.modal) scenes().showOverlay(scene, how.params, "", 0, true);
    else if (how.overlay && director) director->showOverlay(scene, how.params);
    else if (director) director->animateBottomTo(scene, how.params);
    run(1000);
  }

  void row(const std::string& what, uint64_t inputs, const LiveCounts& now, const LiveCounts& base,
           const std::string& faults) {
    table_ << seed_ << "\t" << what << "\tinputs " << inputs << "\t";
    for (const auto& item : now.items())
      if (comparedBetweenRounds(item.name) && (item.value || base[item.name]))
        table_ << item.name << " " << item.value << "/" << base[item.name] << " ";
    table_ << (faults.empty() ? "ok" : "FAULT " + faults) << "\n";
    table_.flush();
  }

  std::unique_ptr<engine::Runtime> rt_;
  std::unique_ptr<apptest::LoopbackServer> server_;
  std::mt19937_64 random_;
  fs::path dir_;
  uint64_t seed_ = 0, input_ = 0;
  int starts_ = 0;
  bool ads_ = false;
  // false: a back press on the home screen becomes another key, so the app never quits
  bool allowQuit_ = true;
  int64_t clock_ = 1'700'000'000;
  LiveCounts baseline_;
  std::string baselineLanguage_;
  std::mutex errorsMutex_;
  std::vector<std::string> errors_, opened_;
  std::ofstream table_;
};

// (a) every registered scene, opened as the app opens it, a burst of input, then home: the figures
// equal the home baseline. (c) a repeated round adds nothing, not even to what is kept on purpose.
TEST_F(Soak, EveryRegisteredSceneReturnsHomeAsItFoundIt) {
  allowQuit_ = false;  // each round runs on one start, so the rounds compare
  forEachSeed(kSceneSeeds, [&] {
    const std::vector<std::string> names = scenes().registeredNames();
    ASSERT_GT(names.size(), 10u);
    // Each round begins alike: the same input and the app's random source from the seed, in the
    // language the first began in. What the app saved in one round still steers the next (with
    // seed 1 the second opens another puzzle's layout and first makes a service in the earlier
    // puzzle settings), so a later round can first use what the first did not: the first two
    // rounds make what is kept on purpose, and the third, which repeats them, must add nothing.
    const common::LanguageEntry startLanguage{G().language, G().language_name};
    LiveCounts beforeLast;
    for (int round = 1; round <= 3; ++round) {
      random_.seed(seed_);
      rt_->random().seed(seed_);
      for (const std::string& scene : names) {
        const uint64_t firstInput = input_ + 1;
        open(scene);
        expectNoErrors();
        burst(5 + pick(6));
        const std::string faults = checkHome(baseline_, comparedAtHome);
        row("r" + std::to_string(round) + " " + scene, input_ - firstInput + 1, engine::liveCounts(*rt_), baseline_,
            faults);
        EXPECT_EQ(faults, "") << scene << " at " << where();
        expectNoErrors();
        if (HasFailure()) return;
      }
      // Back to the first language as the list picks it (another brings its own title).
      if (G().language != startLanguage.name) {
        Scenes::scene_languages::pick(startLanguage);
        settleHome();
        EXPECT_EQ(G().language, startLanguage.name) << "at " << where();
      }
      if (round == 2) beforeLast = engine::liveCounts(*rt_);
    }
    const std::string grown = differences(engine::liveCounts(*rt_), beforeLast, comparedBetweenRounds, true);
    table_ << seed_ << "\tthe last round kept " << (grown.empty() ? "nothing more" : "more: " + grown) << "\n";
    EXPECT_EQ(grown, "") << "the last round kept more at " << where();
  });
}

// (b) a free run from home: wherever the input leads; a back press that quits starts the app again
// on the same store, which must come up on its home screen with the home figures.
TEST_F(Soak, AFreeRunFromHomeSurvivesQuitsAndRestarts) {
  forEachSeed(kFreeRunSeeds, [&] {
    const int startsBefore = starts_;
    for (int part = 0; part < 4; ++part) {
      const uint64_t firstInput = input_ + 1;
      burst(40);
      const std::string faults = checkHome(baseline_, comparedAtHome);
      row("free run " + std::to_string(part + 1), input_ - firstInput + 1, engine::liveCounts(*rt_), baseline_, faults);
      EXPECT_EQ(faults, "") << "free run at " << where();
      expectNoErrors();
      if (HasFailure()) return;
    }
    table_ << seed_ << "\tstarts " << (starts_ - startsBefore) << ", links opened " << opened_.size() << "\n";
  });
}

}  // namespace
