// Audit of the built resource tree (TG_RESOURCE_DIR): every file the app names is there, every
// data file parses, every sound decodes to audible audio of a plausible length, and the two
// interface sheets carry exactly the frames and untrimmed sizes the widgets rely on.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sndfile.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/archive.h"
#include "engine/sheet/image_sheet.h"
#include "engine/store/sql_database.h"
#include "common/comp_fx.h"
#include "common/comp_parental-gate.h"
#include "common/scene-info.h"
#include "common/scene-languages.h"
#include "Classes/Jigsaw/SettingsMenu.h"
#include "Classes/Jigsaw/SettingsWindow.h"
#include "Classes/Jigsaw/SizeMenu.h"
#include "main_old.h"
#include "startup.h"
#include "support/content_files.h"
#include "support/headless.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

fs::path resources() { return testsupport::builtTree(); }

std::string slurp(const fs::path& file) { return testsupport::readFile(file); }

// Every file of the tree with the given extension (the build's own bookkeeping excluded).
std::vector<fs::path> treeFiles(const std::string& ext) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(resources()))
    if (e.is_regular_file() && e.path().extension() == ext && e.path().filename().string()[0] != '.')
      out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

using Decoded = testsupport::Sound;

Decoded decode(const fs::path& p) { return testsupport::decodeSound(p); }

// The effect sounds start-up binds, by sound key: taken from the app's own tables, so every
// file the app names is checked.
std::vector<std::pair<std::string, std::string>> effects() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto* table : {&startup::startSounds(), &startup::racingSounds()})
    out.insert(out.end(), table->begin(), table->end());
  return out;
}
const char* const kMusic = "Assets/Cars/sounds/music.mp3";

// Speech: the languages whose recordings ship in the tree, those fetched as packs, and those
// offered for download that have no pack because espeak-ng cannot speak them here (no Tagalog
// voice; the Thai voice reads the script letter by letter, vowels as consonants).
const std::vector<std::string> kShippedSpeech = {"English", "English(UK)", "French",  "German",  "Indonesian",
                                                 "Italian", "Portuguese",  "Russian", "Spanish", "Turkish"};
const std::vector<std::string> kPackedSpeech = {"Arabic",  "Dutch",   "Korean", "Polish",     "Ukrainian",
                                                "Vietnamese", "Afrikaans", "Bengali", "Chinese", "Danish",
                                                "Finnish", "Greek",   "Hindi",  "Japanese",   "Macedonian",
                                                "Malay",   "Norwegian", "Serbian", "Swedish"};
const std::vector<std::string> kUnspoken = {"Filipino", "Thai"};
const std::string kSpeechRoot = "Assets/Cars/sounds/Speech/";
constexpr size_t kVehicleNames = 60;

// The keys of a property list's dictionary, read the way the app reads it (element children
// only, keys at 1, 3, 5 ...). Empty when the file is missing or not a dictionary.
std::vector<std::string> plistKeys(const fs::path& p) {
  std::vector<std::string> keys;
  pugi::xml_document doc;
  if (!doc.load_file(p.c_str())) return keys;
  bool isKey = true;
  for (pugi::xml_node n : doc.document_element().first_child().children()) {
    if (n.type() != pugi::node_element) continue;
    if (isKey) keys.push_back(n.text().get());
    isKey = !isKey;
  }
  return keys;
}

// The files a language's speech folder must hold, relative to the folder above it
// ("German/airplane.mp3" ...): one recording per word of its table, the cheer list and one
// recording per cheer. `folder` is where that language's files can be read (for the cheer list).
std::set<std::string> speechFiles(const std::string& language, const fs::path& folder) {
  std::set<std::string> files = {language + "/airplane.mp3", language + "/cheer/data.plist"};
  for (const auto& key : plistKeys(resources() / kSpeechRoot / language / "data.plist"))
    files.insert(language + "/" + key + ".mp3");
  for (const auto& cheer : plistKeys(folder / "cheer/data.plist")) files.insert(language + "/cheer/" + cheer + ".mp3");
  return files;
}

