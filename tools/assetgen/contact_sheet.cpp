/*
 * Paints packed sheets and single pictures into labelled PNG grids for people to look over. Both
 * writers load their sources as cairo surfaces, derive a grid from the number of items, paint each
 * cell over a checkerboard and pass the result to save(). That call takes ownership of the surface
 * and destroys it, so the drawing context is released first. An unreadable picture raises
 * BuildError before any output surface exists.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "jpeg.h"

namespace assetgen {
namespace {

using nlohmann::json;

// Squares are painted whole, so a width of 25 is covered up to 30. The grid cells set a clip first
// to cut off the excess.
void checkerboard(cairo_t* cr, double w, double h) {
  for (int y = 0; y * 10 < h; ++y)
    for (int x = 0; x * 10 < w; ++x) {
      const double v = (x + y) % 2 ? 0.80 : 0.92;
      cairo_set_source_rgb(cr, v, v, v);
      cairo_rectangle(cr, x * 10, y * 10, 10, 10);
      cairo_fill(cr);
    }
}

// The y coordinate is the text's baseline, not its top, which is why callers add 14 to the bottom
// edge of a picture.
void label(cairo_t* cr, double x, double y, const std::string& text, double size = 11) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

void save(cairo_surface_t* s, const fs::path& file) {
  fs::create_directories(file.parent_path());
  const fs::path tmp = tempBeside(file);
  const auto status = cairo_surface_write_to_png(s, tmp.c_str());
  // Destroyed before the status is examined, so the surface is released on the failing path as
  // well.
  cairo_surface_destroy(s);
  if (status != CAIRO_STATUS_SUCCESS) throw BuildError("cannot write contact sheet " + file.string());
  commitTemp(tmp, file);
}

// A single picture as a cairo surface (check its status): PNG straight from cairo, JPEG decoded
// and copied into a surface cairo owns.
cairo_surface_t* loadPicture(const fs::path& p) {
  if (!isJpegName(p)) return cairo_image_surface_create_from_png(p.c_str());
  Image image;
  try {
    image = readJpeg(p);
  } catch (const BuildError&) {
    // Cairo reports an unreadable PNG through the surface's status, and doing the same for a JPEG
    // lets the caller handle both with one check.
    return cairo_image_surface_create(CAIRO_FORMAT_INVALID, 0, 0);  // an error surface
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
  // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards, or it
  // may work from outdated contents.
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  // Copied row by row because cairo's stride may be larger than width * 4.
  for (int y = 0; y < image.height; ++y)
    std::memcpy(data + static_cast<size_t>(y) * stride, &image.at(0, y), static_cast<size_t>(image.width) * 4);
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace

void writeSheetContact(const fs::path& sheet, const fs::path& dir) {
  const json d = json::parse(readFile(sheet.string() + ".json"));
  cairo_surface_t* pic = cairo_image_surface_create_from_png((sheet.string() + ".png").c_str());
  if (cairo_surface_status(pic) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(pic);
    throw BuildError("contact sheet: cannot read " + sheet.string() + ".png");
  }
  const auto& frames = d.at("sheet").at("frames");
  const int cw = d.at("sheet").at("sheetContentWidth"), ch = d.at("sheet").at("sheetContentHeight");
  std::vector<std::string> names(frames.size());
  // Frame numbers start at 1, so the name for frame 1 goes to slot 0. A number outside the list, 0
  // included, makes at() throw rather than write past the vector.
  for (const auto& [name, n] : d.at("frameIndex").items()) names.at(n.get<size_t>() - 1) = name;

  // Left: the frames, 2x, each in its untrimmed box. Right: the packed picture, 2x, outlined.
  const double zoom = 2, pad = 16;
  int cellW = 0, cellH = 0;
  for (const auto& f : frames) {
    // A frame without source sizes falls back to its packed size. The largest box sets the size of
    // all cells.
    cellW = std::max(cellW, f.value("sourceWidth", f.at("width").get<int>()));
    cellH = std::max(cellH, f.value("sourceHeight", f.at("height").get<int>()));
  }
  // The minimum of 150 leaves room for the label's text and the extra 28 for its line: a largest
  // box of 40x30 gives cells of 150 + 16 = 166 by 60 + 16 + 28 = 104.
  const double cellWz = std::max(cellW * zoom, 150.0) + pad, cellHz = cellH * zoom + pad + 28;
  // Rounding the root up gives a nearly square grid: 10 frames take 4 columns and (10 + 3) / 4 = 3
  // rows. The minimum of 1 avoids a division by zero when there are no frames.
  const int cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(frames.size())))));
  const int rows = static_cast<int>((frames.size() + cols - 1) / cols);
  const double gridW = cols * cellWz + pad, gridH = rows * cellHz + pad;
  const double W = gridW + cw * zoom + 2 * pad, H = std::max(gridH, ch * zoom + 2 * pad + 20);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(W), static_cast<int>(H));
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  for (size_t i = 0; i < frames.size(); ++i) {
    const auto& f = frames[i];
    const int x = f.at("x"), y = f.at("y"), w = f.at("width"), h = f.at("height");
    const int sx = f.value("sourceX", 0), sy = f.value("sourceY", 0);
    const int sw = f.value("sourceWidth", w), sh = f.value("sourceHeight", h);
    const double cx = pad + (i % cols) * cellWz, cy = pad + (i / cols) * cellHz;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rectangle(cr, 0, 0, sw * zoom, sh * zoom);
    cairo_clip(cr);
    checkerboard(cr, sw * zoom, sh * zoom);
    cairo_scale(cr, zoom, zoom);
    // The second clip admits only the trimmed rectangle, as the whole packed picture is painted
    // and neighbouring frames would otherwise show inside the box.
    cairo_rectangle(cr, sx, sy, w, h);
    cairo_clip(cr);
    // Shifts the picture so that its pixel (x, y) lands on (sx, sy): with x = 100 and sx = 4 the
    // origin is at -96, and column 100 falls on 4.
    cairo_set_source_surface(cr, pic, sx - x, sy - y);
    cairo_paint(cr);
    // Drops the clips and the zoom, so that the label below the box is neither cut off nor
    // enlarged.
    cairo_restore(cr);
    label(cr, cx, cy + sh * zoom + 14, names[i] + " " + std::to_string(sw) + "x" + std::to_string(sh));
  }
  const double px = gridW + pad, py = pad;
  cairo_save(cr);
  cairo_translate(cr, px, py);
  checkerboard(cr, cw * zoom, ch * zoom);
  cairo_scale(cr, zoom, zoom);
  cairo_set_source_surface(cr, pic, 0, 0);
  cairo_paint(cr);
  cairo_set_line_width(cr, 0.5);
  cairo_set_source_rgba(cr, 0.9, 0.1, 0.1, 0.8);
  for (const auto& f : frames) {
    // The line is 0.5 wide and centred on its path, so insetting by 0.25 keeps the outline within
    // the frame's own edge. At zoom 2 it is one pixel thick.
    cairo_rectangle(cr, f.at("x").get<int>() + 0.25, f.at("y").get<int>() + 0.25, f.at("width").get<int>() - 0.5,
                    f.at("height").get<int>() - 0.5);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
  label(cr, px, py + ch * zoom + 14, sheet.filename().string() + ".png " + std::to_string(cw) + "x" + std::to_string(ch));
  cairo_destroy(cr);
  cairo_surface_destroy(pic);
  save(out, dir / ("contact-" + sheet.filename().string() + ".png"));
}

void writePictureContact(const std::vector<fs::path>& pictures, const std::string& name, const fs::path& dir) {
  if (pictures.empty()) return;
  std::vector<cairo_surface_t*> pics;
  for (const auto& p : pictures) {
    cairo_surface_t* s = loadPicture(p);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      // The surfaces loaded so far are owned here, so they are released before throwing. The
      // failed one is not in the list yet and needs its own call.
      for (auto* q : pics) cairo_surface_destroy(q);
      cairo_surface_destroy(s);
      throw BuildError("contact sheet: cannot read " + p.string());
    }
    pics.push_back(s);
  }
  // Every picture in a cell of its own, shrunk to fit it (the label gives its real size), in a
  // roughly square grid, so the sheet stays within cairo's 32767-pixel surfaces however many
  // pictures there are.
  const double cell = 240, pad = 16;
  // There are at least 6 columns unless there are fewer pictures: 4 pictures take 4 columns, 20
  // take 6 and 100 take 10.
  const int cols = std::max(1, std::min(static_cast<int>(pics.size()),
                                        std::max(6, static_cast<int>(std::ceil(std::sqrt(pics.size()))))));
  const int rows = static_cast<int>((pics.size() + cols - 1) / cols);
  const double cw = cell + pad, chh = cell + pad + 20;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(cols * cw + pad),
                                                    static_cast<int>(rows * chh + pad));
  cairo_t* cr = cairo_create(out);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  for (size_t i = 0; i < pics.size(); ++i) {
    const double x = pad + (i % cols) * cw, y = pad + (i / cols) * chh;
    const int w = cairo_image_surface_get_width(pics[i]), h = cairo_image_surface_get_height(pics[i]);
    // The factor 1.0 keeps small pictures from being enlarged: 480x120 gives min(1, 0.5, 2) = 0.5.
    // The inner max guards against a zero size.
    const double k = std::min({1.0, cell / std::max(1, w), cell / std::max(1, h)});
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rectangle(cr, 0, 0, w * k, h * k);
    cairo_clip(cr);
    checkerboard(cr, static_cast<int>(std::ceil(w * k)), static_cast<int>(std::ceil(h * k)));
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, pics[i], 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    label(cr, x, y + h * k + 14, pictures[i].filename().string() + " " + std::to_string(w) + "x" + std::to_string(h));
    cairo_surface_destroy(pics[i]);
  }
  cairo_destroy(cr);
  save(out, dir / ("contact-" + name + ".png"));
}

}  // namespace assetgen
