/*
 * Checks a drawing's structure with pugixml, then measures its pieces with librsvg and cairo.
 * Drawing::load runs the structural check first, which fills the piece order and the problem list,
 * and then gives the same text to librsvg. Structural problems alone do not stop it, so a caller
 * can get a usable Drawing and a non-empty list together. Drawing::measure later walks the stored
 * order and finds each piece's box from rendered pixels.
 */
#include "drawing.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>
#include <map>
#include <pugixml.hpp>
#include <set>

namespace vehiclegen {
namespace {

std::string localName(const char* name) {
  const char* colon = std::strchr(name, ':');
  return colon ? std::string(colon + 1) : std::string(name);
}

bool hasPrefix(const char* name) { return std::strchr(name, ':') != nullptr; }

// Accepts a number followed by nothing or by exactly "px": "2048px" passes, "2048 px" and "100%"
// do not. An empty string fails too, because strtod then leaves end at s.
double number(const char* s, bool& ok) {
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  ok = end != s && (*end == '\0' || std::strcmp(end, "px") == 0);
  return v;
}

// Elements that draw something the board could not tint or cut as a piece.
const std::set<std::string> kForbidden = {"filter", "mask", "image", "text", "foreignObject"};

// Looks at the children, never at the node passed in, and goes down through every element,
// including those in defs. The set keeps one entry per element name, so ten <text> elements give
// one message.
void checkDescendants(const pugi::xml_node& node, std::set<std::string>& seen) {
  for (const auto& child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string name = localName(child.name());
    if (kForbidden.count(name)) seen.insert(name);
    checkDescendants(child, seen);
  }
}

// Uses only the size n of expectedOrder: the numbers found must be 1 to n, once each, and their
// sequence is left in `order`. Malformed XML or a wrong root ends the check early with `order`
// still empty; later problems accumulate.
void checkStructure(const std::string& text, const std::vector<int>& expectedOrder, std::vector<int>& order,
                    std::vector<std::string>& problems) {
  pugi::xml_document doc;
  const auto parsed = doc.load_buffer(text.data(), text.size());
  if (!parsed) {
    problems.push_back(std::string("not well-formed XML: ") + parsed.description() + " at byte " +
                       std::to_string(parsed.offset));
    return;
  }
  const pugi::xml_node svg = doc.document_element();
  if (localName(svg.name()) != "svg") {
    problems.push_back("the root element must be <svg>");
    return;
  }
  bool okW = false, okH = false;
  const double w = number(svg.attribute("width").as_string(""), okW);
  const double h = number(svg.attribute("height").as_string(""), okH);
  if (!okW || !okH || w != kDesignWidth || h != kDesignHeight)
    problems.push_back("the <svg> must have width=\"2048\" height=\"1536\"");
  {
    double v[4] = {-1, -1, -1, -1};
    // Each %*[ ,] needs at least one space or comma and is not counted, so n is 4 only when all
    // four numbers were read. Both "0 0 2048 1536" and "0,0,2048,1536" pass.
    const int n = std::sscanf(svg.attribute("viewBox").as_string(""), "%lf%*[ ,]%lf%*[ ,]%lf%*[ ,]%lf", &v[0], &v[1],
                              &v[2], &v[3]);
    if (n != 4 || v[0] != 0 || v[1] != 0 || v[2] != kDesignWidth || v[3] != kDesignHeight)
      problems.push_back("the <svg> must have viewBox=\"0 0 2048 1536\"");
  }

  std::map<int, int> count;
  for (const auto& child : svg.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string name = localName(child.name());
    // Editor metadata and shared definitions draw nothing by themselves.
    if (hasPrefix(child.name()) && std::strncmp(child.name(), "svg:", 4) != 0) continue;
    if (name == "defs" || name == "title" || name == "desc" || name == "metadata" || name == "style") continue;
    const std::string id = child.attribute("id").as_string("");
    int k = 0;
    char tail = 0;
    // The %c catches trailing text: "piece-7a" converts two items and fails. Rebuilding the id
    // rejects other spellings of the number, such as "piece-07", which would not match the
    // "#piece-7" that measure looks up.
    if (name == "g" && std::sscanf(id.c_str(), "piece-%d%c", &k, &tail) == 1 && id == "piece-" + std::to_string(k)) {
      order.push_back(k);
      ++count[k];
      continue;
    }
    problems.push_back("<" + name + (id.empty() ? "" : " id=\"" + id + "\"") +
                       "> is drawn at the top level: everything drawn belongs inside a <g id=\"piece-K\">");
  }
  std::set<std::string> forbidden;
  checkDescendants(svg, forbidden);
  for (const auto& f : forbidden) problems.push_back("uses <" + f + ">, which drawings may not use");

  const int n = static_cast<int>(expectedOrder.size());
  for (const auto& [k, c] : count) {
    if (c > 1) problems.push_back("piece-" + std::to_string(k) + " appears " + std::to_string(c) + " times");
    if (k < 1 || k > n)
      problems.push_back("piece-" + std::to_string(k) + " is beyond the " + std::to_string(n) +
                         " pieces that pieces.json gives");
  }
  std::vector<int> missing;
  for (int k = 1; k <= n; ++k)
    if (!count.count(k)) missing.push_back(k);
  // Both tests are needed. With n = 3 and groups 1, 1, 3 the sizes agree, yet piece 2 is missing.
  if (static_cast<int>(order.size()) != n || !missing.empty()) {
    std::string m = "has " + std::to_string(order.size()) + " piece groups, pieces.json gives " + std::to_string(n);
    if (!missing.empty()) {
      m += " (missing:";
      for (int k : missing) m += " piece-" + std::to_string(k);
      m += ")";
    }
    problems.push_back(m);
  }
}

}  // namespace

std::unique_ptr<Drawing> Drawing::load(const std::string& text, const std::vector<int>& expectedOrder,
                                       std::vector<std::string>& problems) {
  std::unique_ptr<Drawing> d(new Drawing());
  checkStructure(text, expectedOrder, d->order_, problems);
  GError* error = nullptr;
  d->handle_ = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
  if (!d->handle_) {
    problems.push_back(std::string("cannot be read as SVG: ") + (error ? error->message : "unknown error"));
    if (error) g_error_free(error);
    return nullptr;
  }
  // At 96 dots per inch one CSS pixel is one design unit, so a length of 1in comes out as 96
  // units.
  rsvg_handle_set_dpi(d->handle_, 96);
  return d;
}

// The handle is still null when load gives up on unreadable text and drops the half-built object.
Drawing::~Drawing() {
  if (handle_) g_object_unref(handle_);
}

// A piece that cannot be measured is reported and skipped, so the result can be shorter than
// pieceOrder(). Match entries by their number, not by index.
std::vector<PieceRect> Drawing::measure(std::vector<std::string>& problems) const {
  std::vector<PieceRect> out;
  // The viewport has the size of the required viewBox, so one design unit maps to one pixel and
  // the boxes need no scaling.
  const RsvgRectangle viewport{0, 0, kDesignWidth, kDesignHeight};
  for (int k : order_) {
    const std::string id = "#piece-" + std::to_string(k);
    const std::string label = "piece-" + std::to_string(k);
    RsvgRectangle ink{}, logical{};
    GError* error = nullptr;
    if (!rsvg_handle_get_geometry_for_layer(handle_, id.c_str(), &viewport, &ink, &logical, &error)) {
      problems.push_back(label + ": cannot be measured (" + (error ? error->message : "unknown error") + ")");
      if (error) g_error_free(error);
      continue;
    }
    // Render only the part of the canvas the piece can touch, a little wider for anti-aliasing.
    const int x0 = std::max(0, static_cast<int>(std::floor(ink.x)) - 3);
    const int y0 = std::max(0, static_cast<int>(std::floor(ink.y)) - 3);
    // For ink from x 100.4 with width 50.2, x0 is 100 - 3 = 97 and x1 is 151 + 3 = 154, a surface
    // 57 pixels wide.
    const int x1 = std::min(kDesignWidth, static_cast<int>(std::ceil(ink.x + ink.width)) + 3);
    const int y1 = std::min(kDesignHeight, static_cast<int>(std::ceil(ink.y + ink.height)) + 3);
    // Catches ink wholly off the canvas: at x 2100, x0 is 2097 but x1 is clamped to 2048. Without
    // this the surface would get a negative size.
    if (x1 <= x0 || y1 <= y0) {
      problems.push_back(label + ": draws nothing inside the design space");
      continue;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, x1 - x0, y1 - y0);
    cairo_t* cr = cairo_create(s);
    // Puts canvas point (x0, y0) at the surface's first pixel; the final rectangle adds x0 and y0
    // back.
    cairo_translate(cr, -x0, -y0);
    const bool rendered = rsvg_handle_render_layer(handle_, cr, id.c_str(), &viewport, &error);
    cairo_destroy(cr);
    // Cairo requires a flush before the pixels are read directly.
    cairo_surface_flush(s);
    if (!rendered) {
      problems.push_back(label + ": cannot be rendered (" + (error ? error->message : "unknown error") + ")");
      if (error) g_error_free(error);
      cairo_surface_destroy(s);
      continue;
    }
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    // The bounds start inverted, so the first drawn pixel sets all four, and maxX stays -1 when
    // there is none.
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
      // Rows are stride bytes apart, which may be more than w * 4. ARGB32 pixels are native-endian
      // 32-bit values, so the shift by 24 gives alpha on any byte order.
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
      for (int x = 0; x < w; ++x) {
        if (static_cast<int>(row[x] >> 24) > kAlphaThreshold) {
          minX = std::min(minX, x);
          maxX = std::max(maxX, x);
          minY = std::min(minY, y);
          maxY = std::max(maxY, y);
        }
      }
    }
    cairo_surface_destroy(s);
    if (maxX < 0) {
      problems.push_back(label + ": draws nothing (every pixel is transparent)");
      continue;
    }
    // The bounds are inclusive, hence the + 1: with x0 = 97, minX = 3 and maxX = 53, the piece has
    // x 100 and width 51.
    const Rect r{x0 + minX, y0 + minY, maxX - minX + 1, maxY - minY + 1};
    // Touching the edge is reported, but the rectangle is still returned.
    if (r.x == 0 || r.y == 0 || r.right() == kDesignWidth || r.bottom() == kDesignHeight)
      problems.push_back(label + ": reaches the edge of the design space (" + describe(r) +
                         "), so part of it may be cut off");
    out.push_back({k, r});
  }
  return out;
}

}  // namespace vehiclegen