// The racing games' content: engine loops, music, each game's levels, its scenery, controls and
// the selection panels (every picture at base and "-hd").
std::vector<std::string> racingPaths() {
  std::vector<std::string> paths = {
      "Assets/Cars/Games/Sounds/HillEngine/Kid_Monster_engine.wav", "Assets/Cars/Games/Sounds/HillEngine/Hill_Bee.wav",
      "Assets/Cars/Games/Sounds/HillEngine/Hill_Crab.wav",          "Assets/Cars/Games/Sounds/HillEngine/Hill_Dolphin.wav",
      "Assets/Cars/Games/Sounds/HillEngine/Hill_Mosquito.wav",      "Assets/Cars/Games/Sounds/HillEngine/Hill_Rhino.wav",
      "Assets/Cars/Games/Sounds/SpeedEngines/engine-disel-eleph.wav",
      "Assets/Cars/Games/Sounds/SpeedEngines/engine-disel-large.wav",
      "Assets/Cars/Games/Sounds/Music/Kids_Bg.mp3",                 "Assets/Cars/Games/Sounds/Music/Speed.mp3",
      "Assets/Cars/Games/Sounds/Music/Monster_Bg.mp3",
  };
  for (const char* game : {"Racing", "SpeedRacing", "HillClimb", "Monsters"}) {
    const std::string levels = std::string("Assets/Cars/Games/") + game + "/Levels/";
    for (int i = 1; i <= 9; ++i) paths.push_back(levels + std::to_string(i) + ".json");
    paths.push_back(levels + "paralax.json");
  }
  const std::vector<std::pair<std::string, std::vector<std::string>>> pictures = {
      {"Assets/Cars/Games/Racing/", {"stroke", "Ending"}},
      {"Assets/Cars/Games/Racing/Road/River/", {"bg-gradient", "base", "Pattern"}},
      {"Assets/Cars/Games/Racing/Scenes/River/",
       {"coin", "bcoin", "startflag", "endflag", "sinkhole", "cloud1", "cloud2", "bush", "flowers", "sign", "pattern"}},
      {"Assets/Cars/Games/Racing/UI/",
       {"fw", "fw-on", "bw", "bw-on", "jump", "jump-on", "coins-count-short", "coins-counter-single"}},
      {"Assets/Cars/Games/SpeedRacing/", {"stroke"}},
      {"Assets/Cars/Games/SpeedRacing/Road/", {"background", "patch-tropical"}},
      {"Assets/Cars/Games/SpeedRacing/Road/River/", {"base"}},
      {"Assets/Cars/Games/SpeedRacing/Scenes/River/", {"palm", "bush", "pattern", "hills"}},
      {"Assets/Cars/Games/SpeedRacing/UI/", {"fw", "fw-on", "bw", "bw-on", "rf", "rf-on", "rb", "rb-on"}},
      {"Assets/Cars/Games/HillClimb/", {"stroke"}},
      {"Assets/Cars/Games/HillClimb/Road/River/", {"base", "Pattern"}},
      {"Assets/Cars/Games/HillClimb/Scenes/River/", {"pine", "rock", "flowers", "pattern"}},
      {"Assets/Cars/Games/HillClimb/UI/", {"PedalAccOff", "PedalAccOn", "PedalBrakeOff", "PedalBrakeOn"}},
      {"Assets/Cars/Games/Monsters/", {"stroke"}},
      {"Assets/Cars/Games/Monsters/Road/River/", {"base", "Pattern"}},
      {"Assets/Cars/Games/Monsters/Scenes/River/", {"rock", "mushroom", "cactus", "pattern"}},
      {"Assets/Tovrel/Games/Racing/UI/",
       {"Car-Select-Panel", "Level-Select-Panel", "Car2", "Car6", "Car8", "Car10", "btn-prev", "btn-next", "pg-full",
        "pg-empty", "Stage-Node-Passed"}},
  };
  for (const auto& [folder, names] : pictures)
    for (const auto& name : names)
      for (const char* suffix : {".png", "-hd.png"}) paths.push_back(folder + name + suffix);
  return paths;
}

