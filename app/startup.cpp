#include "startup.h"

#include "app_live_counts.h"

#include "Assets/Cars/config.h"
#include "Classes/Util/Director.h"
#include "Scenes/Games/learning_frame.h"
#include "Scenes/Games/scene-racing.h"
#include "Scenes/landing.h"
#include "Scenes/Jigsaw/jigsaw.h"
#include "Scenes/Jigsaw/main-menu.h"
#include "Scenes/Jigsaw/transition-helper.h"
#include "Scenes/Memory/memory.h"
#include "Scenes/Puzzle/main-menu.h"
#include "Scenes/Puzzle/scene-puzzle-pieces.h"
#include "Scenes/Puzzle/old/scene-puzzle-pieces-clone.h"
#include "Scenes/Puzzle/old/scene-puzzle-pieces_bkp.h"
#include "Scenes/Puzzle/old/scene-settings.h"
#include "Scenes/Puzzle/scene-settings.h"
#include "Scenes/Shadow/main-menu.h"
#include "Scenes/Shadow/shadow.h"
#include "Scenes/SpinWheel/daily_spin.h"
#include "Scenes/scene-languages.h"
#include "Scenes/scene-more-apps.h"
#include "Scenes/scene-parents.h"
#include "Scenes/scene-privacy.h"
#include "Scenes/transition-helper.h"
#include "common/comp_ads.h"
#include "common/comp_backbutton.h"
#include "common/comp_download_manager.h"
#include "common/comp_localization.h"
#include "common/comp_sound-control.h"
#include "common/scene-info.h"
#include "common/scene-languages.h"
#include "config.h"
#include "engine/core/runtime.h"
#include "engine/display/display_object.h"
#include "engine/display/font_library.h"
#include "engine/files/json_text.h"
#include "engine/input/input.h"
#include "engine/native/app_control.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/preference_store.h"
#include "globals.h"

