#include "shapes.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "image.h"
#include "outline.h"

namespace assetgen {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Bump when the tables this module writes change for the same recipe.
constexpr const char* kVersion = "shapes-1";

struct Wheel {
  double x = 0, y = 0, r = 0;
};

struct ShapeRecipe {
  std::string name;
  fs::path svg;
  std::string outline;
  int width = 0, height = 0;
  std::vector<int> points;
  std::vector<double> density;  // one per fixture
  double friction = 0, bounce = 0;
  int group = 0;
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  std::map<int, std::vector<double>> literal;  // fixture number (from 1) -> flat list
  std::optional<double> inside;
  std::optional<std::pair<double, double>> reachBelow;
  std::vector<Wheel> wheels;
};

struct TableRecipe {
  std::string module;
  bool sensor = false;
  std::vector<ShapeRecipe> shapes;
};

std::pair<double, double> readPair(const json& j, const std::string& what) {
  if (!j.is_array() || j.size() != 2) throw BuildError(what + " must be [from, to]");
  return {j.at(0).get<double>(), j.at(1).get<double>()};
}

TableRecipe parseTable(const fs::path& recipe, const json& r) {
  TableRecipe t;
  t.module = r.at("module").get<std::string>();
  t.sensor = r.value("sensor", false);
  const std::string outline = r.value("outline", std::string("body"));
  std::optional<double> inside;
  if (r.contains("inside")) inside = r.at("inside").get<double>();
  std::optional<std::pair<double, double>> reach;
  if (r.contains("reachBelow")) reach = readPair(r.at("reachBelow"), "reachBelow");
  for (const auto& j : r.at("shapes")) {
    ShapeRecipe s;
    s.name = j.at("name").get<std::string>();
    const std::string what = "shape \"" + s.name + "\"";
    s.svg = recipe.parent_path() / j.at("svg").get<std::string>();
    s.outline = j.value("outline", outline);
    s.width = j.at("size").at(0).get<int>();
    s.height = j.at("size").at(1).get<int>();
    s.points = j.at("points").get<std::vector<int>>();
    if (s.points.empty()) throw BuildError(what + " needs its fixtures' point counts");
    const json& d = j.at("density");
    s.density = d.is_array() ? d.get<std::vector<double>>() : std::vector<double>(s.points.size(), d.get<double>());
    if (s.density.size() != s.points.size()) throw BuildError(what + ": one density per fixture");
    s.friction = j.at("friction").get<double>();
    s.bounce = j.at("bounce").get<double>();
    s.group = j.at("group").get<int>();
    std::tie(s.x0, s.x1) = readPair(j.at("x"), what + ": x");
    std::tie(s.y0, s.y1) = readPair(j.at("y"), what + ": y");
    if (j.contains("literal"))
      for (const auto& [k, v] : j.at("literal").items()) {
        const int n = std::atoi(k.c_str());
        if (n < 1 || n > static_cast<int>(s.points.size())) throw BuildError(what + ": literal fixture " + k + " does not exist");
        s.literal[n] = v.get<std::vector<double>>();
      }
    s.inside = j.contains("inside") ? std::optional<double>(j.at("inside").get<double>()) : inside;
    s.reachBelow = j.contains("reachBelow") ? readPair(j.at("reachBelow"), what + ": reachBelow") : reach;
    if (j.contains("wheels"))
      for (const auto& w : j.at("wheels")) s.wheels.push_back({w.at(0).get<double>(), w.at(1).get<double>(), w.at(2).get<double>()});
    for (const auto& other : t.shapes)
      if (other.name == s.name) throw BuildError(what + " is listed twice");
    t.shapes.push_back(std::move(s));
  }
  if (t.shapes.empty()) throw BuildError("a shape table needs shapes");
  return t;
}

double rounded(double v) {
  const double r = std::round(v * 1000) / 1000;
  return r == 0 ? 0 : r;
}

ordered_json number(double v) {
  const double r = rounded(v);
  if (r == std::floor(r) && std::abs(r) < 1e15) return static_cast<int64_t>(r);
  return r;
}

std::string pairText(double a, double b) { return numberText(a) + " to " + numberText(b); }

// Reads the shape's outline and checks it against the recipe; throws naming the shape.
std::vector<Polygon> checkedOutline(const ShapeRecipe& s) {
  const std::string what = "shape \"" + s.name + "\"";
  const auto own = svgSize(s.svg);
  if (!own || std::abs(own->first - s.width) > 0.01 || std::abs(own->second - s.height) > 0.01)
    throw BuildError(what + ": " + s.svg.string() + " must be drawn at " + std::to_string(s.width) + "x" +
                     std::to_string(s.height));
  const std::vector<Polygon> polys = readOutline(s.svg, s.outline);
  for (size_t i = 0; i < polys.size(); ++i)
    if (const std::string fault = polygonFault(polys[i]); !fault.empty())
      throw BuildError(what + ": fixture " + std::to_string(i + 1) + " " + fault);
  std::vector<int> counts;
  for (const auto& p : polys) counts.push_back(static_cast<int>(p.size()));
  if (counts != s.points) {
    auto list = [](const std::vector<int>& v) {
      std::string t;
      for (int n : v) t += (t.empty() ? "" : ", ") + std::to_string(n);
      return std::to_string(v.size()) + " (" + t + ")";
    };
    throw BuildError(what + " has fixtures " + list(counts) + ", the recipe binds " + list(s.points));
  }
  const Extent e = extentOf(polys);
  constexpr double kTolerance = 0.05 + 1e-9;
  if (std::abs(e.minX - s.x0) > kTolerance || std::abs(e.maxX - s.x1) > kTolerance)
    throw BuildError(what + " spans x " + pairText(e.minX, e.maxX) + ", the recipe binds " + pairText(s.x0, s.x1));
  if (std::abs(e.minY - s.y0) > kTolerance || std::abs(e.maxY - s.y1) > kTolerance)
    throw BuildError(what + " spans y " + pairText(e.minY, e.maxY) + ", the recipe binds " + pairText(s.y0, s.y1));
  for (const auto& [n, flat] : s.literal) {
    const Polygon& p = polys[n - 1];
    bool same = flat.size() == 2 * p.size();
    for (size_t i = 0; same && i < p.size(); ++i)
      same = rounded(p[i].x) == rounded(flat[2 * i]) && rounded(p[i].y) == rounded(flat[2 * i + 1]);
    if (!same) throw BuildError(what + ": fixture " + std::to_string(n) + " is not the literal row the recipe binds");
  }
  const double hw = s.width / 2.0, hh = s.height / 2.0;
  if (s.inside) {
    const double m = *s.inside + 1e-9;
    if (e.minX < -hw - m || e.maxX > hw + m || e.minY < -hh - m || e.maxY > hh + m)
      throw BuildError(what + " spans x " + pairText(e.minX, e.maxX) + ", y " + pairText(e.minY, e.maxY) +
                       ": it leaves its " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                       " frame by more than " + numberText(*s.inside));
  }
  if (s.reachBelow) {
    const double below = e.maxY - hh;
    if (below < s.reachBelow->first - 1e-9 || below > s.reachBelow->second + 1e-9)
      throw BuildError(what + " reaches " + numberText(below) + " below its frame, the recipe binds " +
                       pairText(s.reachBelow->first, s.reachBelow->second));
  }
  return polys;
}

ordered_json fixtureJson(const ShapeRecipe& s, size_t i, const Polygon& p, bool sensor) {
  ordered_json f;
  f["pe_fixture_id"] = "";
  f["density"] = number(s.density[i]);
  f["friction"] = number(s.friction);
  f["bounce"] = number(s.bounce);
  if (sensor) f["isSensor"] = true;
  f["filter"] = ordered_json{{"categoryBits", 1}, {"maskBits", 65535}, {"groupIndex", s.group}};
  ordered_json flat = ordered_json::array();
  for (const auto& q : p) {
    flat.push_back(number(q.x));
    flat.push_back(number(q.y));
  }
  f["shape"] = std::move(flat);
  return f;
}

std::vector<fs::path> buildTable(const TableRecipe& t, const Context& ctx) {
  ordered_json data = ordered_json::object();
  for (const auto& s : t.shapes) {
    const auto polys = checkedOutline(s);
    ordered_json list = ordered_json::array();
    for (size_t i = 0; i < polys.size(); ++i) list.push_back(fixtureJson(s, i, polys[i], t.sensor));
    data[s.name] = std::move(list);
  }
  const fs::path out = ctx.out / (t.module + ".json");
  writeFileAtomic(out, ordered_json{{"data", data}}.dump(1) + "\n");
  return {out};
}

// Each picture at 2x on a light checkerboard with its outline polygons (their first point
// marked) and wheel circles over it.
void writeContact(const TableRecipe& t, const fs::path& file) {
  const double zoom = 2, pad = 16;
  double cellW = 160, cellH = 0;
  for (const auto& s : t.shapes) {
    cellW = std::max(cellW, s.width * zoom + 60);
    cellH = std::max(cellH, s.height * zoom + 80);
  }
  const int cols = std::max(1, std::min(static_cast<int>(t.shapes.size()), static_cast<int>(1800 / (cellW + pad))));
  const int rows = static_cast<int>((t.shapes.size() + cols - 1) / cols);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(cols * (cellW + pad) + pad),
                                                    static_cast<int>(rows * (cellH + pad + 20) + pad));
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  for (size_t i = 0; i < t.shapes.size(); ++i) {
    const auto& s = t.shapes[i];
    const double ox = pad + (i % cols) * (cellW + pad) + 30, oy = pad + (i / cols) * (cellH + pad + 20) + 30;
    Image pic = renderSvg(s.svg, static_cast<int>(s.width * zoom), static_cast<int>(s.height * zoom));
    cairo_surface_t* ps = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pic.pixels.data()),
                                                              CAIRO_FORMAT_ARGB32, pic.width, pic.height, pic.width * 4);
    cairo_save(cr);
    cairo_translate(cr, ox, oy);
    for (int y = 0; y * 8 < pic.height; ++y)
      for (int x = 0; x * 8 < pic.width; ++x) {
        const double v = (x + y) % 2 ? 0.86 : 0.94;
        cairo_set_source_rgb(cr, v, v, v);
        cairo_rectangle(cr, x * 8, y * 8, std::min(8, pic.width - x * 8), std::min(8, pic.height - y * 8));
        cairo_fill(cr);
      }
    cairo_set_source_surface(cr, ps, 0, 0);
    cairo_paint(cr);
    cairo_scale(cr, zoom, zoom);
    cairo_set_line_width(cr, 0.6);
    cairo_set_source_rgba(cr, 0.1, 0.3, 0.9, 0.9);
    for (const auto& w : s.wheels) {
      cairo_new_sub_path(cr);
      cairo_arc(cr, w.x, w.y, w.r, 0, 2 * 3.14159265358979);
      cairo_stroke(cr);
    }
    cairo_translate(cr, s.width / 2.0, s.height / 2.0);
    for (const auto& p : readOutline(s.svg, s.outline)) {
      cairo_set_source_rgba(cr, 0.9, 0.1, 0.1, 0.9);
      for (size_t k = 0; k < p.size(); ++k) (k ? cairo_line_to : cairo_move_to)(cr, p[k].x, p[k].y);
      cairo_close_path(cr);
      cairo_stroke(cr);
      cairo_arc(cr, p[0].x, p[0].y, 1.2, 0, 2 * 3.14159265358979);
      cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_surface_destroy(ps);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_move_to(cr, ox, oy + s.height * zoom + 44);
    const std::string text = s.name + " " + std::to_string(s.width) + "x" + std::to_string(s.height) + " (" +
                             s.outline + ")";
    cairo_show_text(cr, text.c_str());
  }
  cairo_destroy(cr);
  fs::create_directories(file.parent_path());
  const fs::path tmp = tempBeside(file);
  const auto status = cairo_surface_write_to_png(out, tmp.c_str());
  cairo_surface_destroy(out);
  if (status != CAIRO_STATUS_SUCCESS) throw BuildError("cannot write contact sheet " + file.string());
  commitTemp(tmp, file);
}

}  // namespace

