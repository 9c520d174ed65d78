#pragma once
// JSON text to and from Records. Nothing here throws: bad text decodes to nullopt (and a log line),
// strings that are not valid UTF-8 are encoded with U+FFFD in place of the bad bytes.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/record.h"
#include "engine/files/file_areas.h"

namespace engine {

// indent < 0: compact, one line.
std::string encodeJson(const Record& value, int indent = -1);
std::optional<Record> decodeJson(std::string_view text, std::string_view whereForLog = "json");

std::optional<Record> readJson(const FileAreas& areas, Area area, std::string_view path);
bool writeJson(FileAreas& areas, Area area, std::string_view path, const Record& value, int indent = -1);

}  // namespace engine
