#include "outline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <pugixml.hpp>

#include "image.h"

namespace assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

pugi::xml_document loadSvg(const fs::path& svg) {
  pugi::xml_document doc;
  const std::string text = readFile(svg);
  if (!doc.load_buffer(text.data(), text.size())) throw BuildError(svg.string() + ": not readable XML");
  return doc;
}

bool hidden(const pugi::xml_node& g) {
  if (std::string(g.attribute("display").as_string()) == "none") return true;
  const std::string style = g.attribute("style").as_string();
  return style.find("display:none") != std::string::npos || style.find("display: none") != std::string::npos;
}

Polygon parsePoints(const std::string& text, const std::string& what) {
  std::vector<double> v;
  const char* p = text.c_str();
  while (*p) {
    while (*p == ' ' || *p == ',' || *p == '\n' || *p == '\t' || *p == '\r') ++p;
    if (!*p) break;
    char* end = nullptr;
    const double d = std::strtod(p, &end);
    if (end == p || !std::isfinite(d)) throw BuildError(what + ": points do not parse");
    v.push_back(d);
    p = end;
  }
  if (v.size() % 2) throw BuildError(what + ": points hold an odd count of numbers");
  Polygon poly;
  for (size_t i = 0; i < v.size(); i += 2) poly.push_back({v[i], v[i + 1]});
  return poly;
}

}  // namespace

std::vector<Polygon> readOutline(const fs::path& svg, const std::string& id) {
  const auto size = svgSize(svg);
  if (!size) throw BuildError(svg.string() + ": the drawing has no size");
  const pugi::xml_document doc = loadSvg(svg);
  const pugi::xml_node g = doc.find_node([&](const pugi::xml_node& n) { return id == n.attribute("id").as_string(); });
  const std::string what = svg.string() + ": outline \"" + id + "\"";
  if (!g) throw BuildError(what + " is not in the drawing");
  if (!hidden(g)) throw BuildError(what + " must be hidden (display=\"none\")");
  for (pugi::xml_node n = g; n; n = n.parent())
    if (n.attribute("transform")) throw BuildError(what + " must not be transformed");
  std::vector<Polygon> out;
  for (const auto& child : g.children()) {
    if (child.type() != pugi::node_element) continue;
    if (std::string(child.name()) != "polygon") throw BuildError(what + " holds a <" + std::string(child.name()) + ">, only polygons");
    if (child.attribute("transform")) throw BuildError(what + ": a polygon must not be transformed");
    Polygon p = parsePoints(child.attribute("points").as_string(), what);
    for (auto& q : p) {
      q.x -= size->first / 2;
      q.y -= size->second / 2;
    }
    out.push_back(std::move(p));
  }
  if (out.empty()) throw BuildError(what + " holds no polygons");
  return out;
}

std::vector<std::string> outlineGroups(const fs::path& svg) {
  const pugi::xml_document doc = loadSvg(svg);
  std::vector<std::string> ids;
  for (const auto& x : doc.select_nodes("//*[@id]")) {
    const pugi::xml_node n = x.node();
    if (hidden(n) && n.child("polygon")) ids.push_back(n.attribute("id").as_string());
  }
  return ids;
}

std::string polygonFault(const Polygon& p) {
  const size_t n = p.size();
  if (n < 3 || n > 8) return "has " + std::to_string(n) + " points, a fixture takes 3 to 8";
  // With y downward, a clockwise turn on screen has a positive cross product; every corner must
  // turn that way, and the turns must add up to one full turn (a star turns twice).
  double turning = 0;
  for (size_t i = 0; i < n; ++i) {
    const Point a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
    const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
    if (std::hypot(ux, uy) < 1e-6) return "repeats a point";
    const double cross = ux * vy - uy * vx;
    const double scale = std::hypot(ux, uy) * std::hypot(vx, vy);
    if (cross < -1e-9 * scale) return "is concave or anticlockwise on screen (turns the other way at point " + std::to_string((i + 1) % n + 1) + ")";
    if (cross <= 1e-9 * scale) return "is not strictly convex (straight at point " + std::to_string((i + 1) % n + 1) + ")";
    turning += std::atan2(cross, ux * vx + uy * vy);
  }
  if (std::abs(turning - 2 * kPi) > 1e-6) return "crosses itself";
  return {};
}

Extent extentOf(const std::vector<Polygon>& polygons) {
  Extent e{1e300, -1e300, 1e300, -1e300};
  for (const auto& p : polygons)
    for (const auto& q : p) {
      e.minX = std::min(e.minX, q.x);
      e.maxX = std::max(e.maxX, q.x);
      e.minY = std::min(e.minY, q.y);
      e.maxY = std::max(e.maxY, q.y);
    }
  return e;
}

std::string numberText(double v) {
  double r = std::round(v * 1000) / 1000;
  if (r == 0) r = 0;  // no "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", r);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace assetgen
