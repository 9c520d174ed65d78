/*
 * Draws design-space crops through librsvg onto cairo targets and saves finished surfaces as PNG
 * files. Both drawing functions map the crop onto the output with the context's transform and hand
 * librsvg the full design rectangle as viewport, so a drawing's coordinates keep their meaning
 * whatever is cut out. A silhouette is an ordinary full render whose pixels are recoloured
 * afterwards. Drawing and writing failures surface as BuildError.
 */
#include "render.h"

#include <librsvg/rsvg.h>

#include <cmath>
#include <string>

namespace vehiclegen {
namespace {

void fail(const std::string& what, GError* error) {
  std::string m = what + ": " + (error ? error->message : "unknown error");
  if (error) g_error_free(error);
  throw BuildError(m);
}

// Every pixel keeps its coverage and takes the flat silhouette colour (premultiplied).
void flatten(cairo_surface_t* s) {
  // Direct pixel access needs cairo's pending drawing finished first; mark_dirty at the end tells
  // cairo that the pixels changed behind its back.
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const uint32_t a = row[x] >> 24;
      // Adding 127 rounds to nearest: red 150 at alpha 128 gives (19200 + 127) / 255 = 75.
      const auto premultiplied = [a](unsigned c) { return static_cast<uint32_t>((c * a + 127) / 255); };
      row[x] = (a << 24) | (premultiplied(kSilhouetteRed) << 16) | (premultiplied(kSilhouetteGreen) << 8) |
               premultiplied(kSilhouetteBlue);
    }
  }
  cairo_surface_mark_dirty(s);
}

}  // namespace

Surface renderCrop(const Drawing& drawing, Paint paint, int piece, const Rect& crop, int outW, int outH) {
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, outW, outH));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) throw BuildError("cannot make a picture surface");
  cairo_t* cr = cairo_create(s.get());
  // Cairo applies the last transform first: a point loses the crop origin, then is scaled. With
  // crop.x 694, crop.w 654 and outW 327, x 1348 lands on 327.
  cairo_scale(cr, static_cast<double>(outW) / crop.w, static_cast<double>(outH) / crop.h);
  cairo_translate(cr, -crop.x, -crop.y);
  const RsvgRectangle viewport{0, 0, kDesignWidth, kDesignHeight};
  GError* error = nullptr;
  bool ok = false;
  if (paint == Paint::Piece) {
    const std::string id = "#piece-" + std::to_string(piece);
    ok = rsvg_handle_render_layer(drawing.handle(), cr, id.c_str(), &viewport, &error);
  } else {
    ok = rsvg_handle_render_document(drawing.handle(), cr, &viewport, &error);
  }
  cairo_destroy(cr);
  if (!ok) fail("rendering failed", error);
  if (paint == Paint::Silhouette) flatten(s.get());
  cairo_surface_flush(s.get());
  return s;
}

void renderInto(cairo_t* cr, const Drawing& drawing, const Rect& crop, double dx, double dy, double dw, double dh) {
  cairo_save(cr);
  cairo_rectangle(cr, dx, dy, dw, dh);
  cairo_clip(cr);
  cairo_translate(cr, dx, dy);
  cairo_scale(cr, dw / crop.w, dh / crop.h);
  cairo_translate(cr, -crop.x, -crop.y);
  const RsvgRectangle viewport{0, 0, kDesignWidth, kDesignHeight};
  GError* error = nullptr;
  const bool ok = rsvg_handle_render_document(drawing.handle(), cr, &viewport, &error);
  // Restoring before the check gives the caller's context its own clip and transform back even
  // when an exception follows.
  cairo_restore(cr);
  if (!ok) fail("rendering a thumbnail failed", error);
}

void writePng(cairo_surface_t* surface, const fs::path& path) {
  fs::create_directories(path.parent_path());
  const fs::path tmp = tempBeside(path);
  if (cairo_surface_write_to_png(surface, tmp.c_str()) != CAIRO_STATUS_SUCCESS) {
    // The error-code overload keeps a failed removal from throwing in place of the BuildError
    // below.
    std::error_code ec;
    fs::remove(tmp, ec);
    throw BuildError(path.string() + ": cannot be written");
  }
  commitTemp(tmp, path);
}

}  // namespace vehiclegen