// The racing cars and obstacles: every car's sheet and descriptor at each resolution (the speed
// cars also at "-ipadhd", the monkey with its second descriptor), the body and sensor tables, the
// wheels and the dolphin's board; the obstacle tables and each obstacle's picture.
std::vector<std::string> racingCarPaths() {
  const char* const root = "Assets/Cars/Games/";
  const std::vector<std::pair<std::string, std::vector<std::string>>> games = {
      {"Racing", {"Car1", "Car2", "Car3", "Car4", "Car5"}},
      {"HillClimb", {"Bee", "Crab", "Dolphin", "Mosquito", "Rhino"}},
      {"Monsters", {"Beetle", "Crocodile", "Mamuth", "Pig", "Taz"}},
      {"SpeedRacing", {"bear", "deer", "lion", "monkey", "skunk"}},
  };
  std::vector<std::string> paths;
  for (const auto& [folder, cars] : games) {
    const std::string cars_ = root + folder + "/Cars/";
    for (const auto& car : cars) {
      std::vector<std::string> suffixes = {"", "-hd"};
      if (folder == "SpeedRacing") suffixes.push_back("-ipadhd");
      for (const auto& s : suffixes) {
        paths.push_back(cars_ + car + "/" + car + s + ".png");
        paths.push_back(cars_ + car + "/" + car + s + ".json");
      }
      if (folder == "SpeedRacing") paths.push_back(cars_ + car + "/" + car + "-physics.json");
    }
    paths.push_back(cars_ + "AllCars.json");  // the speed game's holds the bear alone
    if (folder == "HillClimb" || folder == "Monsters") paths.push_back(cars_ + "AllCarsSensors.json");
    paths.push_back(root + folder + "/Physics/o-farm.json");
  }
  paths.push_back(std::string(root) + "SpeedRacing/Cars/monkey/monkey1.json");
  paths.push_back(std::string(root) + "Racing/Physics/o-farm_old.json");
  for (const char* wheel : {"Racing/Cars/Car1/wheel", "Racing/Cars/Car2/wheel", "Racing/Cars/Car3/wheel",
                            "Racing/Cars/Car4/wheel-back", "Racing/Cars/Car5/whale", "HillClimb/Cars/Bee/wheel",
                            "HillClimb/Cars/Crab/wheel", "HillClimb/Cars/Dolphin/wheel", "HillClimb/Cars/Dolphin/additional",
                            "HillClimb/Cars/Mosquito/wheel", "HillClimb/Cars/Rhino/wheel", "Monsters/Cars/Beetle/wheel",
                            "Monsters/Cars/Crocodile/wheel", "Monsters/Cars/Mamuth/wheel", "Monsters/Cars/Pig/wheel",
                            "Monsters/Cars/Taz/wheel", "SpeedRacing/Cars/bear/wheel", "SpeedRacing/Cars/deer/wheel",
                            "SpeedRacing/Cars/lion/wheel"})
    for (const char* s : {".png", "-hd.png"}) paths.push_back(std::string(root) + wheel + s);
  std::vector<std::string> front = {"farm_obsticle"};
  for (int k = 1; k <= 10; ++k) front.push_back("o" + std::to_string(k));
  std::vector<std::pair<std::string, std::vector<std::string>>> obstacles = {
      {"HillClimb", {"obs01", "obs09", "obs10"}},
      {"Monsters", {"obs01", "obs02", "obs03", "obs04", "obs05", "obs06", "obs07", "obs08", "obs09", "obs10",
                    "obs11", "obs12", "obs15", "obs16", "obs17"}},
      {"Racing", {"obs54", "obs55", "fence", "heypile", "heysqare"}},
      {"SpeedRacing", {"tree-0", "tree-1", "tree-end", "tree-s", "tree-cut"}},
  };
  for (auto& [folder, names] : obstacles) {
    if (folder != "SpeedRacing") names.insert(names.end(), front.begin(), front.end());
    for (const auto& n : names)
      for (const char* s : {".png", "-hd.png"}) paths.push_back(root + folder + "/Obstacles/" + n + s);
  }
  return paths;
}

