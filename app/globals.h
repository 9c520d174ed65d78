#pragma once
// The app's globals: every value and shared service that start-up publishes, in one struct
// reached through G(). Field names are the globals' own names, spelt as the app has always spelt
// them (current_teheme, dificulty): they also name saved preferences and analytics values.
//
// The screen configuration (config.h) fills the screen values; start-up (startup.h) fills the
// rest, creates the services and defines the start-up rules, which are the free functions at the
// bottom of this header. Tests call resetGlobals() for a fresh set per test.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/record.h"
#include "engine/files/file_areas.h"

namespace engine {
class PreferenceStore;
struct XmlElement;
}
namespace common {
class comp_localization;
class comp_sound_control;
class comp_download_manager;
class comp_backbutton;
struct comp_device;
class Ads;
class Analytics;
}  // namespace common
namespace Classes::Util {
class Director;
}

// One jigsaw grid size.
struct JigsawSize {
  std::string label;     // "3x3", "4x3", "4x4", "5x4"
  int x = 3;             // columns
  int y = 3;             // rows
  int node = 30;         // tab margin
  double lscalex = 0.35; // scale of the pieces in the tray
};

// The settings table: each field is the saved preference of the same name, true when never saved.
struct ConfigTable {
  bool music = true;
  bool sound = true;
  bool overlay = true;   // faint picture on the jigsaw board
  bool border = true;    // piece outlines on the jigsaw board
  bool autosnap = true;  // a jigsaw piece is placed while it is dragged
  bool hint = true;      // the held jigsaw piece's home blinks
};

struct Globals {
  // --- screen values (screen configuration; never changed afterwards) ---
  double aspectRatio = 1.7;   // long side over short side, cut down to tenths
  std::string aspect = "wi";  // "wi" above 1.5, else "sq"
  double globalScale = 1.25;
  std::vector<std::string> colors{"8229b0", "00d000", "d70000", "f13bd6", "05bdd8",
                                  "1515e0", "e1e10f", "f56606", "5f3408"};
  std::string current_teheme = "Cars";
  std::string first_file = "airplane.mp3";  // marker of a present speech pack
  std::string version = "3.0.1";

  // --- settings and jigsaw values ---
  ConfigTable config;
  std::map<std::string, JigsawSize> possible_sizes;
  JigsawSize selected_size{"3x3", 3, 3, 30, 0.35};
  double loffsetx = 0, roffsetx = 0, yoffset = 10, lscalex = 0.65;

  // --- state ---
  std::optional<std::string> music;  // "on", "off", or nothing (never saved: counts as on)
  std::string sound = "on";
  std::string dificulty = "easy";    // "easy" or "hard"
  std::string language = "English";
  std::string language_name = "English";
  engine::Area lang_dir = engine::Area::Resources;  // file area of the current recordings
  std::string lang_path = "Assets/Cars/sounds/Speech/English/";
  bool downPress = false;  // set by the back-key listener on a press, never cleared
  // The scene document the layout authoring scene lays out (null: none); it clears it when done.
  std::shared_ptr<engine::XmlElement> xml;

  // --- theme configuration (Assets/Cars/config.json) ---
  engine::Record themeConf = engine::Record::object();  // puzzles, spin_puzzles, shadow_slides, jigsaw, baloons ...
  engine::Record titles = engine::Record::object();     // English language name -> app title
  engine::Record app_banners = engine::Record::array(); // [{image, apk}]
  std::string apkID, appID, app_more_apps_url, admob_id, flurry_id;
  // Base address of the speech packs (the English name and ".zip" are appended): the configured
  // HTTPS server, or the file URL of the packs built with the app (comp_download_manager).
  std::string speech_pack_url;

  // --- services ---
  engine::PreferenceStore* preference = nullptr;  // owned by the runtime
  std::shared_ptr<common::comp_localization> localization;
  std::shared_ptr<common::comp_sound_control> sound_controls;
  std::shared_ptr<common::comp_download_manager> download_manager;
  std::shared_ptr<Classes::Util::Director> Director;
  std::shared_ptr<common::comp_backbutton> backbutton;
  std::shared_ptr<common::comp_device> device;
  std::shared_ptr<common::Ads> ads;
  std::shared_ptr<common::Analytics> analytics;

  // --- state behind the start-up rules ---
  int64_t day_of_install = 0;      // install time, seconds of the OS clock
  int interstitial_counter = -1;   // can_show_interstitial / decrease_ad_count

  // --- data modules loaded so far, by module name (requireData) ---
  std::map<std::string, engine::Record> modules;
};

// The current globals (made on first use).
Globals& G();
// Replaces the globals with a fresh default set (each test starts from one).
void resetGlobals();

// A data module by its name ("Assets.Cars.config" is the JSON file "Assets/Cars/config.json" of
// the resources), read on first use and cached in G().modules; null when it is missing or not
// valid JSON (a failed read is tried again on the next call).
const engine::Record* requireData(const std::string& moduleName);

// --- start-up rules (times are seconds of the runtime's OS clock) ---
// True once more than two days (172800 s) have passed since day_of_install.
bool can_show_house_ad();
// True when no spin_time is saved, when it lies after now (a clock set back), or when more than
// 12 hours (43200 s) have passed since it.
bool can_do_spin();
// True while fewer spin puzzles are won (the listed ids of the preference spin_puzzles) than
// themeConf.spin_puzzles holds.
bool can_show_spin();
// themeConf.spin_puzzles count minus the won ones.
int spin_puzzles_left();
// The current language's cheer names (keys of lang_path + "cheer/data.plist" in lang_dir), in
// file order (names that are not plain file names are left out); nothing when that file is
// missing.
std::optional<std::vector<std::string>> get_random_cheer();
// Alternates true, false, true ... from a counter that starts at -1.
bool can_show_interstitial();
void decrease_ad_count();

// The preference key's value, when it was saved (nothing without a preference store).
std::optional<engine::Record> pref(const std::string& key);
// A saved whole number in [lo, hi]; nothing when the key was never saved or holds anything else
// (another type, a fraction, a value out of range), which every reader treats as never saved.
// Every number the app takes from the store goes through here (engine/core/whole_number.h).
std::optional<int64_t> wholePref(const std::string& key, int64_t lo, int64_t hi);

// Saves one preference (no-op without a store); true when saved.
bool savePref(const std::string& key, const engine::Record& value);

// The times the app saves and the --clock it runs at: whole seconds of the OS clock after
// 1970-01-01 00:00:00 (0 is what an unset clock reads) up to the end of the year 9999. Inside this
// range the start-up rules' sums and differences of two times cannot overflow.
constexpr int64_t kFirstClockSecond = 1;
constexpr int64_t kLastClockSecond = 253402300799;

// Guards for names and folders read from files and preferences: a plain name has no separator
// and is not "." or ".."; a confined path has no ".." segment and no backslash.
bool isPlainName(const std::string& name);
bool isConfinedPath(const std::string& path);
