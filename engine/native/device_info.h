#pragma once
// DeviceInfo: facts about the machine the app runs on. One per runtime
// (Runtime::service<DeviceInfo>()); each fact is read when asked.
//
//   model()               the DMI product name (/sys/devices/virtual/dmi/id/product_name), first
//                         line trimmed, or "Desktop" when it is unreadable or blank
//   environment()         "device": the desktop is a real device, never a simulator
//   language()            the language code of the user's locale: the first non-empty of LC_ALL,
//                         LC_MESSAGES, LANG and LANGUAGE (its first entry), cut before "_", "-",
//                         "." or "@" and lower-cased ("pt_BR.UTF-8" → "pt", "sr@latin" → "sr");
//                         "C", "POSIX" and anything that is not 2 or 3 letters give "en"
//   shaderSupport()       whether the runtime draws with a renderer (and so has shaders)
//   pixelWidth/Height()   the window's drawable size in pixels
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/runtime.h"

namespace engine {

// Looks up an environment variable; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

class DeviceInfo {
 public:
  static constexpr const char* kModelFile = "/sys/devices/virtual/dmi/id/product_name";

  explicit DeviceInfo(Runtime& rt);

  std::string model() const;
  std::string environment() const { return "device"; }
  std::string language() const { return languageFromEnvironment(env_); }
  bool shaderSupport() const { return rt_.renderer() != nullptr; }
  int pixelWidth() const { return rt_.content().pixelWidth(); }
  int pixelHeight() const { return rt_.content().pixelHeight(); }

  // Tests point these elsewhere.
  void setEnvironment(EnvLookup env) { env_ = std::move(env); }
  void setModelFile(std::filesystem::path file) { modelFile_ = std::move(file); }

  static std::string languageFromEnvironment(const EnvLookup& env);
  // The language code of one locale value ("pt_BR.UTF-8" → "pt").
  static std::string languageOfLocale(std::string_view locale);

 private:
  Runtime& rt_;
  EnvLookup env_;
  std::filesystem::path modelFile_ = kModelFile;
};

}  // namespace engine
