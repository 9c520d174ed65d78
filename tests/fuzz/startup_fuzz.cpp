// The whole start-up, without graphics, over a fuzzed theme configuration and fuzzed saved
// preferences, then a second of the home screen. The input is the configuration's text, a
// line "%%", and a JSON object of preference keys and values (missing: an empty store).
#include <fstream>
#include <string>

#include "engine/files/json_text.h"
#include "engine/store/preference_store.h"
#include "fuzz_support.h"
#include "globals.h"
#include "startup.h"

namespace {

namespace fs = std::filesystem;

// A copy of the built resource tree (hard links where the file system allows), whose theme
// configuration each input replaces.
const fs::path& resourceCopy() {
  static const fs::path tree = [] {
    const fs::path to = fuzz::scratch() / "resources";
    std::error_code ec;
    fs::copy(TG_DEFAULT_RESOURCE_DIR, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
    if (ec) {
      fs::remove_all(to, ec);
      fs::copy(TG_DEFAULT_RESOURCE_DIR, to, fs::copy_options::recursive, ec);
    }
    return to;
  }();
  return tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::setLogLevel(engine::LogLevel::Error);
  const std::string input(fuzz::text(data, size));
  const size_t cut = input.find("\n%%\n");
  const std::string config = input.substr(0, cut);
  const std::string prefs = cut == std::string::npos ? std::string() : input.substr(cut + 4);

  const fs::path& tree = resourceCopy();
  const fs::path configFile = tree / "Assets" / "Cars" / "config.json";
  fs::remove(configFile);  // never write through a hard link into the built tree
  std::ofstream(configFile, std::ios::binary) << config;
  const fs::path docs = fuzz::scratch() / "start-docs", temp = fuzz::scratch() / "start-temp";
  std::error_code ec;
  fs::remove_all(docs, ec);
  fs::remove_all(temp, ec);

  resetGlobals();
  {
    engine::Runtime rt(engine::RuntimeOptions{.headless = true, .graphics = false, .seed = 7, .resourceDir = tree});
    auto& areas = rt.service<engine::FileAreas>();
    areas.setRoot(engine::Area::Documents, docs);
    areas.setRoot(engine::Area::Temporary, temp);
    if (const auto saved = engine::decodeJson(prefs); saved && saved->is_object()) {
      auto& store = rt.service<engine::PreferenceStore>();
      for (const auto& [key, value] : saved->items()) store.set(key, value);
    }
    startup::Options options;
    options.facts = common::DeviceFacts{};
    options.facts->language = "en";
    startup::start(rt, options);
    rt.advance(1000);
    resetGlobals();  // the services go before the runtime they talk to
  }
  return 0;
}