// Files the app opens by name. Later content extends this list.
std::vector<std::string> requiredPaths() {
  std::vector<std::string> paths = {
      "Assets/Interface/ui.png",          "Assets/Interface/ui.json",
      "Assets/Interface/ui-hd.png",       "Assets/Interface/ui-hd.json",
      "Assets/Interface/GameDialogs.png", "Assets/Interface/GameDialogs.json",
      "Assets/Interface/GameDialogs-hd.png", "Assets/Interface/GameDialogs-hd.json",
      "Assets/Interface/shadow-panel.png", "Assets/Interface/shadow-panel-hd.png",
      "Assets/Interface/box-bottom.png",  "Assets/Interface/box-bottom-hd.png",
      "Assets/Interface/box-top.png",     "Assets/Interface/box-top-hd.png",
      // The picture puzzle: difficulty panel, check boxes, settings button, wood, pointing hand.
      "Assets/Cars/diff.png",             "Assets/check-off.png",
      "Assets/check-on.png",              "Assets/settings.png",
      "Assets/wood-pattern.png",          "Assets/Interface/pointing-tip.png",
      // The daily spin wheel and the menu's button that opens it.
      "Scenes/SpinWheel/Images/wheel-rotate.png",   "Scenes/SpinWheel/Images/btn-spin.png",
      "Scenes/SpinWheel/Images/onbtn-spin-play.png", "Scenes/SpinWheel/Images/onbtn-no-spin.png",
      "Scenes/SpinWheel/Images/bottom-spin.png",    "Scenes/SpinWheel/Images/indicator-spin.png",
      "Scenes/SpinWheel/Images/btn-home-spin.png",
      // The learning games: the replay button, their sounds and the sorting game's pictures.
      "Assets/Interface/btnReplay.png", "Assets/Interface/btnReplay-hd.png",
      "Assets/Cars/Games/Education/Sounds/no.mp3", "Assets/Cars/Games/Education/Sounds/button.mp3",
      "Assets/Cars/Games/Education/Sounds/puzzle-come.mp3", "Assets/Cars/Games/Education/Sounds/puzzle-go.mp3",
      "Assets/Cars/Games/Sorting/targetHolder.png", "Assets/Cars/Games/Sorting/panels/land.png",
      "Assets/Cars/Games/Sorting/panels/air.png", "Assets/Cars/Games/Sorting/panels/water.png",
      "Assets/Cars/Games/Sorting/mask.png", "Assets/Cars/Games/Sorting/mask-hd.png",
      "Assets/Cars/Games/Sorting/panel.png", "Assets/Cars/Games/Sorting/panel-hd.png",
      kMusic,
      "fonts/Roboto-Bold.ttf",            "fonts/DoctorSoosBold.ttf",
      "fonts/aliases.json",
      // The earlier language and info scenes, the parental gate and the effects module.
      common::scene_languages::kClose,    common::scene_languages::kCheck,
      common::comp_parental_gate::kLock,  common::comp_parental_gate::kClose,
      common::comp_parental_gate::kAnswerButton, common::comp_parental_gate::kErrorMark,
      common::comp_fx::kFoam,             common::comp_fx::kStar,
      common::comp_fx::kRays,             common::comp_fx::kSmiley,
  };
  for (const char* name : {"btn-moreapps.png", "btn-rate.png", "btn-info.png", "btn-connect.png", "button-bg.png",
                           "review.png", "about.png", "connect.png", "logo.png", "main-bg.png", "arrow-next.png",
                           "arrow-prev.png", "button-home.png"})
    paths.push_back(std::string("common/Images/scene-info/") + name);
  for (const auto& app : common::scene_info::appList()) paths.push_back(app.image);
  // The earlier puzzle scenes: their interface pictures (lowercase folder) and the database.
  for (const char* name : {"back", "nextarr", "star", "pointing-tip", "close"})
    for (const char* s : {".png", "-hd.png"}) paths.push_back(std::string("Assets/interface/") + name + s);
  paths.push_back("Assets/interface/Background.jpg");
  paths.push_back("Assets/interface/Background-hd.jpg");
  paths.push_back("Assets/Cars/data.db");
  for (const auto& [key, file] : effects()) paths.push_back(file);
  for (const auto& p : racingPaths()) paths.push_back(p);
  for (const auto& p : racingCarPaths()) paths.push_back(p);
  // The earlier jigsaw menus: corner button and radial menu, settings window, size picker and
  // the label of each earlier size, at base and "-hd".
  {
    using namespace Classes::Jigsaw;
    std::vector<std::string> menus = {SettingsMenu::kSettingsPicture,  SettingsMenu::kCirclePicture,
                                      SettingsMenu::kInfoPicture,      SettingsMenu::kMusicPicture,
                                      SettingsWindow::kBackdropPicture, SettingsWindow::kClosePicture,
                                      SizeMenu::kButtonPicture,        SizeMenu::kCirclePicture,
                                      SizeMenu::kSizeCircle};
    for (const auto& size : main_old::size_conf()) menus.push_back(SizeMenu::labelPicture(size.label));
    for (const auto& p : menus) {
      paths.push_back(p);
      paths.push_back(p.substr(0, p.size() - 4) + "-hd.png");
    }
  }
  // Shipped speech: every vehicle's name, the marker, the cheer list and the cheers.
  for (const auto& language : kShippedSpeech) {
    paths.push_back(kSpeechRoot + language + "/data.plist");
    for (const auto& f : speechFiles(language, resources() / kSpeechRoot / language)) paths.push_back(kSpeechRoot + f);
  }
  return paths;
}

TEST(ContentAudit, EveryNamedFileIsThereAndNotEmpty) {
  REQUIRE_TREE();
  std::vector<std::string> missing;
  for (const auto& p : requiredPaths()) {
    std::error_code ec;
    const auto size = fs::file_size(resources() / p, ec);
    if (ec || size == 0) missing.push_back(p);
  }
  EXPECT_TRUE(missing.empty()) << "missing or empty: " << ::testing::PrintToString(missing);
}

TEST(ContentAudit, PuzzleDatabaseShipsAnEmptyPuzzlesTable) {
  REQUIRE_TREE();
  auto db = engine::SqlDatabase::openFile(resources() / "Assets/Cars/data.db", engine::SqlDatabase::Mode::ReadOnly);
  ASSERT_TRUE(db);
  const auto columns = db->run("SELECT name FROM pragma_table_info(?1)", {"puzzles"});
  ASSERT_TRUE(columns);
  ASSERT_EQ(columns->size(), 2u);
  EXPECT_EQ((*columns)[0][0], "id");
  EXPECT_EQ((*columns)[1][0], "value");
  const auto rows = db->run("SELECT count(*) FROM puzzles");
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[0][0], "0");
}

