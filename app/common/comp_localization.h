#pragma once
// Words of the current language (module common.comp_localization, global `localization`): the
// word table read from the language's "data.plist" under the speech root of the resources, and
// the list of offered languages from "languages.plist" there. Every language's word table ships,
// also for languages whose recordings are downloaded.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace common {

struct LanguageEntry {
  std::string name;   // English name (the folder's name)
  std::string value;  // native name
  bool operator==(const LanguageEntry&) const = default;
};

class comp_localization {
 public:
  static constexpr const char* kNotFound = "***** WORD NOT FOUND *****";

  // "Assets/<theme>/sounds/Speech/".
  static std::string speechRoot();

  // Builds the word table of G().language, replacing the previous one; a missing or unreadable
  // file gives an empty table.
  void construct();
  // The key's text, or the not-found text.
  std::string get(const std::string& key) const;
  // The offered languages in file order; read on the first call and kept for the run.
  const std::vector<LanguageEntry>& the_lang_list();
  // True when languages.plist offers this English name.
  bool offers(const std::string& englishName);
  void dispose() { words_.clear(); }

  const std::map<std::string, std::string>& words() const { return words_; }

 private:
  std::map<std::string, std::string> words_;
  std::optional<std::vector<LanguageEntry>> languages_;
};

}  // namespace common
