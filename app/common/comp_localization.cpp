/*
 * Loads word pairs from property lists under the current theme's speech folder and answers lookups
 * from memory. construct fills the word table for one language, and until it has run get finds
 * nothing. The language list is separate: it loads itself on first use, and neither construct nor
 * dispose touches it.
 */
#include "common/comp_localization.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/files/xml.h"
#include "globals.h"

namespace common {

namespace {
std::vector<std::pair<std::string, std::string>> readPairs(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> out;
  auto* rt = engine::Runtime::current();
  if (!rt) return out;
  const auto plist = engine::readPropertyList(rt->service<engine::FileAreas>(), engine::Area::Resources, path);
  if (!plist) return out;
  // A value that is not text keeps its key with "", so get returns "" for it, not the not-found
  // text.
  for (const auto& [key, value] : plist->entries)
    out.emplace_back(key, value.is_string() ? value.get<std::string>() : std::string());
  return out;
}
}  // namespace

std::string comp_localization::speechRoot() { return "Assets/" + G().current_teheme + "/sounds/Speech/"; }

void comp_localization::construct() {
  words_.clear();
  // The language may come from the preference store: only a plain folder name is read.
  if (!isPlainName(G().language)) return;
  for (auto& [key, text] : readPairs(speechRoot() + G().language + "/data.plist")) words_[key] = std::move(text);
}

std::string comp_localization::get(const std::string& key) const {
  const auto it = words_.find(key);
  return it != words_.end() ? it->second : kNotFound;
}

const std::vector<LanguageEntry>& comp_localization::the_lang_list() {
  // An unreadable file also sets the list, as an empty one, so it is not read again.
  if (!languages_) {
    languages_.emplace();
    for (auto& [name, value] : readPairs(speechRoot() + "languages.plist"))
      languages_->push_back({std::move(name), std::move(value)});
  }
  return *languages_;
}

bool comp_localization::offers(const std::string& englishName) {
  const auto& list = the_lang_list();
  return std::any_of(list.begin(), list.end(), [&](const LanguageEntry& e) { return e.name == englishName; });
}

}  // namespace common
