/*
 * XML text is parsed by pugixml, copied into an XmlElement tree that outlives the pugixml
 * document, and for property lists walked once more to build Records. The file readers only fetch
 * the text and then take the same route as in-memory input. A failing step logs its reason and
 * returns nullopt, which the callers pass on; propertyListFrom has no failure result, so an
 * unpaired last key costs only itself.
 */
#include "engine/files/xml.h"

#include <pugixml.hpp>

#include "engine/core/log.h"

namespace engine {
namespace {

// Copies a node and its subtree, with the root at depth 0, so depth 256 is still accepted and 257
// refused. On false, out is left half filled and must be discarded, as parseXml does.
bool convert(const pugi::xml_node& node, XmlElement& out, int depth) {
  if (depth > kMaxXmlDepth) return false;
  out.name = node.name();
  for (const auto& a : node.attributes()) out.attributes[a.name()] = a.value();
  for (const auto& child : node.children()) {
    switch (child.type()) {
      case pugi::node_pcdata:
      // Pieces on either side of a child element are joined: a<b/>c gives the text "ac".
      case pugi::node_cdata: out.text += child.value(); break;
      case pugi::node_element:
        out.children.emplace_back();
        // The reference to the new child stays valid because the recursion grows only that child's
        // own vector, not out.children.
        if (!convert(child, out.children.back(), depth + 1)) return false;
        break;
      default: break;
    }
  }
  return true;
}

Record valueOf(const XmlElement& e);

Record dictionaryOf(const XmlElement& e, std::vector<std::pair<std::string, Record>>* entries) {
  Record out = Record::object();
  const size_t n = e.children.size();
  if (n % 2 != 0) logWarn("property list dictionary <", e.name, "> has a key without a value: '",
                          e.children.back().text, "' ignored");
  // Writing i + 1 < n avoids wrapping below zero when there are no children. With five children
  // the pairs are (0,1) and (2,3), and child 4 is left over.
  for (size_t i = 0; i + 1 < n; i += 2) {
    const std::string& key = e.children[i].text;
    Record value = valueOf(e.children[i + 1]);
    // Copies the value, so this has to come before the move into out.
    if (entries) entries->emplace_back(key, value);
    out[key] = std::move(value);
  }
  return out;
}

Record valueOf(const XmlElement& e) {
  // Tested before the name, so an element without children yields its text whatever it is called.
  if (e.children.empty()) return e.text;
  if (e.name == "array") {
    Record list = Record::array();
    for (const auto& c : e.children) list.push_back(valueOf(c));
    return list;
  }
  return dictionaryOf(e, nullptr);
}

}  // namespace

std::optional<XmlElement> parseXml(std::string_view text, std::string_view whereForLog) {
  pugi::xml_document doc;
  const auto res = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
  if (!res) {
    logWarn("malformed XML in ", std::string(whereForLog), " at byte ", res.offset, ": ", res.description());
    return std::nullopt;
  }
  const pugi::xml_node root = doc.document_element();
  if (!root) {
    logWarn("XML in ", std::string(whereForLog), " has no element");
    return std::nullopt;
  }
  XmlElement out;
  if (!convert(root, out, 0)) {
    logWarn("XML in ", std::string(whereForLog), " nests deeper than ", kMaxXmlDepth, " elements");
    return std::nullopt;
  }
  return out;
}

std::optional<XmlElement> readXml(const FileAreas& areas, Area area, std::string_view path) {
  auto text = areas.readText(area, path);
  if (!text) {
    logWarn("cannot read XML file '", std::string(path), "' in the ", areaName(area), " area");
    return std::nullopt;
  }
  return parseXml(*text, path);
}

PropertyList propertyListFrom(const XmlElement& document) {
  // Points into document instead of copying subtrees while descending through the wrappers.
  const XmlElement* dict = &document;
  while (dict->children.size() == 1) dict = &dict->children.front();
  PropertyList out;
  // Only this level fills entries; nested dictionaries pass nullptr and exist only as Records.
  out.record = dictionaryOf(*dict, &out.entries);
  return out;
}

std::optional<PropertyList> parsePropertyList(std::string_view text, std::string_view whereForLog) {
  auto doc = parseXml(text, whereForLog);
  if (!doc) return std::nullopt;
  return propertyListFrom(*doc);
}

std::optional<PropertyList> readPropertyList(const FileAreas& areas, Area area, std::string_view path) {
  auto doc = readXml(areas, area, path);
  if (!doc) return std::nullopt;
  return propertyListFrom(*doc);
}

}  // namespace engine
