/*
 * Reads the model from a file and the language from environment variables, falling back to fixed
 * values instead of reporting errors. The lookup and the path are replaceable members, and the
 * locale parsing is static and works on its arguments alone.
 */
#include "engine/native/device_info.h"

#include <cstdlib>
#include <fstream>

namespace engine {
namespace {

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return "";
  return std::string(s.substr(first, s.find_last_not_of(" \t\r\n") + 1 - first));
}

}  // namespace

DeviceInfo::DeviceInfo(Runtime& rt) : rt_(rt) {
  env_ = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
}

std::string DeviceInfo::model() const {
  std::ifstream in(modelFile_);
  std::string line;
  if (in && std::getline(in, line)) {
    line = trimmed(line);
    if (!line.empty()) return line;
  }
  return "Desktop";
}

std::string DeviceInfo::languageOfLocale(std::string_view locale) {
  // LANGUAGE is a list ("pt_BR:pt:en"): its first entry counts.
  while (locale.starts_with(':')) locale.remove_prefix(1);
  // When no separator is found, find gives npos and substr keeps the whole string, so a plain "de"
  // passes through both cuts unchanged.
  locale = locale.substr(0, locale.find(':'));
  locale = locale.substr(0, locale.find_first_of("_-.@"));
  std::string code;
  for (char c : locale) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c < 'a' || c > 'z') return "en";
    code += c;
  }
  if (code.size() < 2 || code.size() > 3) return "en";  // "c", "posix", or not a language at all
  return code;
}

std::string DeviceInfo::languageFromEnvironment(const EnvLookup& env) {
  if (!env) return "en";
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
    const auto value = env(name);
    // A variable that is set but empty counts as unset, and the next name is tried.
    if (value && !value->empty()) return languageOfLocale(*value);
  }
  return "en";
}

}  // namespace engine
