/*
 * Wraps the Record type's parser and serialiser so that malformed text becomes nullopt, and joins
 * them to FileAreas, whose path checks and atomic writes then cover JSON files too.
 */
#include "engine/files/json_text.h"

#include "engine/core/log.h"

namespace engine {

std::string encodeJson(const Record& value, int indent) {
  return value.dump(indent, ' ', false, Record::error_handler_t::replace);
}

std::optional<Record> decodeJson(std::string_view text, std::string_view whereForLog) {
  Record out = Record::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  // With exceptions off, a parse error shows up just as a discarded value.
  if (out.is_discarded()) {
    logWarn("malformed JSON in ", std::string(whereForLog));
    return std::nullopt;
  }
  return out;
}

std::optional<Record> readJson(const FileAreas& areas, Area area, std::string_view path) {
  auto text = areas.readText(area, path);
  if (!text) {
    logWarn("cannot read JSON file '", std::string(path), "' in the ", areaName(area), " area");
    return std::nullopt;
  }
  return decodeJson(*text, path);
}

bool writeJson(FileAreas& areas, Area area, std::string_view path, const Record& value, int indent) {
  return areas.write(area, path, encodeJson(value, indent));
}

}  // namespace engine
