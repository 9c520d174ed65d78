#pragma once
// Painting with cairo straight into an Image's pixels.
#include <cairo.h>

#include <functional>

#include "image.h"

namespace assetgen {

// The image's pixels as a cairo surface (no copy); the image must outlive the surface.
inline cairo_surface_t* surfaceOver(Image& image) {
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.pixels.data()),
                                             CAIRO_FORMAT_ARGB32, image.width, image.height, image.width * 4);
}

inline void paintInto(Image& image, const std::function<void(cairo_t*)>& paint) {
  cairo_surface_t* surface = surfaceOver(image);
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
}

// Draws src over dst scaled by (sx, sy), its top-left at (x, y) in dst pixels, smoothly resampled.
inline void drawImage(Image& dst, const Image& src, double x, double y, double sx = 1, double sy = 1) {
  Image copy = src;  // cairo wants mutable pixels
  cairo_surface_t* s = surfaceOver(copy);
  paintInto(dst, [&](cairo_t* cr) {
    cairo_translate(cr, x, y);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
  });
  cairo_surface_destroy(s);
}

}  // namespace assetgen