TEST(ContentAudit, DataFilesParse) {
  REQUIRE_TREE();
  for (const auto& p : treeFiles(".json")) {
    EXPECT_NO_THROW({ auto parsed = json::parse(slurp(p)); (void)parsed; }) << p;
  }
  // Property lists: XML whose root's first child is the dictionary that the word tables, the
  // language list and the cheer lists are read from.
  for (const auto& p : treeFiles(".plist")) {
    pugi::xml_document doc;
    const auto res = doc.load_file(p.c_str());
    ASSERT_TRUE(res) << p << ": " << res.description();
    EXPECT_STREQ(doc.document_element().first_child().name(), "dict") << p;
  }
  for (const auto& p : treeFiles(".png")) {
    SDL_Surface* s = IMG_Load(p.c_str());
    EXPECT_NE(s, nullptr) << p << ": " << IMG_GetError();
    if (s) SDL_FreeSurface(s);
  }
}

TEST(ContentAudit, SoundsDecodeToAudibleAudioOfPlausibleLength) {
  REQUIRE_TREE();
  std::vector<double> effectRms;
  for (const auto& [key, file] : effects()) {
    const Decoded d = decode(resources() / file);
    ASSERT_TRUE(d.ok) << key << ": " << file << " does not decode";
    EXPECT_GE(d.seconds(), 0.05) << key;
    EXPECT_LE(d.seconds(), 3.0) << key;
    EXPECT_GT(d.peak(), 0.1) << key << " is nearly silent";
    EXPECT_LT(d.peak(), 1.0) << key << " clips";
    effectRms.push_back(d.rms());
  }
  const Decoded music = decode(resources() / kMusic);
  ASSERT_TRUE(music.ok);
  EXPECT_GE(music.seconds(), 30.0);
  EXPECT_GT(music.peak(), 0.05);
  // Background music sits under the effects.
  std::sort(effectRms.begin(), effectRms.end());
  EXPECT_LT(music.rms(), effectRms[effectRms.size() / 2]);
  EXPECT_LT(music.peak(), 0.6);

  // Every other sound of the tree (spoken words, cheers) decodes and is heard.
  for (const auto& p : treeFiles(".mp3")) {
    const Decoded d = decode(p);
    EXPECT_TRUE(d.ok && d.peak() > 0.05 && d.seconds() >= 0.05) << p;
  }
}

TEST(ContentAudit, MusicLoopsWithoutAJumpAtTheSeam) {
  REQUIRE_TREE();
  const Decoded m = decode(resources() / kMusic);
  ASSERT_TRUE(m.ok);
  // The step from the last sample back to the first is no bigger than the music's own larger
  // steps: a loop cut off mid-note, or one fading to silence and back, would stand out.
  std::vector<float> steps;
  for (size_t i = 1; i < m.mono.size(); ++i) steps.push_back(std::fabs(m.mono[i] - m.mono[i - 1]));
  std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 999 / 1000), steps.end());
  const float big = steps[steps.size() * 999 / 1000];
  EXPECT_LE(std::fabs(m.mono.front() - m.mono.back()), big);
  // And the first and last quarter second are not silent (no fade at the ends).
  const size_t q = static_cast<size_t>(m.rate / 4);
  auto level = [&](size_t from) {
    double s = 0;
    for (size_t i = from; i < from + q; ++i) s += static_cast<double>(m.mono[i]) * m.mono[i];
    return std::sqrt(s / static_cast<double>(q));
  };
  EXPECT_GT(level(0), 0.3 * m.rms());
  EXPECT_GT(level(m.mono.size() - q), 0.3 * m.rms());
}

struct FrameSpec {
  const char* name;
  int w, h;
};

