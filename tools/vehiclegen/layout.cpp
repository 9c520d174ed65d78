/*
 * Writes and reads the text of a layout module. layoutJson and parseLayout are counterparts: one
 * writes each number as a JSON string, the other accepts nothing else, so a change to the format
 * must be made in both. Parsing stops at the first fault and names the entry, counted from 1.
 */
#include "layout.h"

#include <nlohmann/json.hpp>

namespace vehiclegen {

std::string describe(const Rect& r) {
  return "x " + std::to_string(r.x) + ", y " + std::to_string(r.y) + ", " + std::to_string(r.w) + " × " +
         std::to_string(r.h);
}

// Returns the first match, or null. The pointer goes into `entries`, so adding or removing entries
// can invalidate it.
const Entry* Layout::find(const std::string& name) const {
  for (const auto& e : entries)
    if (e.name == name) return &e;
  return nullptr;
}

namespace {

std::string field(const char* key, int v) { return std::string("\"") + key + "\": \"" + std::to_string(v) + "\""; }

// The whole string must be used up: for "12px" stoi stops after 2 of 4 characters, so the result
// is false although `out` is already 12. Empty and out-of-range strings make stoi throw, which
// also gives false. Negative values pass.
bool wholeString(const nlohmann::json& e, const char* key, int& out) {
  const auto it = e.find(key);
  if (it == e.end() || !it->is_string()) return false;
  const std::string& s = it->get_ref<const std::string&>();
  size_t used = 0;
  try {
    out = std::stoi(s, &used);
  } catch (...) {
    return false;
  }
  return used == s.size() && !s.empty();
}

}  // namespace

std::string layoutJson(const Layout& layout) {
  std::string out = "[\n";
  for (size_t i = 0; i < layout.entries.size(); ++i) {
    const Entry& e = layout.entries[i];
    out += " {\"name\": " + nlohmann::json(e.name).dump();
    if (e.hasStart) out += ", " + field("sx", e.sx) + ", " + field("sy", e.sy);
    out += ", " + field("x", e.rect.x) + ", " + field("y", e.rect.y) + ", " + field("w", e.rect.w) + ", " +
           field("h", e.rect.h) + "}";
    out += i + 1 < layout.entries.size() ? ",\n" : "\n";
  }
  return out + "]\n";
}

std::optional<Layout> parseLayout(const std::string& text, std::string& error) {
  // The false turns exceptions off; bad text comes back as a discarded value instead.
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_array()) {
    error = "not a JSON list";
    return std::nullopt;
  }
  Layout layout;
  for (size_t i = 0; i < j.size(); ++i) {
    const auto& e = j[i];
    const std::string where = "entry " + std::to_string(i + 1);
    if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
      error = where + ": needs a string \"name\"";
      return std::nullopt;
    }
    Entry entry;
    entry.name = e["name"].get<std::string>();
    if (!wholeString(e, "x", entry.rect.x) || !wholeString(e, "y", entry.rect.y) || !wholeString(e, "w", entry.rect.w) ||
        !wholeString(e, "h", entry.rect.h)) {
      error = where + " (" + entry.name + "): x, y, w and h must be whole numbers written as strings";
      return std::nullopt;
    }
    // The start point is all or nothing: an entry with sx but no sy is an error, and one with
    // neither keeps hasStart false.
    if (e.contains("sx") || e.contains("sy")) {
      if (!wholeString(e, "sx", entry.sx) || !wholeString(e, "sy", entry.sy)) {
        error = where + " (" + entry.name + "): sx and sy must be whole numbers written as strings";
        return std::nullopt;
      }
      entry.hasStart = true;
    }
    layout.entries.push_back(std::move(entry));
  }
  // Layout finds these two by position, so their order matters as much as their presence. The size
  // test comes first to keep the indexing in range; a layout without pieces is accepted.
  if (layout.entries.size() < 2 || layout.entries[0].name != "Solution" || layout.entries[1].name != "Shadow") {
    error = "must start with \"Solution\" and \"Shadow\"";
    return std::nullopt;
  }
  return layout;
}

}  // namespace vehiclegen
