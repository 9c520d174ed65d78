#pragma once
// XML files as a plain tree of elements, and property lists read from them.
//
// A property list's top-level dictionary is the first element below any single-child wrappers
// (<plist><dict>…</dict></plist> or a bare <dict>). Its children are read as alternating key and
// value elements; their element names are not looked at, so a table written with any tag names
// reads the same. A value is its element's text, except a value with child elements: an element
// named "array" becomes a list of its children's values, any other a nested dictionary read the
// same way.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/record.h"
#include "engine/files/file_areas.h"

namespace engine {

struct XmlElement {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::string text;  // the element's own character data (text and CDATA), in order
  std::vector<XmlElement> children;
};

// Malformed text (or nesting deeper than kMaxXmlDepth) gives nullopt and a log line naming where
// the parse stopped.
inline constexpr int kMaxXmlDepth = 256;
std::optional<XmlElement> parseXml(std::string_view text, std::string_view whereForLog = "xml");
std::optional<XmlElement> readXml(const FileAreas& areas, Area area, std::string_view path);

struct PropertyList {
  std::vector<std::pair<std::string, Record>> entries;  // in file order
  Record record = Record::object();                     // the same pairs by key (a repeated key: the last)
};

PropertyList propertyListFrom(const XmlElement& document);
std::optional<PropertyList> parsePropertyList(std::string_view text, std::string_view whereForLog = "plist");
std::optional<PropertyList> readPropertyList(const FileAreas& areas, Area area, std::string_view path);

}  // namespace engine