// Frame order is the byte order of the names; sizes are the untrimmed sizes the widgets use.
const std::vector<FrameSpec> kUiFrames = {
    {"button-back", 42, 42},
    {"button-home", 42, 42},
    {"button-info", 42, 42},
    {"button-language", 120, 41},
    {"button-like", 42, 42},
    {"button-more-apps", 123, 35},
    {"button-music-off", 42, 42},
    {"button-music-on", 42, 42},
    {"button-next", 42, 42},
    {"button-pagination-left", 22, 27},
    {"button-pagination-off", 14, 14},
    {"button-pagination-on", 14, 14},
    {"button-pagination-right", 22, 27},
    {"home-1", 120, 191},
    {"home-2", 120, 191},
    {"home-3", 120, 191},
    {"home-4", 120, 191},
    {"shadow-panel", 52, 52},
};
const std::vector<FrameSpec> kDialogFrames = {
    {"Completed", 171, 34},   {"Paused", 112, 27},    {"btn-next", 59, 61},
    {"btn-play", 59, 61},     {"btn-replay", 59, 61}, {"btn-tomenu", 59, 61},
    {"completedBg", 295, 267}, {"pausedbg", 295, 152}, {"star-empty", 85, 79},
    {"star-full", 81, 75},
};

std::pair<int, int> pngSize(const fs::path& p) {
  const std::string b = slurp(p);
  if (b.size() < 24 || b.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto be = [&](size_t o) {
    return (static_cast<unsigned char>(b[o]) << 24) | (static_cast<unsigned char>(b[o + 1]) << 16) |
           (static_cast<unsigned char>(b[o + 2]) << 8) | static_cast<unsigned char>(b[o + 3]);
  };
  return {static_cast<int>(be(16)), static_cast<int>(be(20))};
}

class ContentAuditSheet : public ::testing::TestWithParam<std::pair<const char*, const std::vector<FrameSpec>*>> {};

TEST_P(ContentAuditSheet, DescriptorsMatchTheBoundFramesAtEveryResolution) {
  REQUIRE_TREE();
  const std::string sheet = GetParam().first;
  const auto& specs = *GetParam().second;
  const json base = json::parse(slurp(resources() / (sheet + ".json")));
  ASSERT_EQ(engine::ImageSheet::validate(base), std::nullopt);
  const auto& frames = base.at("sheet").at("frames");
  ASSERT_EQ(frames.size(), specs.size());
  ASSERT_EQ(base.at("frameIndex").size(), specs.size());
  const int cw = base["sheet"]["sheetContentWidth"], ch = base["sheet"]["sheetContentHeight"];
  EXPECT_EQ(pngSize(resources() / (sheet + ".png")), std::make_pair(cw, ch));
  for (size_t i = 0; i < specs.size(); ++i) {
    SCOPED_TRACE(specs[i].name);
    EXPECT_EQ(base["frameIndex"].value(specs[i].name, 0), static_cast<int>(i + 1));
    const auto& f = frames[i];
    // Every frame of these sheets carries its source fields, trimmed or not.
    ASSERT_TRUE(f.contains("sourceX") && f.contains("sourceWidth"));
    EXPECT_EQ(f["sourceWidth"].get<int>(), specs[i].w);
    EXPECT_EQ(f["sourceHeight"].get<int>(), specs[i].h);
  }

  const json hd = json::parse(slurp(resources() / (sheet + "-hd.json")));
  ASSERT_EQ(engine::ImageSheet::validate(hd), std::nullopt);
  EXPECT_EQ(hd.at("frameIndex"), base.at("frameIndex"));
  EXPECT_EQ(hd["sheet"]["sheetContentWidth"].get<int>(), 2 * cw);
  EXPECT_EQ(hd["sheet"]["sheetContentHeight"].get<int>(), 2 * ch);
  EXPECT_EQ(pngSize(resources() / (sheet + "-hd.png")), std::make_pair(2 * cw, 2 * ch));
  EXPECT_FALSE(hd.contains("sequenceData"));
  for (size_t i = 0; i < specs.size(); ++i) {
    SCOPED_TRACE(specs[i].name);
    EXPECT_EQ(hd["sheet"]["frames"][i]["sourceWidth"].get<int>(), 2 * specs[i].w);
    EXPECT_EQ(hd["sheet"]["frames"][i]["sourceHeight"].get<int>(), 2 * specs[i].h);
  }
}

INSTANTIATE_TEST_SUITE_P(Interface, ContentAuditSheet,
                         ::testing::Values(std::make_pair("Assets/Interface/ui", &kUiFrames),
                                           std::make_pair("Assets/Interface/GameDialogs", &kDialogFrames)),
                         [](const auto& info) { return fs::path(info.param.first).filename().string(); });

TEST(ContentAudit, EmptyStarIsTrimmedInsideItsBox) {
  REQUIRE_TREE();
  const json d = json::parse(slurp(resources() / "Assets/Interface/GameDialogs.json"));
  const auto& f = d["sheet"]["frames"][d["frameIndex"]["star-empty"].get<int>() - 1];
  EXPECT_EQ(f["width"].get<int>(), 81);
  EXPECT_EQ(f["height"].get<int>(), 75);
  EXPECT_EQ(f["sourceX"].get<int>(), 2);
  EXPECT_EQ(f["sourceY"].get<int>(), 2);
}

class ContentAuditEngine : public testsupport::HeadlessTest {};

// The engine's own loader accepts the built sheets and their pictures, and shows every frame at
// its bound size.
TEST_F(ContentAuditEngine, EngineLoadsBothInterfaceSheets) {
  REQUIRE_TREE();
  start(320, 240, resources());
  for (const auto& [sheetPath, specs] : {std::make_pair("Assets/Interface/ui.json", &kUiFrames),
                                         std::make_pair("Assets/Interface/GameDialogs.json", &kDialogFrames)}) {
    SCOPED_TRACE(sheetPath);
    const auto sheet = engine::ImageSheet::load(sheetPath);
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->texture(), nullptr);
    for (const auto& spec : *specs) {
      const auto n = sheet->frameNumber(spec.name);
      ASSERT_TRUE(n.has_value()) << spec.name;
      EXPECT_EQ(sheet->frame(*n).fullWidth(), spec.w) << spec.name;
      EXPECT_EQ(sheet->frame(*n).fullHeight(), spec.h) << spec.name;
    }
  }
}

