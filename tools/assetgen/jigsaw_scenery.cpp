/*
 * Paints the jigsaw's backgrounds and front pieces as layered cairo shapes. paintScenery looks the
 * kind up in a table of painter functions, seeds one Dice and runs the painter on a new image;
 * paintFront picks one of two fixed drawings that use no dice. Painters work from back to front,
 * and many shapes rely on a later layer to hide their feet. They all draw from the same Dice, so
 * adding, removing or moving a draw changes everything placed after it. The source colour and line
 * width stay set in the cairo context between helpers, so a step that needs its own must set them.
 */
#include "jigsaw_scenery.h"

#include "cairo_image.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace assetgen {
namespace {

// A small deterministic generator: the same seed paints the same picture on every machine.
class Dice {
 public:
  // A state of zero would stay zero through all the shifts and make unit() return 0 for good, so
  // seed 0 is replaced by 1 and gives the same sequence as seed 1.
  explicit Dice(uint64_t seed) : s_(seed ? seed : 1) {}
  double unit() {  // [0, 1)
    // One xorshift step on 64 bits. It can be undone, so a nonzero state cannot become zero here.
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    // The shift keeps the top 53 bits, which a double holds exactly. The divisor is 2^53, so the
    // largest result is (2^53 - 1) / 2^53, just below 1.
    return static_cast<double>(s_ >> 11) / 9007199254740992.0;
  }
  // Uses up one draw. With b below a the result still lies between the two: range(80, 30) gives
  // values from 30 to 80.
  double range(double a, double b) { return a + (b - a) * unit(); }

