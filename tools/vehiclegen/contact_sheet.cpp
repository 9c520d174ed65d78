/*
 * Draws two pages for a person to look at: a grid of captioned vehicle pictures, and the thumbnail
 * sheet with its frames outlined. Both read files already in the tree, so the pictures and the
 * sheet must be built first. A picture that can't be loaded leaves its cell empty but captioned,
 * and without a loadable thumbnail sheet the second page is not written.
 */
#include "contact_sheet.h"

#include <cairo.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "render.h"
#include "vehicle.h"

namespace vehiclegen {
namespace {

constexpr int kColumns = 10;
// The heights depend on each other: the tinted box ends at 4 + 140 + 12 = 156 and the caption's
// baseline is at 140 + 34 = 174, just inside the 180 of a cell.
constexpr int kCellW = 210, kCellH = 180, kPicW = 196, kPicH = 140;

Surface loadPng(const fs::path& p) {
  // Cairo returns a surface object even on failure, so the status must be checked; callers test
  // for null.
  Surface s(cairo_image_surface_create_from_png(p.c_str()));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  return s;
}

void label(cairo_t* cr, double x, double y, const std::string& text, double size, double r, double g, double b) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, text.c_str(), &ext);
  cairo_set_source_rgb(cr, r, g, b);
  // Centres the visible ink on x: with width 60, bearing 2 and x 105 the pen starts at 73 and the
  // ink spans 75 to 135. y is the baseline.
  cairo_move_to(cr, x - ext.width / 2 - ext.x_bearing, y);
  cairo_show_text(cr, text.c_str());
}

void checkerboard(cairo_t* cr, int w, int h, int cell) {
  for (int y = 0; y < h; y += cell)
    for (int x = 0; x < w; x += cell) {
      const double v = ((x / cell + y / cell) % 2) ? 0.86 : 0.94;
      cairo_set_source_rgb(cr, v, v, v);
      cairo_rectangle(cr, x, y, cell, cell);
      cairo_fill(cr);
    }
}

void solutions(const fs::path& out, const std::vector<std::string>& ids, const std::set<std::string>& standIns,
               const fs::path& file) {
  // Rounds up, so 21 ids take (21 + 9) / 10 = 3 rows.
  const int rows = (static_cast<int>(ids.size()) + kColumns - 1) / kColumns;
  Surface page(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kColumns * kCellW, std::max(1, rows) * kCellH));
  cairo_t* cr = cairo_create(page.get());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  for (size_t i = 0; i < ids.size(); ++i) {
    const double cx = static_cast<double>(i % kColumns) * kCellW, cy = static_cast<double>(i / kColumns) * kCellH;
    cairo_set_source_rgb(cr, 0.93, 0.95, 0.97);
    cairo_rectangle(cr, cx + 4, cy + 4, kCellW - 8, kPicH + 12);
    cairo_fill(cr);
    if (Surface pic = loadPng(vehicleDir(out, ids[i]) / "Solution.png")) {
      const double w = cairo_image_surface_get_width(pic.get()), h = cairo_image_surface_get_height(pic.get());
      // The smaller ratio fits both sides: a 392 × 140 picture gets 0.5 and is drawn 196 × 70.
      const double s = std::min(kPicW / w, kPicH / h);
      cairo_save(cr);
      cairo_translate(cr, cx + (kCellW - w * s) / 2, cy + 10 + (kPicH - h * s) / 2);
      cairo_scale(cr, s, s);
      cairo_set_source_surface(cr, pic.get(), 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
    const bool standIn = standIns.count(ids[i]) > 0;
    label(cr, cx + kCellW / 2.0, cy + kPicH + 34, ids[i] + (standIn ? " (stand-in)" : ""), 14, standIn ? 0.6 : 0.1,
          0.1, 0.1);
  }
  cairo_destroy(cr);
  writePng(page.get(), file);
}

void menuSheet(const fs::path& out, const fs::path& file) {
  const fs::path dir = out / "Assets" / "Cars" / "Puzzles" / "MainMenu";
  Surface sheet = loadPng(dir / "mainmenu-hd.png");
  if (!sheet) return;
  nlohmann::json d = nlohmann::json::parse(readFile(dir / "mainmenu-hd.json"), nullptr, false);
  const int w = cairo_image_surface_get_width(sheet.get()), h = cairo_image_surface_get_height(sheet.get());
  Surface page(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h));
  cairo_t* cr = cairo_create(page.get());
  checkerboard(cr, w, h, 16);
  cairo_set_source_surface(cr, sheet.get(), 0, 0);
  cairo_paint(cr);
  if (!d.is_discarded()) {
    cairo_set_source_rgba(cr, 0.9, 0.1, 0.1, 0.6);
    cairo_set_line_width(cr, 1);
    for (const auto& f : d["sheet"]["frames"]) {
      // The half-pixel inset keeps the one-pixel line sharp and inside the frame: x 10 and width
      // 20 give a line from 10.5 to 29.5.
      cairo_rectangle(cr, f["x"].get<int>() + 0.5, f["y"].get<int>() + 0.5, f["width"].get<int>() - 1,
                      f["height"].get<int>() - 1);
      cairo_stroke(cr);
    }
  }
  cairo_destroy(cr);
  writePng(page.get(), file);
}

}  // namespace

void writeContactSheets(const fs::path& out, const std::vector<std::string>& ids, const std::set<std::string>& standIns,
                        const fs::path& file) {
  solutions(out, ids, standIns, file);
  // The second page goes beside the first: contact.png is joined by contact-mainmenu.png.
  menuSheet(out, file.parent_path() / (file.stem().string() + "-mainmenu.png"));
}

}  // namespace vehiclegen