TEST(ContentAudit, FontAliasesNameShippedFonts) {
  REQUIRE_TREE();
  const json aliases = json::parse(slurp(resources() / "fonts/aliases.json"));
  for (const char* name : {"Roboto-Bold.ttf", "Roboto-Bold", "DoctorSoosBold.ttf", "Doctor Soos Light 1.1.ttf", "arial",
                           "Courier New Bold", "Helvetica"}) {
    ASSERT_TRUE(aliases.contains(name)) << name;
    const fs::path file = resources() / "fonts" / aliases[name].get<std::string>();
    EXPECT_GT(fs::exists(file) ? fs::file_size(file) : 0u, 10000u) << name << " -> " << file;
  }
  // Each shipped font travels with its licence.
  size_t licences = 0;
  for (const auto& e : fs::directory_iterator(resources() / "fonts"))
    licences += e.path().extension() == ".txt" ? 1 : 0;
  EXPECT_GE(licences, 2u);
}

fs::path packsDir() { return resources().parent_path() / "packs"; }

bool isFileStem(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

bool contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// Every offered language has its speech settled, and the tree agrees: a marker in the tree makes
// the app take a language as shipped (it never downloads that pack), a missing one sends it to
// the download server for the language's archive.
TEST(ContentAuditSpeech, EveryOfferedLanguageShipsOrHasItsPack) {
  REQUIRE_TREE();
  const auto offered = plistKeys(resources() / kSpeechRoot / "languages.plist");
  ASSERT_EQ(offered.size(), kShippedSpeech.size() + kPackedSpeech.size() + kUnspoken.size());
  for (const auto& language : offered) {
    SCOPED_TRACE(language);
    const bool shipped = contains(kShippedSpeech, language), packed = contains(kPackedSpeech, language);
    EXPECT_EQ(shipped + packed + contains(kUnspoken, language), 1) << "not in exactly one speech list";
    EXPECT_EQ(plistKeys(resources() / kSpeechRoot / language / "data.plist").size(), kVehicleNames);
    EXPECT_EQ(fs::exists(resources() / kSpeechRoot / language / "airplane.mp3"), shipped);
    EXPECT_EQ(fs::exists(packsDir() / (language + ".zip")), packed);
  }
  for (const auto& language : kShippedSpeech) {
    SCOPED_TRACE(language);
    const auto cheers = plistKeys(resources() / kSpeechRoot / language / "cheer/data.plist");
    EXPECT_GE(cheers.size(), 3u);
    EXPECT_LE(cheers.size(), 6u);
    for (const auto& c : cheers) EXPECT_TRUE(isFileStem(c)) << c;
  }
}

// The packs, unpacked once per test process with the app's own extractor, as the download
// service does: into one root, each archive bringing its own language folder.
struct UnpackedPacks {
  fs::path root;
  std::map<std::string, engine::ExtractResult> results;
};

const UnpackedPacks& unpackedPacks() {
  static const UnpackedPacks packs = [] {
    UnpackedPacks u;
    u.root = testsupport::freshDir("speech-packs");
    for (const auto& language : kPackedSpeech)
      u.results[language] = engine::extractZip(packsDir() / (language + ".zip"), u.root, u.root, {});
    return u;
  }();
  return packs;
}

std::vector<std::string> zipEntryNames(const fs::path& zip) {
  std::vector<std::string> names;
  int err = 0;
  zip_t* z = zip_open(zip.c_str(), ZIP_RDONLY, &err);
  if (!z) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) names.push_back(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
  zip_discard(z);
  return names;
}

TEST(ContentAuditSpeech, PacksUnpackIntoTheirLanguageFolderWithEveryRecording) {
  REQUIRE_TREE();
  const UnpackedPacks& packs = unpackedPacks();
  for (const auto& language : kPackedSpeech) {
    SCOPED_TRACE(language);
    const auto& r = packs.results.at(language);
    ASSERT_TRUE(r.success) << r.error;
    const fs::path folder = packs.root / language;
    const std::set<std::string> got(r.files.begin(), r.files.end());
    EXPECT_EQ(got, speechFiles(language, folder));
    const auto cheers = plistKeys(folder / "cheer/data.plist");
    EXPECT_GE(cheers.size(), 3u);
    EXPECT_LE(cheers.size(), 6u);
    for (const auto& c : cheers) EXPECT_TRUE(isFileStem(c)) << c;
    // The marker comes out last, so a pack whose unpacking stopped halfway never looks present.
    const auto names = zipEntryNames(packsDir() / (language + ".zip"));
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), language + "/airplane.mp3");
  }
}