 private:
  uint64_t s_;
};

// Takes the colour as 0xRRGGBB and ignores the bits above it. The colour stays the context's
// source for later fills and strokes until something sets another.
void rgb(cairo_t* cr, uint32_t hex, double alpha = 1) {
  cairo_set_source_rgba(cr, (hex >> 16 & 255) / 255.0, (hex >> 8 & 255) / 255.0, (hex & 255) / 255.0, alpha);
}

// Fills the current path and strokes it a shade darker: the scenery's soft outline.
void fillSoft(cairo_t* cr, uint32_t fill, double line = 3) {
  // The fill must keep the path, because the stroke below traces the same outline. That stroke
  // then clears it.
  rgb(cr, fill);
  cairo_fill_preserve(cr);
  // Takes three quarters of each channel in whole numbers: 0xf8e45c is 248, 228, 92 and becomes
  // 186, 171, 69, that is 0xbaab45.
  const uint32_t dark = (((fill >> 16 & 255) * 3 / 4) << 16) | (((fill >> 8 & 255) * 3 / 4) << 8) | ((fill & 255) * 3 / 4);
  rgb(cr, dark, 0.8);
  // The line is centred on the outline, so half of it falls outside the shape. The width and the
  // dark colour stay set for the caller.
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
}

// Only adds to the path, so the caller picks the fill or stroke. The radius is cut to half the
// shorter side so that the corner arcs cannot overlap. The new sub-path stops a line from being
// drawn from an earlier current point; cairo itself joins the four arcs with the straight sides,
// and closing the path adds the top one.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

// Fills the full width from y0 down to y1. The rectangle is added to the current path, so any
// pending path would be filled with it.
void band(cairo_t* cr, double y0, double y1, uint32_t colour, double w) {
  cairo_rectangle(cr, 0, y0, w, y1 - y0);
  rgb(cr, colour);
  cairo_fill(cr);
}

void sky(cairo_t* cr, double w, double h, uint32_t top, uint32_t bottom) {
  // The gradient spans exactly the height passed in, so a caller that paints a shorter sky still
  // gets both end colours.
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(g, 0, (top >> 16 & 255) / 255.0, (top >> 8 & 255) / 255.0, (top & 255) / 255.0);
  cairo_pattern_add_color_stop_rgb(g, 1, (bottom >> 16 & 255) / 255.0, (bottom >> 8 & 255) / 255.0,
                                   (bottom & 255) / 255.0);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  // The context holds its own reference to the pattern as its source, so this gives up just the
  // one from the create call.
  cairo_pattern_destroy(g);
}

void sun(cairo_t* cr, double x, double y, double r) {
  // The halo goes first and the disc covers its middle, leaving a pale ring from r to 1.35 r:
  // about 42 to 57 pixels for a radius of 42.
  rgb(cr, 0xfff3a0, 0.55);
  cairo_arc(cr, x, y, r * 1.35, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
  fillSoft(cr, 0xf8e45c);
}

void cloud(cairo_t* cr, double x, double y, double s, uint32_t colour = 0xffffff) {
  // The three circles and the rounded base form one path with a single fill, so the slightly
  // transparent colour does not build up where they overlap. The new sub-paths keep lines from
  // joining the circles. The cloud reaches from x - 1.45 s to x + 1.5 s and from y - s to y + 0.65
  // s.
  cairo_new_path(cr);
  cairo_arc(cr, x - 0.9 * s, y + 0.1 * s, 0.55 * s, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y - 0.25 * s, 0.75 * s, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + 0.9 * s, y + 0.05 * s, 0.6 * s, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  roundedRect(cr, x - 1.45 * s, y, 2.95 * s, 0.65 * s, 0.32 * s);
  rgb(cr, colour, 0.95);
  cairo_fill(cr);
}

void clouds(cairo_t* cr, Dice& dice, int count, double w, double y0, double y1, double s0, double s1) {
  for (int i = 0; i < count; ++i) {
    // Each cloud gets its own slot of w / count and stays in the middle 70 % of it, which spreads
    // them out. With three clouds on 1024 pixels the first centre falls between about 51 and 290.
    const double x = (i + dice.range(0.15, 0.85)) * w / count;
    cloud(cr, x, dice.range(y0, y1), dice.range(s0, s1));
  }
}

// Rolling hills whose tops wave about `top`, filled down to `bottom`.
void hills(cairo_t* cr, Dice& dice, double w, double top, double bottom, double height, uint32_t colour) {
  // The sine is shifted to 0..1 below, so the crest runs between top - height and top. Callers
  // that need the ground covered must count on the lower of these, top.
  const double phase = dice.range(0, 6.28), waves = dice.range(1.5, 2.5);
  cairo_move_to(cr, 0, bottom);
  // Runs up to one step past w, so the crest reaches the right edge even when w is no multiple of
  // 8: for w = 1020 the last point is at 1024.
  for (double x = 0; x <= w + 8; x += 8)
    cairo_line_to(cr, x, top - height * (0.5 + 0.5 * std::sin(phase + x / w * waves * 2 * M_PI)));
  cairo_line_to(cr, w, bottom);
  cairo_close_path(cr);
  fillSoft(cr, colour);
}

void tree(cairo_t* cr, double x, double ground, double s, uint32_t leaves = 0x7fd36b) {
  cairo_rectangle(cr, x - 0.12 * s, ground - 0.9 * s, 0.24 * s, 0.9 * s);
  fillSoft(cr, 0xa8774a);
  // The crown reaches from 0.7 s to 1.8 s above the ground and so hides the top of the trunk,
  // which ends at 0.9 s. A tree of size 60 is 108 pixels tall, without its outline.
  cairo_arc(cr, x, ground - 1.25 * s, 0.55 * s, 0, 2 * M_PI);
  fillSoft(cr, leaves);
  rgb(cr, 0xffffff, 0.25);
  cairo_arc(cr, x - 0.18 * s, ground - 1.45 * s, 0.18 * s, 0, 2 * M_PI);
  cairo_fill(cr);
}

void pine(cairo_t* cr, double x, double ground, double s, bool snow) {
  cairo_rectangle(cr, x - 0.08 * s, ground - 0.3 * s, 0.16 * s, 0.3 * s);
  fillSoft(cr, 0x8a6a48);
  for (int k = 0; k < 3; ++k) {
    // Tiers go from the lowest up, each narrower and 0.32 s higher. As a tier is 0.55 s tall, the
    // next one covers its tip. For s = 100 the bases lie 25, 57 and 89 above the ground and the
    // top tip at 144.
    const double base = ground - 0.25 * s - k * 0.32 * s, half = (0.5 - k * 0.12) * s;
    cairo_move_to(cr, x - half, base);
    cairo_line_to(cr, x, base - 0.55 * s);
    cairo_line_to(cr, x + half, base);
    cairo_close_path(cr);
    fillSoft(cr, 0x4fae72);
    if (snow) {
      // The cap begins 0.3 / 0.55 of the way up the tier, where the tier's half width is about
      // 0.4545 of its base, so the factor 0.45 keeps the snow just within the sloping sides.
      cairo_move_to(cr, x - half * 0.45, base - 0.3 * s);
      cairo_line_to(cr, x, base - 0.55 * s);
      cairo_line_to(cr, x + half * 0.45, base - 0.3 * s);
      cairo_close_path(cr);
      rgb(cr, 0xffffff);
      cairo_fill(cr);
    }
  }
}

void building(cairo_t* cr, double x, double w, double h, double ground, uint32_t colour) {
  // The wall goes 4 pixels below its ground line; the pavement painted later by street covers this
  // lower edge.
  roundedRect(cr, x, ground - h, w, h + 4, 6);
  fillSoft(cr, colour);
  // The limits keep whole windows on the wall: the lowest row ends more than 14 pixels above the
  // ground and the last column more than 8 from the right side. A wall 120 wide gets columns at
  // 14, 50 and 86.
  for (double wy = ground - h + 18; wy < ground - 40; wy += 42)
    for (double wx = x + 14; wx + 22 < x + w - 8; wx += 36) {
      roundedRect(cr, wx, wy, 22, 26, 4);
      fillSoft(cr, 0xd9f2fb, 2);
    }
}

// A street: pavement behind, the road the wheels stand on, a verge in front.
void street(cairo_t* cr, double w, double h, double ground) {
  // The bands share their edges from ground - 78 down to the bottom of the image, and the road
  // spans ground - 52 to ground + 42. Scenes that use this street place their feet below ground -
  // 78 and paint them first.
  band(cr, ground - 78, ground - 58, 0xd8d4cc, w);
  band(cr, ground - 58, ground - 52, 0xb9b3a8, w);
  band(cr, ground - 52, ground + 42, 0x9a9ca3, w);
  rgb(cr, 0xf2f2f2, 0.9);
  for (double x = 10; x < w; x += 110) {
    roundedRect(cr, x, ground - 10, 60, 8, 4);
    cairo_fill(cr);
  }
  band(cr, ground + 42, ground + 50, 0xc7c2b8, w);
  band(cr, ground + 50, h, 0xa6de8c, w);
}

void city(cairo_t* cr, const SceneryPlan& p, Dice& dice, double w, double h) {
  sky(cr, w, h, 0xa9e1f5, 0xeaf8fc);
  sun(cr, dice.range(0.1, 0.2) * w, 80, 42);
  clouds(cr, dice, 3, w, 60, 150, 30, 42);
  const uint32_t colours[] = {0xf7c6c0, 0xc9d8f7, 0xf8e7a8, 0xd3f0c8, 0xf3d2ec, 0xfbd7b4};
  double x = -20;
  for (int i = 0; x < w; ++i) {
    // Heights are 35 to 60 % of the space above the pavement: with the ground at 600 that space is
    // 522, giving about 183 to 313 pixels. The row starts at -20 so that the left edge cuts into a
    // building, and the cycling colours keep neighbours different.
    const double bw = dice.range(120, 190), bh = dice.range(0.35, 0.6) * (p.ground - 78);
    building(cr, x, bw, bh, p.ground - 76, colours[i % 6]);
    x += bw + dice.range(10, 40);
  }
  // The trunks end 8 pixels below the top of the pavement, which therefore has to be painted after
  // them.
  for (double tx = dice.range(40, 120); tx < w; tx += dice.range(260, 380)) tree(cr, tx, p.ground - 70, 60);
  street(cr, w, h, p.ground);
}

void park(cairo_t* cr, const SceneryPlan& p, Dice& dice, double w, double h) {
  sky(cr, w, h, 0x9fdcf5, 0xeef9fd);
  sun(cr, dice.range(0.75, 0.9) * w, 90, 46);
  clouds(cr, dice, 3, w, 50, 160, 30, 44);
  hills(cr, dice, w, p.ground - 120, h, 60, 0xbfe8a4);
  for (double tx = dice.range(30, 90); tx < w; tx += dice.range(170, 260)) tree(cr, tx, p.ground - 60, dice.range(60, 85));
  // Painted after the trees to cover the lowest 10 pixels of their trunks, so they seem to stand
  // behind the grass edge.
  band(cr, p.ground - 70, h, 0x9ed884, w);
  // the path the wheels roll on
  cairo_move_to(cr, 0, p.ground - 34);
  // The path climbs 10 pixels from left to right on both edges, yet the ground line stays inside
  // it across the whole width.
  cairo_line_to(cr, w, p.ground - 44);
  cairo_line_to(cr, w, p.ground + 30);
  cairo_line_to(cr, 0, p.ground + 40);
  cairo_close_path(cr);
  fillSoft(cr, 0xf1dcae);
  for (double fx = dice.range(20, 60); fx < w; fx += dice.range(60, 120)) {
    const double fy = dice.range(p.ground + 60, h - 15);
    const uint32_t petals[] = {0xf13bd6, 0xe1e10f, 0xffffff, 0xf56606};
    // The colour comes from the whole part of fx, so it costs no extra draw: fx = 47.8 gives 47 %
    // 4 = 3, the last entry. fx starts at 20 or more, so the index cannot be negative.
    rgb(cr, petals[static_cast<int>(fx) % 4]);
    for (int k = 0; k < 5; ++k) {
      // Five steps of 1.2566 radians make a full turn, which sets the petals evenly round the
      // centre.
      cairo_arc(cr, fx + 7 * std::cos(k * 1.2566), fy + 7 * std::sin(k * 1.2566), 5, 0, 2 * M_PI);
      cairo_fill(cr);
    }
    rgb(cr, 0xf8e45c);
    cairo_arc(cr, fx, fy, 4, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void skyScene(cairo_t* cr, const SceneryPlan& p, Dice& dice, double w, double h) {
  sky(cr, w, h, 0x6cc3ef, 0xe3f5fc);
  sun(cr, dice.range(0.08, 0.16) * w, 100, 50);
  clouds(cr, dice, 5, w, 80, p.ground - 120, 34, 60);
  // These hills lie low so that the vehicle has open sky behind it: the far crest stays between
  // ground - 10 and ground + 40, the near one between ground + 40 and ground + 80.
  hills(cr, dice, w, p.ground + 40, h, 50, 0xc6e9b0);
  hills(cr, dice, w, p.ground + 80, h, 40, 0xa7dc8e);
  // fields in the distance
  rgb(cr, 0xe9e27a, 0.6);
  for (double fx = dice.range(0, 80); fx < w; fx += dice.range(180, 260)) {
    roundedRect(cr, fx, h - 46, 110, 18, 9);
    cairo_fill(cr);
  }
}

void site(cairo_t* cr, const SceneryPlan& p, Dice& dice, double w, double h) {
  sky(cr, w, h, 0xb5e3f5, 0xf3f9ee);
  clouds(cr, dice, 3, w, 50, 130, 28, 40);
  // a tower crane far behind
  const double cx = dice.range(0.72, 0.85) * w, top = 60;
  rgb(cr, 0xf0c95a, 0.75);
  // The mast runs down to ground - 40, behind the fence and the sand painted later. The jib below
  // reaches 260 pixels to the left of the mast's middle and 100 to the right.
  cairo_rectangle(cr, cx - 12, top, 24, p.ground - 40 - top);
  cairo_fill(cr);
  cairo_rectangle(cr, cx - 260, top, 360, 16);
  cairo_fill(cr);
  rgb(cr, 0xd9a93a, 0.75);
  cairo_set_line_width(cr, 3);
  // The braces and the hanging cable gather in one path and are stroked together. The step equals
  // the mast's width of 24, so each brace slopes at 45 degrees and starts at the height where the
  // last one ended.
  for (double y = top + 16; y < p.ground - 60; y += 24) {
    cairo_move_to(cr, cx - 12, y);
    cairo_line_to(cr, cx + 12, y + 24);
  }
  cairo_move_to(cr, cx - 220, top + 16);
  cairo_line_to(cr, cx - 220, top + 120);
  cairo_stroke(cr);
  // the site fence
  const double fenceTop = p.ground - 150, fenceBottom = p.ground - 60;
  for (double x = 0; x < w; x += 64) {
    roundedRect(cr, x + 2, fenceTop, 60, fenceBottom - fenceTop, 6);
    // Boards are 60 wide at a pitch of 64, and the board's number, x / 64, alternates the two
    // colours.
    fillSoft(cr, (static_cast<int>(x / 64) % 2) ? 0xfbe2c4 : 0xf9d0a0, 2);
  }
  band(cr, p.ground - 62, h, 0xe8c98e, w);
  // sand heaps and a brick stack
  for (double hx : {dice.range(0.05, 0.15) * w, dice.range(0.88, 0.95) * w}) {
    cairo_move_to(cr, hx - 90, p.ground + 60);
    // The curve does not reach its control points: its middle is at (2 * 60 - 6 * 10) / 8 = 7.5,
    // so the heap peaks 7.5 pixels below the ground line.
    cairo_curve_to(cr, hx - 50, p.ground - 10, hx + 50, p.ground - 10, hx + 90, p.ground + 60);
    cairo_close_path(cr);
    fillSoft(cr, 0xf1d9a6);
  }
  rgb(cr, 0xc9a36b, 0.5);
  // The spots shift right by less than 30 from a pitch of 70, so neighbouring centres stay more
  // than 40 apart.
  for (double x = 20; x < w; x += 70) {
    cairo_arc(cr, x + dice.range(0, 30), dice.range(p.ground + 80, h - 10), 5, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void warehouse(cairo_t* cr, const SceneryPlan& p, Dice& dice, double w, double h) {
  band(cr, 0, p.ground - 40, 0xf4e6c9, w);
  rgb(cr, 0xe6d3ad);
  cairo_set_line_width(cr, 3);
  for (double y = 40; y < p.ground - 40; y += 60) {
    cairo_move_to(cr, 0, y);
    cairo_line_to(cr, w, y);
  }
  cairo_stroke(cr);
  // a big window with the sky outside
  roundedRect(cr, w * 0.08, 40, w * 0.34, 130, 10);
  fillSoft(cr, 0xc7ecfa);
  // At size 22 the cloud spans about 83 to 119 in y, well inside the window's 40 to 170.
  cloud(cr, w * 0.2, 105, 22);
  // shelves of boxes
  const double shelfTop = std::max(60.0, p.ground - 330);
  // The left rack stands across the window, so the window has to be painted before this loop.
  for (double sx : {w * 0.52, w * 0.02}) {
    const double sw = w * 0.44;
    // Shelf boards are 10 thick at a pitch of 95. Boxes are at most 75 tall, which leaves at least
    // 10 pixels below the board above.
    for (double y = shelfTop; y < p.ground - 60; y += 95) {
      cairo_rectangle(cr, sx, y + 80, sw, 10);
      fillSoft(cr, 0x5f80c8, 2);
      for (double bx = sx + 10; bx + 60 < sx + sw; bx += dice.range(70, 95)) {
        const double bh = dice.range(50, 75);
        roundedRect(cr, bx, y + 80 - bh, 60, bh, 4);
        fillSoft(cr, 0xd8b07a, 2);
        rgb(cr, 0xf6e7c8, 0.8);
        cairo_rectangle(cr, bx + 24, y + 80 - bh, 12, bh);
        cairo_fill(cr);
      }
    }
    // The uprights come after the boards and boxes to cover their ends, and they stop where the
    // floor begins.
    cairo_rectangle(cr, sx, shelfTop, 10, p.ground - 40 - shelfTop);
    fillSoft(cr, 0x5f80c8, 2);
    cairo_rectangle(cr, sx + sw - 10, shelfTop, 10, p.ground - 40 - shelfTop);
    fillSoft(cr, 0x5f80c8, 2);
  }
  band(cr, p.ground - 40, h, 0xcfc8bd, w);
  // the yellow line of the driving lane
  rgb(cr, 0xe1e10f, 0.8);
  cairo_rectangle(cr, 0, p.ground + 22, w, 8);
  cairo_fill(cr);
}

void underwater(cairo_t* cr, const SceneryPlan& p, Dice& dice, double w, double h) {
  sky(cr, w, h, 0x7fd4f0, 0x2f86c4);
  // light from the surface
  rgb(cr, 0xffffff, 0.12);
  for (double x = dice.range(0, 100); x < w; x += dice.range(180, 260)) {
    // Each ray slants to the right and widens from 70 pixels at the surface to 100 at the ground
    // line. Starts are at least 180 apart, so the transparent rays do not overlap, and the seabed
    // hides their lower ends.
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + 70, 0);
    cairo_line_to(cr, x + 190, p.ground);
    cairo_line_to(cr, x + 90, p.ground);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  // far fish
  for (int i = 0; i < 5; ++i) {
    const double fx = dice.range(30, w - 30), fy = dice.range(40, p.ground - 60);
    // The body is 32 pixels long and closes at its left tip, from where the last two lines add the
    // tail, so all the fish face right.
    cairo_move_to(cr, fx - 16, fy);
    cairo_curve_to(cr, fx - 6, fy - 10, fx + 10, fy - 8, fx + 16, fy);
    cairo_curve_to(cr, fx + 10, fy + 8, fx - 6, fy + 10, fx - 16, fy);
    cairo_line_to(cr, fx - 26, fy - 8);
    cairo_line_to(cr, fx - 26, fy + 8);
    cairo_close_path(cr);
    rgb(cr, i % 2 ? 0xffb36b : 0xffe27a, 0.7);
    cairo_fill(cr);
  }
  // the seabed
  cairo_move_to(cr, 0, h);
  // The surface waves between ground - 24 and ground - 4 and runs past w to reach the right edge.
  for (double x = 0; x <= w + 10; x += 10) cairo_line_to(cr, x, p.ground - 14 + 10 * std::sin(x / 90));
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  fillSoft(cr, 0xf0d9a0);
  // One rock goes near each side, which leaves the middle free for the vehicle.
  for (double rx : {dice.range(20, 120), dice.range(w - 160, w - 60)}) {
    cairo_move_to(cr, rx - 60, p.ground + 10);
    cairo_curve_to(cr, rx - 50, p.ground - 60, rx + 50, p.ground - 70, rx + 70, p.ground + 10);
    cairo_close_path(cr);
    fillSoft(cr, 0xa9b4c2);
  }
  rgb(cr, 0xffffff, 0.5);
  cairo_set_line_width(cr, 3);
  for (int i = 0; i < 14; ++i) {
    // Without a new sub-path cairo would draw a line from one bubble to the next, since all the
    // rings are stroked together.
    cairo_new_sub_path(cr);
    cairo_arc(cr, dice.range(0, w), dice.range(20, p.ground - 30), dice.range(4, 11), 0, 2 * M_PI);
  }
  cairo_stroke(cr);
  rgb(cr, 0xe0bf7f, 0.6);
  for (double x = 30; x < w; x += 80) {
    cairo_arc(cr, x + dice.range(0, 30), dice.range(p.ground + 30, h - 10), 6, 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void snow(cairo_t* cr, const SceneryPlan& p, Dice& dice, double w, double h) {
  sky(cr, w, h, 0xbfe2f7, 0xf4fbff);
  // mountains
  for (int k = 0; k < 4; ++k) {
    // One peak falls in each quarter of the width. A mountain is 520 wide at its base, about twice
    // a quarter of 1024, so they merge into a range with later ones in front.
    const double mx = (k + dice.range(0.2, 0.8)) * w / 4, top = dice.range(80, 160);
    cairo_move_to(cr, mx - 260, p.ground - 40);
    cairo_line_to(cr, mx, top);
    cairo_line_to(cr, mx + 260, p.ground - 40);
    cairo_close_path(cr);
    fillSoft(cr, 0xc4d3ea);
    cairo_move_to(cr, mx - 70, top + 75);
    cairo_line_to(cr, mx, top);
    cairo_line_to(cr, mx + 70, top + 75);
    cairo_line_to(cr, mx + 25, top + 60);
    cairo_line_to(cr, mx, top + 80);
    cairo_line_to(cr, mx - 25, top + 60);
    cairo_close_path(cr);
    rgb(cr, 0xffffff);
    cairo_fill(cr);
  }
  for (double tx = dice.range(20, 70); tx < w; tx += dice.range(110, 190))
    pine(cr, tx, p.ground - 30, dice.range(90, 130), true);
  cairo_move_to(cr, 0, h);
  // The snow surface lies between ground - 16 and ground.
  for (double x = 0; x <= w + 10; x += 10) cairo_line_to(cr, x, p.ground - 8 - 8 * std::sin(x / 140 + 1));
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  fillSoft(cr, 0xffffff);
  rgb(cr, 0xd6e6f5);
  // Drifts are 90 wide and shift by less than 40 from a pitch of 150, so more than 20 pixels stay
  // between them.
  for (double x = 40; x < w; x += 150) {
    roundedRect(cr, x + dice.range(0, 40), dice.range(p.ground + 40, h - 30), 90, 10, 5);
    cairo_fill(cr);
  }
  rgb(cr, 0xffffff, 0.9);
  // Flakes come last to fall in front of the mountains and pines. Their centres stay above ground
  // - 20, clear of the equally white snowfield.
  for (int i = 0; i < 40; ++i) {
    cairo_arc(cr, dice.range(0, w), dice.range(0, p.ground - 20), dice.range(2.5, 5), 0, 2 * M_PI);
    cairo_fill(cr);
  }
}

void rail(cairo_t* cr, const SceneryPlan& p, Dice& dice, double w, double h) {
  sky(cr, w, h, 0xa6dcf5, 0xf2faf3);
  sun(cr, dice.range(0.85, 0.93) * w, 80, 40);
  clouds(cr, dice, 4, w, 50, 180, 28, 44);
  hills(cr, dice, w, p.ground - 70, h, 60, 0xc3e7a7);
  for (double tx = dice.range(30, 100); tx < w; tx += dice.range(200, 300)) tree(cr, tx, p.ground - 40, 55);
  band(cr, p.ground - 40, h, 0xa9dc8c, w);
  // ballast, sleepers and the two rails seen from the side
  cairo_move_to(cr, 0, p.ground + 34);
  cairo_line_to(cr, 0, p.ground - 2);
  cairo_line_to(cr, w, p.ground - 2);
  cairo_line_to(cr, w, p.ground + 34);
  cairo_close_path(cr);
  fillSoft(cr, 0xc2b29a);
  for (double x = 0; x < w; x += 46) {
    cairo_rectangle(cr, x + 6, p.ground + 2, 30, 12);
    fillSoft(cr, 0x9a7452, 2);
  }
  // The rail goes on top of the ballast and ends where the sleepers begin, at ground + 2, so the
  // ground line runs through it.
  band(cr, p.ground - 6, p.ground + 2, 0x8d96a3, w);
}

void sea(cairo_t* cr, const SceneryPlan& p, Dice& dice, double w, double h) {
  // The horizon stays at least 150 above the ground line and no lower than half the height: for a
  // height of 768, ground 600 gives 384 and ground 500 gives 350.
  const double horizon = std::min(p.ground - 150, h * 0.5);
  // The sky goes 10 pixels below the horizon so that no gap can show there; the opaque water
  // covers the rest, along with the foot of the lighthouse rock.
  sky(cr, w, horizon + 10, 0x9fdcf5, 0xeef9fd);
  sun(cr, dice.range(0.1, 0.2) * w, 90, 44);
  clouds(cr, dice, 3, w, 50, 150, 30, 44);
  // a lighthouse on its rock, far away
  const double lx = dice.range(0.08, 0.2) * w;
  cairo_move_to(cr, lx - 60, horizon + 6);
  cairo_curve_to(cr, lx - 40, horizon - 30, lx + 40, horizon - 30, lx + 60, horizon + 6);
  cairo_close_path(cr);
  fillSoft(cr, 0xb7a99a);
  cairo_move_to(cr, lx - 16, horizon - 18);
  cairo_line_to(cr, lx - 10, horizon - 120);
  cairo_line_to(cr, lx + 10, horizon - 120);
  cairo_line_to(cr, lx + 16, horizon - 18);
  cairo_close_path(cr);
  fillSoft(cr, 0xffffff, 2);
  rgb(cr, 0xf08080);
  cairo_rectangle(cr, lx - 14, horizon - 80, 28, 16);
  cairo_fill(cr);
  cairo_rectangle(cr, lx - 14, horizon - 48, 28, 14);
  cairo_fill(cr);
  roundedRect(cr, lx - 12, horizon - 138, 24, 20, 6);
  fillSoft(cr, 0xf8e45c, 2);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, horizon, 0, h);
  cairo_pattern_add_color_stop_rgb(g, 0, 0x6f / 255.0, 0xc8 / 255.0, 0xe8 / 255.0);
  cairo_pattern_add_color_stop_rgb(g, 1, 0x2f / 255.0, 0x8e / 255.0, 0xc8 / 255.0);
  cairo_rectangle(cr, 0, horizon, w, h - horizon);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // waves: lines behind the boat and the crest it floats in
  rgb(cr, 0xffffff, 0.55);
  cairo_set_line_width(cr, 4);
  // The round caps stay set for the gulls' wings as well.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (double y = horizon + 30; y < h; y += 46)
    for (double x = dice.range(0, 60); x < w; x += dice.range(120, 200)) {
      cairo_move_to(cr, x, y);
      cairo_curve_to(cr, x + 15, y - 10, x + 30, y - 10, x + 45, y);
    }
  cairo_stroke(cr);
  cairo_move_to(cr, 0, h);
  // This nearer water is half transparent, so the wave lines show through it. Its crest runs
  // between ground - 38 and ground - 22.
  for (double x = 0; x <= w + 10; x += 10) cairo_line_to(cr, x, p.ground - 30 + 8 * std::sin(x / 40));
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  rgb(cr, 0x3a9ad2, 0.55);
  cairo_fill(cr);
  // gulls
  rgb(cr, 0x5a6a7a, 0.8);
  cairo_set_line_width(cr, 3);
  for (int i = 0; i < 3; ++i) {
    const double gx = dice.range(0.3, 0.95) * w, gy = dice.range(60, horizon - 80);
    cairo_move_to(cr, gx - 14, gy);
    cairo_curve_to(cr, gx - 8, gy - 8, gx - 3, gy - 6, gx, gy);
    cairo_curve_to(cr, gx + 3, gy - 6, gx + 8, gy - 8, gx + 14, gy);
  }
  cairo_stroke(cr);
}

using Painter = std::function<void(cairo_t*, const SceneryPlan&, Dice&, double, double)>;
// The table is built on the first call and kept for the rest of the run, so iterators into it stay
// valid. A new kind needs a painter and an entry here.
const std::map<std::string, Painter>& painters() {
  static const std::map<std::string, Painter> table = {
      {"city", city},   {"park", park},           {"sky", skyScene}, {"site", site}, {"warehouse", warehouse},
      {"underwater", underwater}, {"snow", snow}, {"rail", rail},     {"sea", sea},
  };
  return table;
}

// A warning pole with its lamp and two cones at its foot.
void frontCones(cairo_t* cr, double w, double h) {
  const double px = w * 0.5;
  // A segment starts above h - 40 and so ends above h - 4, inside the image. The step equals the
  // divisor 36, so the colours alternate: y = 34, 70, 106 give 0, 1, 2, that is white, orange,
  // white.
  for (double y = 34; y < h - 40; y += 36) {
    cairo_rectangle(cr, px - 8, y, 16, 36);
    fillSoft(cr, (static_cast<int>(y / 36) % 2) ? 0xf56606 : 0xffffff, 2.5);
  }
  roundedRect(cr, px - 16, 4, 32, 34, 10);
  fillSoft(cr, 0xe1e10f, 3);
  rgb(cr, 0xffffff, 0.7);
  cairo_arc(cr, px - 5, 14, 5, 0, 2 * M_PI);
  cairo_fill(cr);
  for (double cx : {w * 0.22, w * 0.78}) {
    const double base = h - 6, top = h - 86;
    cairo_move_to(cr, cx - 34, base);
    cairo_line_to(cr, cx - 8, top);
    cairo_line_to(cr, cx + 8, top);
    cairo_line_to(cr, cx + 34, base);
    cairo_close_path(cr);
    fillSoft(cr, 0xf56606, 3);
    // The white stripe is kept a little over 2 pixels inside the cone's sides, 22 against 24.25 at
    // its lower edge, so that it does not cover the outline.
    cairo_move_to(cr, cx - 22, top + 50);
    cairo_line_to(cr, cx - 15, top + 30);
    cairo_line_to(cr, cx + 15, top + 30);
    cairo_line_to(cr, cx + 22, top + 50);
    cairo_close_path(cr);
    rgb(cr, 0xffffff);
    cairo_fill(cr);
    roundedRect(cr, cx - 40, base - 8, 80, 10, 4);
    fillSoft(cr, 0xd05000, 2.5);
  }
}

// Seaweed swaying over a coral and a rock on the seabed.
void frontSeaweed(cairo_t* cr, double w, double h) {
  // Each row holds the x as a share of the width, the top as a share of the height and the phase
  // of the sway; the phase also picks the colour below.
  const double fronds[][3] = {{0.18, 0.05, 0}, {0.36, 0.2, 1}, {0.62, 0.0, 2}, {0.82, 0.3, 3}};
  for (const auto& f : fronds) {
    const double x = f[0] * w, top = 6 + f[1] * h;
    cairo_move_to(cr, x - 10, h - 10);
    // Goes up the left side and back down the right with the same sine, so the frond bends while
    // staying about 20 pixels wide.
    for (double y = h - 10; y > top; y -= 12) cairo_line_to(cr, x - 10 + 12 * std::sin(y / 28 + f[2]), y);
    for (double y = top; y < h - 10; y += 12) cairo_line_to(cr, x + 10 + 12 * std::sin(y / 28 + f[2]), y);
    cairo_close_path(cr);
    fillSoft(cr, f[2] == 1 ? 0x4fc46a : 0x2fae5a, 3);
  }
  // The rock comes after the fronds to hide the feet of the middle two.
  cairo_move_to(cr, w * 0.3, h);
  cairo_curve_to(cr, w * 0.32, h - 70, w * 0.7, h - 80, w * 0.74, h);
  cairo_close_path(cr);
  fillSoft(cr, 0xa9b4c2, 3);
  for (int k = 0; k < 3; ++k) {
    cairo_arc(cr, w * (0.55 + 0.12 * k), h - 20 - 10 * (k % 2), 16, 0, 2 * M_PI);
    fillSoft(cr, 0xf88aa8, 3);
  }
}

}  // namespace

Image paintScenery(const SceneryPlan& plan, int width, int height) {
  // The kind must match a key exactly, and an unknown or empty one throws before an image is made.
  const auto it = painters().find(plan.kind);
  if (it == painters().end()) throw BuildError("unknown scenery \"" + plan.kind + "\"");
  Image image(width, height);
  // A new Dice for each call keeps the picture independent of those painted before.
  Dice dice(plan.seed);
  paintInto(image, [&](cairo_t* cr) { it->second(cr, plan, dice, width, height); });
  return image;
}

Image paintFront(const std::string& kind, int width, int height) {
  if (kind != "cones" && kind != "seaweed") throw BuildError("unknown front scenery \"" + kind + "\"");
  Image image(width, height);
  // Anything but "cones" ends up at frontSeaweed, so this choice relies on the check above; a new
  // kind has to be added in both places.
  paintInto(image, [&](cairo_t* cr) { (kind == "cones" ? frontCones : frontSeaweed)(cr, width, height); });
  return image;
}

}  // namespace assetgen
