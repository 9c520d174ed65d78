#pragma once
// Rendering a drawing (or one piece of it) straight at the output size: the crop rectangle of
// the design space is scaled onto the picture, so a small picture is drawn from the vectors
// rather than shrunk from a big bitmap.
#include <cairo.h>

#include <memory>

#include "drawing.h"
#include "util.h"

namespace vehiclegen {

// The silhouette's flat colour: a warm mid brown. The easy board multiplies it with its brown
// tints and the backdrop and adds a blurred light-brown copy, which keeps the shadow brown over a
// blue sky (a neutral grey came out blue-grey there); the hard board tints it black.
constexpr unsigned kSilhouetteRed = 150, kSilhouetteGreen = 105, kSilhouetteBlue = 60;

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

enum class Paint {
  Whole,       // all pieces as drawn
  Silhouette,  // all pieces as one flat shape
  Piece,       // one piece alone
};

// Draws `crop` (design units) of the drawing onto a new outW × outH picture.
Surface renderCrop(const Drawing& drawing, Paint paint, int piece, const Rect& crop, int outW, int outH);

// Draws `crop` of the whole drawing into the rectangle (dx, dy, dw, dh) of `cr`, clipped to it.
void renderInto(cairo_t* cr, const Drawing& drawing, const Rect& crop, double dx, double dy, double dw, double dh);

// Writes a PNG atomically; throws BuildError.
void writePng(cairo_surface_t* surface, const fs::path& path);

// The base size of a picture: half its design size, rounded.
inline int halfSize(int v) { return (v + 1) / 2; }

}  // namespace vehiclegen
