#pragma once
// What the fuzz targets share: the input as text, a logic-only runtime over the built resource
// tree (made once per process, quiet), and a scratch folder of the process's own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"

namespace fuzz {

inline std::string_view text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The process's scratch folder under the system's temporary folder (made on first use).
inline const std::filesystem::path& scratch() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("tg-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

// A runtime without graphics whose resources are the built tree and whose writable areas lie
// in the scratch folder. Log lines below errors are dropped: every refused input writes one.
inline engine::Runtime& runtime() {
  static std::unique_ptr<engine::Runtime> rt = [] {
    engine::setLogLevel(engine::LogLevel::Error);
    auto r = std::make_unique<engine::Runtime>(
        engine::RuntimeOptions{.headless = true, .graphics = false, .resourceDir = TG_DEFAULT_RESOURCE_DIR});
    auto& areas = r->service<engine::FileAreas>();
    areas.setRoot(engine::Area::Documents, scratch() / "docs");
    areas.setRoot(engine::Area::Temporary, scratch() / "temp");
    return r;
  }();
  return *rt;
}

}  // namespace fuzz
