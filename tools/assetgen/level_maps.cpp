/*
 * Draws the levels of a game as horizontal strips on one PNG. Numbered files are read from a
 * levels folder, and drawLevel scales each to its strip, paints the ground, then lays the elements
 * of its layers over it. Since the scales are worked out per level, sizes in one strip cannot be
 * compared with those in another. The image reaches its final name through a temporary file.
 */
#include "level_maps.h"

#include <algorithm>
#include <cairo.h>
#include <nlohmann/json.hpp>

#include "level_checks.h"

namespace assetgen {
namespace {

using nlohmann::json;

constexpr double kWidth = 1800, kRow = 150, kPad = 24;

void text(cairo_t* cr, double x, double y, const std::string& s) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 12);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, s.c_str());
}

// A level without an outline, or with fewer than 3 points, leaves its strip blank, title included.
void drawLevel(cairo_t* cr, const json& level, double top, const std::string& title) {
  const auto outline = levelOutline(level);
  if (!outline || outline->size() < 3) return;
  // Drops the bottom-left corner, which lies far below the track; keeping it would stretch the
  // height range and flatten the hills.
  const std::vector<std::pair<double, double>> s(outline->begin() + 1, outline->end());
  double lo = 1e300, hi = -1e300;
  // y grows downwards, so lo ends as the highest ground and hi as the lowest.
  for (const auto& [x, y] : s) lo = std::min(lo, y), hi = std::max(hi, y);
  lo -= 260;  // room for arcs and flags above the highest ground
  // The floor of 1.0 avoids a division by zero. A level ending at x 17520 gets 1752 / 17520 = 0.1
  // pixels per unit; ground between y 300 and 400 gives lo = 40 and 120 / 380, about 0.32.
  const double sx = (kWidth - 2 * kPad) / std::max(1.0, s.back().first);
  const double sy = (kRow - 30) / std::max(1.0, hi + 20 - lo);
  auto X = [&](double x) { return kPad + x * sx; };
  auto Y = [&](double y) { return top + 22 + (y - lo) * sy; };

  cairo_set_source_rgb(cr, 0.88, 0.95, 1.0);
  cairo_rectangle(cr, kPad, top + 22, kWidth - 2 * kPad, kRow - 30);
  cairo_fill(cr);
  cairo_move_to(cr, X(s.front().first), Y(hi + 20));
  for (const auto& [x, y] : s) cairo_line_to(cr, X(x), Y(y));
  cairo_line_to(cr, X(s.back().first), Y(hi + 20));
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.62, 0.43, 0.25);
  // Keeps the path, which cairo_fill would clear, so the stroke below can outline the same shape.
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.2, 0.55, 0.15);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);

  for (const auto& layer : level.at("level")) {
    const std::string name = layer.value("name", std::string());
    for (const auto& e : layer.value("elements", json::array())) {
      if (!e.is_object() || !e.contains("width")) continue;
      const std::string n = e.value("name", std::string());
      const double x = e["x"], y = e["y"], w = e["width"], h = e["height"];
      if (name == "coins" && n == "coin.png") {  // (x, y): the coin's bottom centre
        cairo_set_source_rgb(cr, 0.95, 0.75, 0.0);
        cairo_arc(cr, X(x), Y(y - 15), 2.2, 0, 2 * M_PI);
        cairo_fill(cr);
      } else if (name == "coins" && n == "bcoin.png") {
        cairo_set_source_rgb(cr, 0.95, 0.45, 0.0);
        cairo_arc(cr, X(x + w / 2), Y(y + h / 2), 4, 0, 2 * M_PI);
        cairo_fill(cr);
      } else if (name == "coins") {  // the flags: a pole up from the surface
        const bool end = n == "endflag.png";
        cairo_set_source_rgb(cr, end ? 0.1 : 0.0, end ? 0.1 : 0.7, end ? 0.1 : 0.0);
        cairo_set_line_width(cr, 2);
        // The end flag's y is two picture heights above the ground. The start flag's may be 80 to
        // 120 above it, so 100 is the middle and the drawn foot can be 20 units off.
        const double foot = end ? y + 2 * h : y + 100;
        cairo_move_to(cr, X(x), Y(foot));
        cairo_line_to(cr, X(x), Y(foot) - 24);
        cairo_stroke(cr);
        cairo_rectangle(cr, X(x), Y(foot) - 24, 9, 6);
        cairo_fill(cr);
      } else {
        const bool obstacle = name == "obsticles", sensor = name == "sensors";
        if (obstacle) cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
        else if (sensor) cairo_set_source_rgb(cr, 0.35, 0.2, 0.05);
        else cairo_set_source_rgba(cr, 0.2, 0.5, 0.2, 0.5);
        // Sizes have a floor of 1.5 pixels so narrow things stay visible: at 0.1 pixels per unit,
        // a width of 12 would come out as 1.2.
        cairo_rectangle(cr, X(x), Y(y), std::max(1.5, w * sx), std::max(1.5, h * sy));
        cairo_fill(cr);
      }
    }
  }
  text(cr, kPad, top + 16, title + ": " + std::to_string(outline->size()) + " points, ends at x " +
                                std::to_string(static_cast<long>(s.back().first)));
}

}  // namespace

void writeLevelMaps(const std::vector<fs::path>& levelDirs, const fs::path& dir) {
  for (const auto& levels : levelDirs) {
    std::vector<json> files;
    // Stops at the first missing number: with 1, 2 and 4 present, 4 is not drawn.
    for (int i = 1; fs::exists(levels / (std::to_string(i) + ".json")); ++i)
      files.push_back(json::parse(readFile(levels / (std::to_string(i) + ".json"))));
    const std::string mode = levels.parent_path().filename().string();  // ".../<Mode>/Levels"
    const int height = static_cast<int>(kPad + kRow * static_cast<double>(files.size()) + kPad);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth), height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (size_t i = 0; i < files.size(); ++i)
      drawLevel(cr, files[i], kPad + kRow * static_cast<double>(i), mode + " level " + std::to_string(i + 1));
    cairo_destroy(cr);
    const fs::path file = dir / ("contact-levels-" + mode + ".png");
    fs::create_directories(dir);
    const fs::path tmp = tempBeside(file);
    const auto status = cairo_surface_write_to_png(surface, tmp.c_str());
    // The status was saved first, so the surface is freed before a failed write throws.
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) throw BuildError("cannot write " + file.string());
    commitTemp(tmp, file);
  }
}

}  // namespace assetgen