void addShapeJobs(const fs::path& recipe, const json& r, JobList& jobs) {
  const TableRecipe t = parseTable(recipe, r);
  Job job;
  job.id = "shapes:" + t.module;
  job.origin = recipe.string();
  job.weight = 1.0 + 0.05 * t.shapes.size();
  const std::string text = r.dump();
  job.hash = [t, text](const Context&) {
    Hasher h;
    h.add(kVersion).add(text);
    for (const auto& s : t.shapes) h.addFile(s.svg);
    return h.hex();
  };
  job.run = [t](const Context& ctx) { return buildTable(t, ctx); };
  std::string name = t.module;
  std::replace(name.begin(), name.end(), '/', '_');
  job.contactName = "contact-shapes-" + name + ".png";
  job.contact = [t](const fs::path& file) { writeContact(t, file); };
  jobs.push_back(std::move(job));
}

std::string checkDrawingOutlines(const fs::path& svg, int& problems) {
  std::string report;
  const auto size = svgSize(svg);
  if (!size) throw BuildError(svg.string() + ": the drawing has no size");
  report += svg.string() + ": " + numberText(size->first) + "x" + numberText(size->second);
  const Image img = renderSvg(svg, static_cast<int>(std::lround(size->first)), static_cast<int>(std::lround(size->second)));
  const Rect o = opaqueBounds(img);
  report += ", opaque " + std::to_string(o.x) + "," + std::to_string(o.y) + " " + std::to_string(o.w) + "x" +
            std::to_string(o.h) + "\n";
  const auto groups = outlineGroups(svg);
  if (groups.empty()) report += "  no hidden outline groups\n";
  for (const auto& id : groups) {
    const auto polys = readOutline(svg, id);
    std::string counts;
    for (size_t i = 0; i < polys.size(); ++i) {
      counts += (i ? ", " : "") + std::to_string(polys[i].size());
      if (const std::string fault = polygonFault(polys[i]); !fault.empty()) {
        report += "  problem: " + id + " fixture " + std::to_string(i + 1) + " " + fault + "\n";
        ++problems;
      }
    }
    const Extent e = extentOf(polys);
    report += "  " + id + ": " + std::to_string(polys.size()) + " (" + counts + "), x " + pairText(e.minX, e.maxX) +
              ", y " + pairText(e.minY, e.maxY) + ", " + numberText(e.maxY - size->second / 2) +
              " below the frame\n";
  }
  return report;
}

}  // namespace assetgen
