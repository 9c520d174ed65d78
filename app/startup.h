#pragma once
// Start-up (module `main`): runs once, after the screen configuration and before any scene
// exists. It creates the shared services and publishes them in G(), listens to the back key,
// reads the saved settings, sets up the ad and analytics facades, binds the sound keys, starts the
// theme music, chooses the language and its speech folder, loads the word table, asks for the
// language's speech pack, logs the start and opens "Scenes.landing" without an effect.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "common/comp_device.h"

#include "engine/files/file_areas.h"

namespace engine {
class Runtime;
}
namespace common {
class AdBridge;
}

namespace startup {

struct Options {
  // The advertising and analytics bridge; null: the local stand-in (common::makeLocalBridge).
  std::shared_ptr<common::AdBridge> bridge;
  // The device facts; nothing: the platform's (common::platformFacts).
  std::optional<common::DeviceFacts> facts;
};

// The sound keys bound at start, in two calls: the first 27 keys, then the six racing keys.
const std::map<std::string, std::string>& startSounds();
const std::map<std::string, std::string>& racingSounds();

// The locale table: a language code to {English name, native name}; a code outside it gives
// {"English", "English"}.
std::pair<std::string, std::string> languageForCode(const std::string& code);

// The path of the theme music ("Assets/Cars/sounds/music.mp3").
std::string themeMusic();

// Where the recordings of `language` lie by the saved `lang_dir` and `lang_path`: the area by its
// saved name (the resources unless "temp"), the saved folder while it stays inside its area, else
// the language's shipped folder. The speech pack's report replaces both once it arrives.
std::pair<engine::Area, std::string> savedSpeechFolder(const std::string& language);

// Registers every scene the app opens by name.
void registerScenes();

// The start-up sequence (steps 1 to 26), for a runtime whose screen configuration has run.
void main(engine::Runtime& rt, Options options = {});

// The steps that the earlier start-up (main_old.h) shares with main, in the order main runs them.
namespace steps {
// 1 - 4: no status bar; the services published in G(), the font names, the back-key listener,
// the settings table.
void services(engine::Runtime& rt, const Options& options);
// The jigsaw layout values (part of 5): loffsetx 0, roffsetx 0, yoffset 10, lscalex 0.65.
void layoutValues();
// 6, 7: objects placed by their centre; sticky immersive mode.
void screenModes(engine::Runtime& rt);
// 10 - 13: the saved music, language (when offered) and difficulty; true when a language was saved.
bool readSettings();
// 14: the theme music unless music is "off".
void startMusic();
// 15 - 20: sound on, the locale's language when none was saved, the speech folder, the word table.
void chooseLanguage(bool languageSaved);
// 22 - 26: the start event, the install time, the scenes registered and the home scene opened.
void finish(engine::Runtime& rt);
}  // namespace steps

// The screen configuration, then the start-up sequence: what the binary runs at start.
void start(engine::Runtime& rt, Options options = {});

}  // namespace startup
