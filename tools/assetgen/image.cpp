/*
 * Moves pictures between SVG files, PNG files and memory. Cairo surfaces borrow an Image's pixel
 * vector, so drawing lands directly in the Image, and each surface is destroyed before the
 * function ends. The pixel helpers work on that vector without clipping, so callers must pass
 * rectangles that fit. A PNG is written to a temporary file first and takes its final name only
 * after cairo reports success.
 */
#include "image.h"

#include <algorithm>
#include <cairo.h>
#include <cstring>
#include <memory>
#include <fstream>
#include <librsvg/rsvg.h>

namespace assetgen {
namespace {

// Wraps an Image's pixels as a cairo surface (no copy); the image must outlive the surface.
cairo_surface_t* surfaceOf(Image& image) {
  // A stride of width * 4 means rows without padding, the same layout Image::at computes with.
  // ARGB32 needs no more alignment than that.
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.pixels.data()),
                                             CAIRO_FORMAT_ARGB32, image.width, image.height,
                                             image.width * 4);
}

struct HandleDeleter {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};

// The message is copied before the GError holding it is freed. On success the returned pointer
// drops the handle's reference on every path, including when a caller throws.
std::unique_ptr<RsvgHandle, HandleDeleter> openSvg(const fs::path& svg) {
  GError* error = nullptr;
  RsvgHandle* h = rsvg_handle_new_from_file(svg.c_str(), &error);
  if (!h) {
    std::string what = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw BuildError(svg.string() + ": not a readable SVG: " + what);
  }
  return std::unique_ptr<RsvgHandle, HandleDeleter>(h);
}

}  // namespace

// An unreadable file still throws from openSvg; nullopt means a readable SVG whose size cannot be
// given in pixels.
std::optional<std::pair<double, double>> svgSize(const fs::path& svg) {
  auto h = openSvg(svg);
  gdouble w = 0, hgt = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(h.get(), &w, &hgt)) return std::nullopt;
  return std::make_pair(w, hgt);
}

Image renderSvg(const fs::path& svg, int width, int height) {
  auto h = openSvg(svg);
  // A new Image is fully transparent, so areas the SVG does not paint keep alpha 0, which
  // opaqueBounds relies on.
  Image image(width, height);
  cairo_surface_t* surface = surfaceOf(image);
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
  GError* error = nullptr;
  const bool ok = rsvg_handle_render_document(h.get(), cr, &viewport, &error);
  // Cairo's objects are released before the result is tested, so the failure path leaks nothing.
  // The flush completes pending drawing into the pixel vector.
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  if (!ok) {
    std::string what = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw BuildError(svg.string() + ": cannot render: " + what);
  }
  return image;
}

Rect opaqueBounds(const Image& image) {
  // The bounds start inside out, so the first visible pixel sets all four. If x1 is still -1
  // afterwards, there was none. Even alpha 1 on an antialiased edge counts.
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (Image::alpha(image.at(x, y)) != 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return {};
  // Both ends are inclusive, hence the + 1: columns 1 to 294 give a width of 294.
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Image crop(const Image& image, Rect r) {
  // Each row is one block copy. For r = {2, 1, 3, 2} in a picture 10 wide, the first row starts at
  // pixel 1 * 10 + 2 = 12.
  Image out(r.w, r.h);
  for (int y = 0; y < r.h; ++y)
    std::memcpy(&out.at(0, y), &image.pixels[static_cast<size_t>(r.y + y) * image.width + r.x], static_cast<size_t>(r.w) * 4);
  return out;
}

// Pixels are replaced, not blended, so transparent source pixels erase what was in dst.
void blit(Image& dst, const Image& src, int x, int y) {
  for (int row = 0; row < src.height; ++row)
    std::memcpy(&dst.at(x, y + row), &src.pixels[static_cast<size_t>(row) * src.width], static_cast<size_t>(src.width) * 4);
}

void writePng(const Image& image, const fs::path& path) {
  Image copy = image;  // cairo wants mutable pixels
  cairo_surface_t* surface = surfaceOf(copy);
  const fs::path tmp = tempBeside(path);
  const cairo_status_t status = cairo_surface_write_to_png(surface, tmp.c_str());
  cairo_surface_destroy(surface);
  // On failure the temporary file is removed and the target path is left as it was.
  if (status != CAIRO_STATUS_SUCCESS) {
    std::error_code ec;
    fs::remove(tmp, ec);
    throw BuildError("cannot write " + path.string() + ": " + cairo_status_to_string(status));
  }
  commitTemp(tmp, path);
}

Image readPng(const fs::path& path) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  // Cairo reports a failed load through the surface's status and not by returning null, and even
  // an error surface is destroyed.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    const std::string what = cairo_status_to_string(cairo_surface_status(s));
    cairo_surface_destroy(s);
    throw BuildError(path.string() + ": not a readable PNG: " + what);
  }
  // Normalise to ARGB32 whatever the file's colour type was.
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  Image image(w, h);
  cairo_surface_t* dst = surfaceOf(image);
  cairo_t* cr = cairo_create(dst);
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(dst);
  cairo_surface_destroy(dst);
  cairo_surface_destroy(s);
  if (w <= 0 || h <= 0) throw BuildError(path.string() + ": empty PNG");
  return image;
}

std::optional<std::pair<int, int>> pngSize(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // 24 bytes reach just past the two sizes: 8 of signature, 4 of chunk length, 4 of "IHDR", then
  // width at 16 and height at 20.
  unsigned char b[24];
  if (!in.read(reinterpret_cast<char*>(b), 24)) return std::nullopt;
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (std::memcmp(b, sig, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return std::nullopt;
  // PNG integers are big-endian: bytes 0, 0, 3, 252 give 3 * 256 + 252 = 1020.
  auto be = [&](int o) { return (b[o] << 24) | (b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3]; };
  return std::make_pair(be(16), be(20));
}

}  // namespace assetgen
