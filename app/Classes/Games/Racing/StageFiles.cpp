/*
 * Turns the JSON text of a level or parallax file into plain structs, or into a reason why it
 * cannot be used. Both readers go through decodeFile and then readLayers, so layers obey the same
 * rules in either file; a level file also has its "config" checked and its "polygon" text parsed
 * by readOutline. The first fault ends the reading: the helper that finds it writes why, and its
 * callers just pass the empty result up.
 */
#include "Classes/Games/Racing/StageFiles.h"

#include <charconv>
#include <cmath>

#include "engine/files/json_text.h"

namespace Classes::Games::Racing {

namespace {

// A document that is valid JSON but not an object is dropped here, because the callers look fields
// up by key straight away.
std::optional<engine::Record> decodeFile(const std::string& path, std::string& why) {
  const auto text = LevelUtils::jsonFile(path);
  if (!text) {
    why = "the file cannot be read";
    return std::nullopt;
  }
  auto doc = engine::decodeJson(*text, path);
  if (!doc) why = "not valid JSON";
  else if (!doc->is_object()) why = "not a JSON object", doc.reset();
  return doc;
}

// On failure out keeps its value and why names the place, as in: layer 2 ("coins"), element 5: "x"
// is not a number.
bool readNumber(const engine::Record& r, const char* key, double& out, std::string& why, const std::string& where) {
  const auto it = r.find(key);
  if (it == r.end() || !it->is_number()) {
    why = where + ": \"" + key + "\" is not a number";
    return false;
  }
  out = it->get<double>();
  return true;
}

bool readString(const engine::Record& r, const char* key, std::string& out, std::string& why, const std::string& where) {
  const auto it = r.find(key);
  if (it == r.end() || !it->is_string()) {
    why = where + ": \"" + key + "\" is not a text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// The "level" list of either file; absent means no layers.
std::optional<std::vector<LevelLayer>> readLayers(const engine::Record& doc, std::string& why) {
  std::vector<LevelLayer> layers;
  const auto list = doc.find("level");
  if (list == doc.end()) return layers;
  if (!list->is_array()) {
    why = "\"level\" is not a list";
    return std::nullopt;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const engine::Record& l = (*list)[i];
    const std::string where = "layer " + std::to_string(i + 1);
    if (!l.is_object()) {
      why = where + " is not an object";
      return std::nullopt;
    }
    LevelLayer layer;
    if (!readString(l, "name", layer.name, why, where)) return std::nullopt;
    const auto elements = l.find("elements");
    if (elements == l.end() || !elements->is_array()) {
      why = where + ": \"elements\" is not a list";
      return std::nullopt;
    }
    for (size_t k = 0; k < elements->size(); ++k) {
      const engine::Record& e = (*elements)[k];
      // Skipped entries still advance k, so the element number in a reason matches the position in
      // the file, counted from 1.
      if (e.is_null()) continue;
      const std::string at = where + " (\"" + layer.name + "\"), element " + std::to_string(k + 1);
      if (!e.is_object()) {
        why = at + " is not an object";
        return std::nullopt;
      }
      // Only a missing width skips the element. A width that is present but not a number fails the
      // check below and refuses the whole file.
      if (!e.contains("width")) continue;  // not drawn
      LevelElement el;
      if (!readNumber(e, "width", el.width, why, at) || !readNumber(e, "height", el.height, why, at) ||
          !readNumber(e, "x", el.x, why, at) || !readNumber(e, "y", el.y, why, at) ||
          !readNumber(e, "rotation", el.rotation, why, at) || !readString(e, "name", el.name, why, at) ||
          !readString(e, "src", el.src, why, at))
        return std::nullopt;
      layer.elements.push_back(std::move(el));
    }
    layers.push_back(std::move(layer));
  }
  return layers;
}

// Needed because std::from_chars does not skip leading spaces. The result points into the piece it
// was given, which must outlive it. The casts matter since std::isspace is undefined for negative
// char values.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<LevelUtils::Points> readOutline(const std::string& polygon, std::string& why) {
  const auto pieces = LevelUtils::split(polygon, ",");
  std::vector<double> numbers;
  numbers.reserve(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string_view s = trimmed(pieces[i]);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole piece must be consumed, so "12abc" is refused although from_chars reads 12 from
    // it. The isfinite test is there for "inf" and "nan", which from_chars accepts.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) {
      why = "\"polygon\" piece " + std::to_string(i + 1) + " (\"" + pieces[i] + "\") is not a number";
      return std::nullopt;
    }
    numbers.push_back(v);
  }
  LevelUtils::Points points;
  // "0,300,50,310,100" gives (0, 300) and (50, 310), and the 100 is dropped. Writing k + 1 < size
  // rather than k < size - 1 avoids unsigned wraparound on an empty list.
  for (size_t k = 0; k + 1 < numbers.size(); k += 2) points.push_back({numbers[k], numbers[k + 1]});
  if (points.size() < 2) {
    why = "\"polygon\" has fewer than two points";
    return std::nullopt;
  }
  return points;
}

std::optional<LevelFile> readLevelFile(const std::string& path, std::string& why) {
  auto doc = decodeFile(path, why);
  if (!doc) return std::nullopt;
  LevelFile level;
  if (const auto config = doc->find("config"); config != doc->end()) {
    if (!config->is_object()) {
      why = "\"config\" is not an object";
      return std::nullopt;
    }
    // A config without "height" keeps the default 0, but a height of the wrong type refuses the
    // file.
    if (config->contains("height") && !readNumber(*config, "height", level.height, why, "config")) return std::nullopt;
  }
  auto layers = readLayers(*doc, why);
  if (!layers) return std::nullopt;
  level.layers = std::move(*layers);
  std::string polygon;
  if (!readString(*doc, "polygon", polygon, why, "level file")) return std::nullopt;
  auto outline = readOutline(polygon, why);
  if (!outline) return std::nullopt;
  level.outline = std::move(*outline);
  // The layers have already been copied into level.layers, so their JSON is dropped rather than
  // kept for as long as the stage holds the rest. "polygon" and "config" stay in it.
  doc->erase("level");
  level.rest = std::move(*doc);
  return level;
}

std::optional<std::vector<LevelLayer>> readParallaxFile(const std::string& path, std::string& why) {
  const auto doc = decodeFile(path, why);
  if (!doc) return std::nullopt;
  return readLayers(*doc, why);
}

}  // namespace Classes::Games::Racing
