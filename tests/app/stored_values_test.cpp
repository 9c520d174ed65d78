// Every value the app reads from the preference store, given what a damaged or hand-edited store
// may hold: the app starts, opens the screen that reads it, and behaves as if it had never been
// saved. Each key is one case; a case compares what the app shows and saves with each odd value
// against a run where the key is missing (the sanitizer build also catches a cast out of range).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <sstream>

#include "Classes/Puzzle/puzzle_list.h"
#include "Scenes/Games/scene-racing.h"
#include "Scenes/Puzzle/main-menu.h"
#include "Scenes/SpinWheel/daily_spin.h"
#include "Scenes/scene-languages.h"
#include "Scenes/scene-more-apps.h"
#include "app/fixtures/puzzle_fixture.h"
#include "common/comp_download_manager.h"
#include "engine/store/preference_store.h"

namespace {

namespace fs = std::filesystem;
using engine::Record;

// What a store may hold in place of a key's proper value.
std::vector<Record> oddValues() {
  return {0,
          -1,
          std::numeric_limits<int64_t>::max(),
          std::numeric_limits<int64_t>::min(),
          std::numeric_limits<uint64_t>::max(),
          1e300,
          -1e300,
          0.5,
          "not a value",
          Record::object({{"a", 1}}),
          Record::array({1, "two"})};
}

class StoredValues : public puzzletest::PuzzleTest, public ::testing::WithParamInterface<std::string> {
 protected:
  using Probe = std::function<std::string(StoredValues&)>;

  // Opens a scene and lets its effect end.
  void open(const std::string& scene) {
    scenes().gotoScene(scene);
    settle();
  }
  std::string saved(const std::string& key) {
    const auto v = pref(key);
    return v ? v->dump() : "missing";
  }

  // The globals start-up sets from the store, and the start-up rules.
  static std::string startup(StoredValues& t) {
    const Globals& g = G();
    const ConfigTable& c = g.config;
    std::ostringstream o;
    o << t.scene() << " config " << c.music << c.sound << c.overlay << c.border << c.autosnap << c.hint << " size "
      << g.selected_size.label << " " << g.dificulty << " " << g.language << " / " << g.language_name << " "
      << static_cast<int>(g.lang_dir) << " " << g.lang_path << " music-off " << (g.music == "off") << " installed "
      << g.day_of_install << " saved " << t.saved("day_of_install") << " house-ad " << can_show_house_ad();
    return o.str();
  }

  static std::string puzzleMenu(StoredValues& t) {
    t.open(Scenes::Puzzle::main_menu::kName);
    std::ostringstream o;
    o << t.scene() << " puzzles " << Classes::Puzzle::puzzle_list().size() << " spin " << can_do_spin()
      << can_show_spin();
    return o.str();
  }

  static std::string spinWheel(StoredValues& t) {
    const std::string menu = puzzleMenu(t);
    t.open(Scenes::SpinWheel::daily_spin::kName);
    return menu + " " + t.scene() + " tiles " + std::to_string(Scenes::SpinWheel::daily_spin::tileList().size());
  }

  static std::string moreApps(StoredValues& t) {
    t.open(Scenes::scene_more_apps::kName);
    return t.scene() + " visits " + t.saved("more_apps_count");
  }

  static std::string languageList(StoredValues& t) {
    t.open(Scenes::scene_languages::kName);
    const auto list = std::dynamic_pointer_cast<Scenes::scene_languages::LanguagesScene>(t.scenes().currentScene());
    return t.scene() + " rows " + (list ? std::to_string(list->rows().size()) : "none");
  }

  // The racing game that reads key: the car and level it starts with.
  static std::string racing(StoredValues& t, const std::string& key) {
    for (const auto& game : Scenes::Games::racing::raceGames()) {
      if (key != game.carKey && key != game.levelKey) continue;
      // Built at once: the indices are read when the race is, so no frame of the race needs to run.
      t.scenes().gotoScene(game.scene);
      t.rt->step();
      const auto race = std::dynamic_pointer_cast<Scenes::Games::racing::RacingScene>(t.scenes().currentScene());
      if (!race) return t.scene() + " is not a race";
      return t.scene() + " car " + std::to_string(race->carIndex()) + " level " + std::to_string(race->level()) +
             (race->race() ? " built" : " refused");
    }
    return "no game reads " + key;
  }

  // A speech pack fetched from a loopback server: the download service's own counters.
  static std::string speechDownload(StoredValues& t) {
    const std::string language = "Afrikaans";
    const std::string zip = apptest::zipBytes(t.root / "zip", {{language + "/" + G().first_file, apptest::wav(100)}});
    apptest::LoopbackServer server({{"/packs/" + language + ".zip", {200, zip}}});
    G().speech_pack_url = server.base();
    G().download_manager->download_language(language);
    const bool done = t.runUntil([&] {
      return fs::exists(t.temp / language / G().first_file) && !fs::exists(t.temp / language / "data.zip");
    });
    const auto list = pref("lang_array");
    const bool last = list && list->is_array() && !list->empty() && list->back() == language;
    return "unpacked " + std::to_string(done) + " count " + t.saved("download_cnt") + " listed last " +
           std::to_string(last);
  }

  static const std::map<std::string, Probe>& probes() {
    static const std::map<std::string, Probe> table = [] {
      std::map<std::string, Probe> m;
      for (const char* key : {"music", "sound", "overlay", "border", "autosnap", "hint", "selected_size", "dificulty",
                              "language", "language_name", "lang_dir", "lang_path", "day_of_install"})
        m[key] = startup;
      m["spin_time"] = puzzleMenu;
      m["spin_puzzles"] = spinWheel;
      m["more_apps_count"] = moreApps;
      m["downloaded"] = languageList;
      m["lang_array"] = speechDownload;
      m["download_cnt"] = speechDownload;
      for (const auto& game : Scenes::Games::racing::raceGames())
        for (const char* key : {game.carKey, game.levelKey})
          m[key] = [key = std::string(key)](StoredValues& t) { return racing(t, key); };
      return m;
    }();
    return table;
  }

  // A fresh store holding key = value (nothing when value is empty), the app started on it, and
  // what the probe saw.
  std::string runWith(const std::optional<Record>& value) {
    const std::string n = std::to_string(++runs_);
    docs = root / ("docs-" + n);
    temp = root / ("temp-" + n);
    if (value) {
      EXPECT_TRUE(engine::PreferenceStore(docs).set(GetParam(), *value));
    }
    startApp("en");
    return probes().at(GetParam())(*this);
  }

  int runs_ = 0;

 public:
  static std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (const auto& [key, probe] : probes()) out.push_back(key);
    return out;
  }
};

TEST_P(StoredValues, AnOddValueBehavesAsAMissingOne) {
  const std::string missing = runWith(std::nullopt);
  for (const Record& value : oddValues()) EXPECT_EQ(runWith(value), missing) << GetParam() << " = " << value.dump();
}

INSTANTIATE_TEST_SUITE_P(EveryKeyTheAppReads, StoredValues, ::testing::ValuesIn(StoredValues::keys()),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
