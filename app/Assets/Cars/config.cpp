/*
 * Loads the current theme's configuration record and copies it into the globals that the rest of
 * the program reads. The theme part is first assembled in a local record, where missing or wrongly
 * typed fields get defaults, and then moved into the globals in one step. Later calls still ask
 * for the record but leave the globals alone.
 */
#include "Assets/Cars/config.h"

#include <cstdio>

#include "globals.h"

namespace Assets::Cars::config {

namespace {
// A missing key and a value that is not a string both give an empty string, so callers need no
// type checks.
std::string text(const engine::Record& r, const char* key) {
  const auto it = r.find(key);
  return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A nested themeConf object wins outright: top-level fields are looked at only without one, and
// the two are never merged.
engine::Record themeRecord(const engine::Record& file) {
  if (auto it = file.find("themeConf"); it != file.end() && it->is_object()) return *it;
  engine::Record theme = engine::Record::object();
  for (const char* key : {"puzzles", "spin_puzzles", "shadow_slides", "jigsaw", "baloons", "baloon_width",
                          "baloon_height"})
    if (file.contains(key)) theme[key] = file[key];
  return theme;
}
}  // namespace

bool load() {
  Globals& g = G();
  const std::string name = "Assets." + g.current_teheme + ".config";
  // This must be asked before requireData, whose own work could otherwise change the answer.
  const bool first = !g.modules.count(name);
  const engine::Record* file = requireData(name);
  if (!file || !file->is_object()) {
    std::fprintf(stderr, "theme configuration %s is missing\n", name.c_str());
    return false;
  }
  if (!first) return true;

  engine::Record theme = themeRecord(*file);
  // Indexing an absent key creates a null entry, so this one type test covers both missing and
  // wrongly typed lists.
  for (const char* list : {"puzzles", "spin_puzzles", "jigsaw"})
    if (!theme[list].is_array()) theme[list] = engine::Record::array();
  if (!theme["shadow_slides"].is_object()) theme["shadow_slides"] = engine::Record::object();
  // An empty list counts as missing. For the theme "Cars" the loop gives
  // "Assets/Cars/baloons/v1.png" up to "v10.png".
  if (!theme["baloons"].is_array() || theme["baloons"].empty()) {
    theme["baloons"] = engine::Record::array();
    for (int n = 1; n <= 10; ++n)
      theme["baloons"].push_back("Assets/" + g.current_teheme + "/baloons/v" + std::to_string(n) + ".png");
  }
  if (!theme["baloon_width"].is_number()) theme["baloon_width"] = 100;
  if (!theme["baloon_height"].is_number()) theme["baloon_height"] = 100;
  g.themeConf = std::move(theme);

  // A missing or wrongly typed value leaves the global as it was, unlike the text fields below,
  // which are overwritten even with an empty string.
  if (auto it = file->find("titles"); it != file->end() && it->is_object()) g.titles = *it;
  if (auto it = file->find("app_banners"); it != file->end() && it->is_array()) g.app_banners = *it;
  g.apkID = text(*file, "apkID");
  g.appID = text(*file, "appID");
  g.app_more_apps_url = text(*file, "app_more_apps_url");
  g.admob_id = text(*file, "admob_id");
  g.flurry_id = text(*file, "flurry_id");
  g.speech_pack_url = text(*file, "speech_pack_url");
  return true;
}

}  // namespace Assets::Cars::config