namespace startup {

const std::map<std::string, std::string>& startSounds() {
  static const std::map<std::string, std::string> sounds{
      {"break", "Assets/sounds/effects/elements-break.mp3"},
      {"click", "Assets/sounds/effects/wood-click.mp3"},
      {"aplause", "Assets/sounds/effects/applause/aplauz-2sec.mp3"},
      {"baloon_pop", "Assets/sounds/effects/baloon_pop.mp3"},
      {"slide", "Assets/sounds/effects/slide.mp3"},
      {"swipe", "Assets/sounds/effects/swipe.mp3"},
      {"wrong", "Assets/sounds/effects/wrong.mp3"},
      {"button", "Assets/sounds/effects/button.mp3"},
      {"piece_place", "Assets/sounds/effects/piece-put-right.mp3"},
      {"piece_missplace", "Assets/sounds/effects/piece-back.mp3"},
      {"coverbox-open", "Assets/sounds/effects/coverbox-open.mp3"},
      {"bubble-pop", "Assets/sounds/effects/bubble-pop.mp3"},
      {"circle-come", "Assets/sounds/effects/circle-come.mp3"},
      {"unlocking", "Scenes/SpinWheel/Sounds/unlocking.mp3"},
      {"wheel-spinning", "Scenes/SpinWheel/Sounds/wheel-spinning.mp3"},
      {"egg-pop", "Scenes/SpinWheel/Sounds/egg-pop.mp3"},
      {"ending", "Assets/Cars/Games/Sounds/ending.mp3"},
      {"fireworks-pop", "Assets/Cars/Games/Sounds/fireworks-pop.mp3"},
      {"star", "Assets/Cars/Games/Sorting/Sounds/star.mp3"},
      {"button-appearing", "Assets/Cars/Games/Sounds/slide.mp3"},
      {"kcheer", "Assets/sounds/effects/kcheer.mp3"},
      {"smile", "Assets/sounds/effects/smile.mp3"},
      {"no", "Assets/Cars/Games/Sorting/Sounds/no.mp3"},
      {"place", "Assets/Cars/Games/Sorting/Sounds/place.mp3"},
      {"pop", "Assets/Cars/Games/Sorting/Sounds/pop.mp3"},
      {"panel-in", "Assets/Cars/Games/Sorting/Sounds/panel-in.mp3"},
      {"panel-out", "Assets/Cars/Games/Sorting/Sounds/panel-out.mp3"},
  };
  return sounds;
}

const std::map<std::string, std::string>& racingSounds() {
  static const std::map<std::string, std::string> sounds{
      {"jump", "Assets/Cars/Games/Sounds/jump.mp3"},
      {"jumpend", "Assets/Cars/Games/Sounds/jumpend.mp3"},
      {"coin", "Assets/Cars/Games/Sounds/coin.mp3"},
      {"bcoin", "Assets/Cars/Games/Sounds/bigcoin.mp3"},
      {"cheer", "Assets/Cars/Games/Sounds/cheer.mp3"},
      {"obs", "Assets/Cars/Games/Sounds/obstacle1.mp3"},
  };
  return sounds;
}

std::pair<std::string, std::string> languageForCode(const std::string& code) {
  static const std::map<std::string, std::pair<std::string, std::string>> table{
      {"en", {"English", "English"}},
      {"af", {"Afrikaans", "Afrikaans"}},
      {"ar", {"Arabic", "العربية"}},
      {"zh", {"Chinese", "中国的"}},
      {"da", {"Danish", "Dansk"}},
      {"nl", {"Dutch", "Nederlands"}},
      {"fil", {"Filipino", "Filipino"}},
      {"fi", {"Finnish", "Suomi"}},
      {"fr", {"French", "Français"}},
      {"de", {"German", "Deutsch"}},
      {"el", {"Greek", "ελληνικά"}},
      {"hi", {"Hindi", "हिन्दी"}},
      {"id", {"Indonesian", "Bahasa Indonesia"}},
      {"it", {"Italian", "Italiano"}},
      {"ja", {"Japanese", "にほんご"}},
      {"ko", {"Korean", "한국의"}},
      {"mk", {"Macedonian", "Македонски"}},
      {"ms", {"Malay", "هاس ملايو"}},
      {"no", {"Norwegian", "Norsk"}},
      {"pl", {"Polish", "Polski"}},
      {"pt", {"Portuguese", "Português"}},
      {"ru", {"Russian", "Русский"}},
      {"sr", {"Serbian", "Српски"}},
      {"es", {"Spanish", "Español"}},
      {"th", {"Thai", "ไทย"}},
      {"tr", {"Turkish", "Türk"}},
      {"uk", {"Ukrainian", "Український"}},
      {"vi", {"Vietnamese", "Việtnam"}},
  };
  const auto it = table.find(code);
  return it != table.end() ? it->second : std::pair<std::string, std::string>{"English", "English"};
}

std::string themeMusic() { return "Assets/" + G().current_teheme + "/sounds/music.mp3"; }

void registerScenes() {
  Scenes::landing::registerScene();
  Scenes::transition_helper::registerScene();
  Scenes::transition_helper_ADS::registerScene();
  Scenes::scene_languages::registerScene();
  Scenes::scene_parents::registerScene();
  Scenes::scene_privacy::registerScene();
  Scenes::scene_more_apps::registerScene();
  Scenes::Puzzle::main_menu::registerScene();
  Scenes::Puzzle::scene_puzzle_pieces::registerScene();
  Scenes::Puzzle::scene_settings::registerScene();
  Scenes::Puzzle::old::scene_puzzle_pieces_clone::registerScene();
  Scenes::Puzzle::old::scene_puzzle_pieces_bkp::registerScene();
  Scenes::Puzzle::old::scene_settings::registerScene();
  Scenes::SpinWheel::daily_spin::registerScene();
  // The earlier language and info scenes: nothing opens them but their tests and walks.
  common::scene_languages::registerScene();
  common::scene_info::registerScene();
  Scenes::Jigsaw::main_menu::registerScene();
  Scenes::Jigsaw::jigsaw::registerScene();
  Scenes::Jigsaw::transition_helper::registerScene();
  Scenes::Shadow::main_menu::registerScene();
  Scenes::Shadow::shadow::registerScene();
  Scenes::Memory::memory::registerScene();
  Scenes::Games::registerScenes();
  Scenes::Games::racing::registerScenes();
}

namespace {

std::optional<std::string> textPref(const std::string& key) {
  const auto v = pref(key);
  if (v && v->is_string()) return v->get<std::string>();
  return std::nullopt;
}

// A saved setting is on unless it was saved as false (or as nothing at all).
bool flagPref(const std::string& key) {
  const auto v = pref(key);
  if (!v) return true;
  return !(v->is_null() || (v->is_boolean() && !v->get<bool>()));
}

std::map<std::string, JigsawSize> jigsawSizes() {
  return {{"3x3", {"3x3", 3, 3, 30, 0.35}},
          {"4x3", {"4x3", 4, 3, 30, 0.45}},
          {"4x4", {"4x4", 4, 4, 25, 0.45}},
          {"5x4", {"5x4", 5, 4, 25, 0.5}}};
}

engine::Area areaOf(const std::string& raw) { return raw == "temp" ? engine::Area::Temporary : engine::Area::Resources; }

}  // namespace

std::pair<engine::Area, std::string> savedSpeechFolder(const std::string& language) {
  auto savedPath = textPref("lang_path");
  // A folder from the store is only used when it stays inside its area.
  if (savedPath && !isConfinedPath(*savedPath)) savedPath.reset();
  return {areaOf(textPref("lang_dir").value_or("")),
          savedPath ? *savedPath : "Assets/" + G().current_teheme + "/sounds/Speech/" + language + "/"};
}

namespace {

// The listener for the speech pack's report: keeps and saves where the recordings lie. It stays
// registered for the app's life, so later reports (the language list) pass through it too.
bool onGlobalDownloadFinished(const engine::Record& event) {
  const std::string dir = event.value("dir", "res");
  const std::string path = event.value("path", "");
  G().lang_path = path;
  savePref("lang_dir", dir);
  savePref("lang_path", path);
  G().lang_dir = areaOf(dir);
  return false;
}

// fonts/aliases.json of the resources: font name -> shipped font file (in the same folder).
void mapFontNames(engine::Runtime& rt) {
  const auto table = engine::readJson(rt.service<engine::FileAreas>(), engine::Area::Resources, "fonts/aliases.json");
  if (!table || !table->is_object()) return;
  auto& fonts = rt.service<engine::FontLibrary>();
  for (const auto& [name, file] : table->items())
    if (file.is_string() && isPlainName(file.get<std::string>())) fonts.addAlias(name, "fonts/" + file.get<std::string>());
}

}  // namespace

namespace steps {

void services(engine::Runtime& rt, const Options& options) {
  Globals& g = G();
  auto& app = rt.service<engine::AppControl>();

  // 1. No status bar.
  app.setStatusBarHidden(true);

  // 2. The services.
  g.preference = &rt.service<engine::PreferenceStore>();
  Assets::Cars::config::load();
  g.localization = std::make_shared<common::comp_localization>();
  g.sound_controls = std::make_shared<common::comp_sound_control>();
  g.download_manager = std::make_shared<common::comp_download_manager>();
  // Speech packs come from a configured server, else from the packs built with the app.
  common::comp_download_manager::useSpeechSource(rt);
  g.Director = std::make_shared<Classes::Util::Director>();
  g.backbutton = std::make_shared<common::comp_backbutton>();
  g.device = std::make_shared<common::comp_device>(
      common::comp_device::fromFacts(options.facts ? *options.facts : common::platformFacts(rt)));

  // The font names the app's screens ask for map to the fonts it ships.
  mapFontNames(rt);

  // 3. The back key serves the back-key stack.
  g.backbutton->initlistener();
  addAppLiveCounts(rt);

  // 4. The settings table.
  g.config = {flagPref("music"), flagPref("sound"), flagPref("overlay"),
              flagPref("border"), flagPref("autosnap"), flagPref("hint")};
}

void layoutValues() {
  Globals& g = G();
  g.loffsetx = 0;
  g.roffsetx = 0;
  g.yoffset = 10;
  g.lscalex = 0.65;
}

void screenModes(engine::Runtime& rt) {
  // 6. Objects are placed by their centre.
  engine::defaultAnchor() = {0.5f, 0.5f};

  // 7. Sticky immersive mode, again on every application event and volume key.
  common::applyImmersiveMode();
  auto& input = rt.service<engine::Input>();
  input.addSystemListener([](const engine::SystemEvent&) { common::applyImmersiveMode(); });
  input.addKeyListener([](const engine::KeyEvent& e) {
    if (e.keyName == "volumeUp" || e.keyName == "volumeDown") common::applyImmersiveMode();
    return false;
  });
}

bool readSettings() {
  Globals& g = G();
  // 10 - 13. Saved music, language and difficulty.
  g.music = textPref("music");
  auto savedLanguage = textPref("language");
  // A language the app does not offer would leave every word and recording missing: it counts
  // as never saved.
  if (savedLanguage && !g.localization->offers(*savedLanguage)) savedLanguage.reset();
  const auto savedLanguageName = textPref("language_name");
  g.dificulty = textPref("dificulty") == "hard" ? "hard" : "easy";
  if (savedLanguage) {
    g.language = *savedLanguage;
    g.language_name = savedLanguageName.value_or(*savedLanguage);
  }
  return savedLanguage.has_value();
}

void startMusic() {
  Globals& g = G();
  // 14. The theme music, unless it was switched off.
  if (g.music == "off")
    g.sound_controls->stop_music();
  else
    g.sound_controls->play_music(themeMusic());
}

void chooseLanguage(bool languageSaved) {
  Globals& g = G();
  // 15.
  g.sound = "on";

  // 16. Without a saved language the device's locale chooses.
  if (!languageSaved) {
    const auto [language, name] = languageForCode(g.device->language);
    g.language = language;
    g.language_name = name;
  }

  // 17, 18. Where the recordings lie.
  std::tie(g.lang_dir, g.lang_path) = savedSpeechFolder(g.language);

  // 20. The word table.
  g.localization->construct();
}

void finish(engine::Runtime& rt) {
  Globals& g = G();
  // 22.
  common::logSelectContent("app_level", "start");

  // 23 - 25. The install time behind the start-up rules.
  g.interstitial_counter = -1;
  if (const auto installed = wholePref("day_of_install", kFirstClockSecond, kLastClockSecond)) {
    g.day_of_install = *installed;
  } else {
    g.day_of_install = rt.osTimeSeconds();
    savePref("day_of_install", g.day_of_install);
  }

  // 26. The home scene, directly: no effect, no parameters, not through the navigator.
  registerScenes();
  rt.service<engine::SceneManager>().gotoScene(Scenes::landing::kName);
}

}  // namespace steps

void main(engine::Runtime& rt, Options options) {
  Globals& g = G();
  steps::services(rt, options);

  // 5. Jigsaw layout values and sizes.
  steps::layoutValues();
  g.possible_sizes = jigsawSizes();
  const auto size = textPref("selected_size");
  const auto found = size ? g.possible_sizes.find(*size) : g.possible_sizes.end();
  g.selected_size = found != g.possible_sizes.end() ? found->second : g.possible_sizes.at("3x3");

  steps::screenModes(rt);

  // 8. The ad and analytics facades: empty in the simulator, the bridge on a device.
  g.ads = std::make_shared<common::Ads>();
  g.analytics = std::make_shared<common::Analytics>();
  if (!g.device->isSimulator) {
    auto bridge = options.bridge ? options.bridge : common::makeLocalBridge();
    g.ads = std::make_shared<common::DeviceAds>(bridge);
    g.ads->init();
    g.analytics = std::make_shared<common::BridgeAnalytics>(bridge);
    g.analytics->ainit();
  }

  // 9. The sound service and the sound keys.
  g.sound_controls->construct();
  g.sound_controls->prepare_effect_local(startSounds());
  g.sound_controls->prepare_effect_local(racingSounds());

  const bool languageSaved = steps::readSettings();
  steps::startMusic();
  steps::chooseLanguage(languageSaved);

  // 21. The speech pack: its report arrives before download_language returns. What a killed run
  // left goes first, so a half-downloaded archive is fetched anew.
  common::comp_download_manager::sweepLeftovers(rt);
  g.download_manager->addEventListener("onDownloadFinished", onGlobalDownloadFinished);
  g.download_manager->download_language(g.language);

  steps::finish(rt);
}

void start(engine::Runtime& rt, Options options) {
  config::run(rt);
  main(rt, std::move(options));
}

}  // namespace startup
