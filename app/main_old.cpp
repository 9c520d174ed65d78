/*
 * Runs the shared startup::steps in a fixed order and fills in the parts that differ between them:
 * sizes, facades, sound keys and speech pack. The services step comes first because it creates the
 * device, sound and download objects in G() that later lines dereference. The chosen size goes to
 * EarlierStart instead, reached through the current runtime, so rt must be that runtime.
 */
#include "main_old.h"

#include "common/comp_ads.h"
#include "common/comp_download_manager.h"
#include "common/comp_sound-control.h"
#include "config.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "globals.h"

namespace main_old {

const std::vector<SizeRecord>& size_conf() {
  static const std::vector<SizeRecord> sizes{
      {"3x2", 3, 2, 35, 0.35}, {"3x3", 3, 3, 30, 0.45}, {"4x3", 4, 3, 27.5, 0.55},
      {"4x4", 4, 4, 25, 0.65}, {"5x4", 5, 4, 22.5, 0.7},
  };
  return sizes;
}

// Only the label is taken from the saved record: one labelled "4x3" with a node of 99 still gives
// the table's 27.5.
SizeRecord selectedSizeFrom(const std::optional<engine::Record>& saved) {
  if (saved && saved->is_object()) {
    const auto label = saved->find("label");
    if (label != saved->end() && label->is_string())
      for (const auto& size : size_conf())
        if (size.label == label->get<std::string>()) return size;
  }
  return size_conf().front();
}

const std::vector<std::string>& soundKeys() {
  static const std::vector<std::string> keys{"break",       "click",           "aplause",       "baloon_pop", "slide",
                                             "swipe",       "wrong",           "button",        "piece_place",
                                             "piece_missplace", "coverbox-open", "bubble-pop", "circle-come"};
  return keys;
}

EarlierStart& state() { return engine::Runtime::current()->service<EarlierStart>(); }

void main(engine::Runtime& rt, startup::Options options) {
  Globals& g = G();
  startup::steps::services(rt, options);

  // 5. The earlier sizes, then the layout values.
  g.possible_sizes.clear();
  state().selected_size = selectedSizeFrom(pref("selected_size"));
  startup::steps::layoutValues();

  startup::steps::screenModes(rt);

  // 8. Empty facades in the simulator; on a device the bridge itself, without pacing or init.
  g.ads = std::make_shared<common::Ads>();
  g.analytics = std::make_shared<common::Analytics>();
  if (!g.device->isSimulator) {
    // Both facades share this one bridge.
    auto bridge = options.bridge ? options.bridge : common::makeLocalBridge();
    g.ads = std::make_shared<common::BridgeAds>(bridge);
    g.analytics = std::make_shared<common::BridgeAnalytics>(bridge);
    g.analytics->ainit();
  }

  // 9. The first 13 sound keys.
  g.sound_controls->construct();
  common::comp_sound_control::SoundMap sounds;
  // at() throws for a key that startSounds() lacks, so each name in soundKeys() must exist there.
  for (const auto& key : soundKeys()) sounds[key] = startup::startSounds().at(key);
  g.sound_controls->prepare_effect(sounds);

  // Fills g.music before startMusic compares it with "off"; a false result lets the device's
  // locale pick the language.
  const bool languageSaved = startup::steps::readSettings();
  engine::logInfo("music ", g.music.value_or("nil"));
  startup::steps::startMusic();
  // Settles g.language, which the speech pack request below uses.
  startup::steps::chooseLanguage(languageSaved);

  // 21. The speech pack, with nobody listening for its report.
  g.download_manager->download_language(g.language);

  startup::steps::finish(rt);
}

void start(engine::Runtime& rt, startup::Options options) {
  config::run(rt);
  // The qualifier is needed: Options belongs to startup, so a plain main would also find
  // startup::main and be ambiguous.
  main_old::main(rt, std::move(options));
}

}  // namespace main_old
