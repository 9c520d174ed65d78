#include "globals.h"

#include <algorithm>

#include "Classes/Puzzle/puzzle_list.h"
#include "engine/core/runtime.h"
#include "engine/core/whole_number.h"
#include "engine/files/json_text.h"
#include "engine/files/xml.h"
#include "engine/store/preference_store.h"

namespace {
std::unique_ptr<Globals>& current() {
  static std::unique_ptr<Globals> g;
  return g;
}

int64_t nowSeconds() {
  auto* rt = engine::Runtime::current();
  return rt ? rt->osTimeSeconds() : 0;
}
}  // namespace

Globals& G() {
  auto& g = current();
  if (!g) g = std::make_unique<Globals>();
  return *g;
}

void resetGlobals() { current() = std::make_unique<Globals>(); }

std::optional<engine::Record> pref(const std::string& key) {
  if (!G().preference) return std::nullopt;
  return G().preference->get(key);
}

std::optional<int64_t> wholePref(const std::string& key, int64_t lo, int64_t hi) {
  const auto v = pref(key);
  return v ? engine::wholeNumber(*v, lo, hi) : std::nullopt;
}

bool savePref(const std::string& key, const engine::Record& value) {
  return G().preference && G().preference->set(key, value);
}

const engine::Record* requireData(const std::string& moduleName) {
  auto& modules = G().modules;
  if (auto it = modules.find(moduleName); it != modules.end()) return &it->second;
  auto* rt = engine::Runtime::current();
  if (!rt) return nullptr;
  std::string path = moduleName;
  for (char& c : path)
    if (c == '.') c = '/';
  path += ".json";
  auto data = engine::readJson(rt->service<engine::FileAreas>(), engine::Area::Resources, path);
  if (!data) return nullptr;
  return &modules.emplace(moduleName, std::move(*data)).first->second;
}

bool can_show_house_ad() {
  // (now - install) / 172800 above 1, in whole seconds: exactly two days is not yet enough.
  return nowSeconds() - G().day_of_install > 172800;
}

bool can_do_spin() {
  const auto saved = wholePref("spin_time", kFirstClockSecond, kLastClockSecond);
  const int64_t now = nowSeconds();
  // A turn saved later than now (the clock was set back) counts as no turn made: the wheel would
  // otherwise stay locked until the clock reaches that time again.
  if (!saved || *saved > now) return true;
  return *saved + 43200 < now;
}

bool can_show_spin() { return spin_puzzles_left() > 0; }

int spin_puzzles_left() {
  return static_cast<int>(Classes::Puzzle::themeSpinPuzzles().size()) -
         static_cast<int>(Classes::Puzzle::wonSpinPuzzles().size());
}

std::optional<std::vector<std::string>> get_random_cheer() {
  auto* rt = engine::Runtime::current();
  if (!rt) return std::nullopt;
  // lang_path comes from the preference store: only a confined folder is read.
  if (!isConfinedPath(G().lang_path)) return std::nullopt;
  const auto plist = engine::readPropertyList(rt->service<engine::FileAreas>(), G().lang_dir,
                                              G().lang_path + "cheer/data.plist");
  if (!plist) return std::nullopt;
  std::vector<std::string> names;
  // A cheer name becomes part of a file path: one with a separator or ".." counts as absent.
  for (const auto& [key, value] : plist->entries)
    if (isPlainName(key)) names.push_back(key);
  return names;
}

bool can_show_interstitial() {
  G().interstitial_counter = (G().interstitial_counter + 1) % 2;
  return G().interstitial_counter == 0;
}

void decrease_ad_count() { G().interstitial_counter -= 1; }

bool isPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

bool isConfinedPath(const std::string& path) {
  if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}