// What a recording sounds like, measured on 10 ms windows: when the voice starts and stops, and
// the loudness of the windows that carry it.
struct Spoken {
  double lead = 0, tail = 0, seconds = 0, voicedDb = -200;
};

Spoken measure(const Decoded& d) {
  Spoken s;
  s.seconds = d.seconds();
  const size_t win = static_cast<size_t>(d.rate / 100);
  // Any sound at all (45 dB under the peak) counts for the ends; the level is taken over the
  // windows that clearly carry the voice (36 dB under), so pauses do not lower it.
  const double heard = d.peak() * std::pow(10.0, -45.0 / 20), voiced = d.peak() * std::pow(10.0, -36.0 / 20);
  double sum = 0;
  size_t count = 0, first = SIZE_MAX, last = 0;
  for (size_t i = 0; i + win <= d.mono.size(); i += win) {
    double e = 0;
    for (size_t j = i; j < i + win; ++j) e += static_cast<double>(d.mono[j]) * d.mono[j];
    const double rms = std::sqrt(e / static_cast<double>(win));
    if (rms > heard) first = std::min(first, i), last = i + win;
    if (rms > voiced) sum += e, count += win;
  }
  if (!count) return s;
  s.lead = static_cast<double>(first) / d.rate;
  s.tail = static_cast<double>(d.mono.size() - last) / d.rate;
  s.voicedDb = 20 * std::log10(std::sqrt(sum / static_cast<double>(count)));
  return s;
}

// Trimmed of silence at both ends (the tool keeps 30 ms before and 80 ms after the voice), of a
// plausible length, and equally loud in every language: a child switching languages, or hearing
// one name after another, hears no jump in level.
TEST(ContentAuditSpeech, RecordingsAreTrimmedAndEquallyLoudAcrossLanguages) {
  REQUIRE_TREE();
  std::vector<std::pair<std::string, fs::path>> folders;
  for (const auto& language : kShippedSpeech) folders.emplace_back(language, resources() / kSpeechRoot / language);
  for (const auto& language : kPackedSpeech) folders.emplace_back(language, unpackedPacks().root / language);
  auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  std::map<std::string, double> languageDb;
  std::vector<std::pair<fs::path, double>> levels;
  for (const auto& [language, folder] : folders) {
    SCOPED_TRACE(language);
    std::vector<double> mine;
    for (const auto& f : speechFiles(language, folder)) {
      const fs::path p = folder.parent_path() / f;
      if (p.extension() != ".mp3") continue;
      const Decoded d = decode(p);
      ASSERT_TRUE(d.ok) << p;
      const Spoken s = measure(d);
      EXPECT_GT(s.seconds, 0.15) << p;
      EXPECT_LT(s.seconds, 4.0) << p;
      EXPECT_LT(s.lead, 0.06) << p;
      EXPECT_LT(s.tail, 0.15) << p;
      EXPECT_LT(d.peak(), 1.0) << p << " clips";
      mine.push_back(s.voicedDb);
      levels.emplace_back(p, s.voicedDb);
    }
    ASSERT_FALSE(mine.empty());
    languageDb[language] = median(mine);
  }
  const auto [lo, hi] = std::minmax_element(languageDb.begin(), languageDb.end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_LT(hi->second - lo->second, 1.0) << lo->first << " " << lo->second << " dB, " << hi->first << " "
                                          << hi->second << " dB";
  std::vector<double> all;
  for (const auto& [p, db] : levels) all.push_back(db);
  const double typical = median(all);
  for (const auto& [p, db] : levels) EXPECT_NEAR(db, typical, 3.0) << p;
}

}  // namespace
