#pragma once
// Sheets with fixed frame rectangles: a recipe (*.framesheet.json) gives the sheet's size and,
// for every frame, the rectangle it occupies and, when the frame is shown larger than its
// rectangle, its source box. Nothing is packed or trimmed: the frames land exactly where the
// recipe says, for sheets whose layout the app's code (or a frame table it was written from)
// relies on.
//
//   { "sheet": "Assets/Cars/Games/Fx/FX",      // output path without extension
//     "size": [1020, 183],                      // base pixels
//     "scales": [1, 2],                         // 1 = base, 2 = "-hd", 4 = "-ipadhd"
//     "frames": [
//       {"name": "ex1", "svg": "fx/ex1.svg", "rect": [850, 107, 75, 74]},
//       {"name": "bar-base", "svg": "edu/bar-base.svg", "rect": [2, 321, 294, 11],
//        "source": [1, 2, 296, 14]} ] }         // offset x, offset y, width, height
//
// Each SVG is drawn at its frame's whole size (the source box's width and height, or the
// rectangle's when there is none) and its opaque pixels must cover exactly the rectangle's size at
// the source offset (the whole drawing for a frame without a source box). The build fails on a
// frame outside the sheet, two frames that overlap, a source box that cannot hold its rectangle,
// a drawing of another size, or a drawing whose opaque bounds differ from the bound rectangle.
//
// Row layout: in place of each frame's "rect", the recipe gives one frame size and the frames in
// rows; they stand 2 from the sheet's top and left edges and 2 apart, each row below the tallest
// frame of the one before. A frame is untrimmed (its rectangle is the whole frame) unless it binds
// a "trim" rectangle inside the frame; "at" optionally binds where a frame must land.
//
//   { "sheet": "Assets/Cars/Games/HillClimb/Cars/Bee/Bee", "size": [379, 102], "scales": [1, 2],
//     "frameSize": [124, 98],
//     "rows": [[{"name": "normal", "svg": "Bee-1.svg"},
//               {"name": "jump", "svg": "Bee-2.svg", "trim": [0, 8, 123, 89], "at": [128, 2]}, ...]],
//     "sequenceData": [ ... ],                  // optional, copied into the base descriptor
//     "descriptors": [{"name": "Bee2", "frameSize": [124, 97]}] }   // optional, see below
//
// Each entry of "descriptors" writes one more base descriptor beside the sheet's (no picture):
// the same rows laid out again at its frame size, untrimmed, with the same content size, names
// and sequences.
//
// Descriptors: frames in recipe order (numbers 1-based), frameIndex by name; a frame with a
// source box carries sourceX..sourceHeight, one without carries none. A "-hd" twin doubles every
// value (and the picture), drawn from the same SVG at twice the size; "-ipadhd" four times.
#include <nlohmann/json.hpp>

#include "image.h"
#include "job.h"

namespace assetgen {

struct FixedFrame {
  std::string name;
  fs::path svg;
  Rect rect;                   // in the sheet, base pixels
  std::optional<Rect> source;  // x, y: the rectangle's offset in the whole frame; w, h: its size
  int fullWidth() const { return source ? source->w : rect.w; }
  int fullHeight() const { return source ? source->h : rect.h; }
  // Where the rectangle lies in the whole drawing.
  Rect inDrawing() const { return {source ? source->x : 0, source ? source->y : 0, rect.w, rect.h}; }
};

struct ExtraDescriptor {
  std::string name;
  std::vector<FixedFrame> frames;
};

struct FixedSheet {
  std::string sheet;
  int width = 0, height = 0;
  std::vector<int> scales;
  std::vector<FixedFrame> frames;
  nlohmann::json sequenceData;
  std::vector<ExtraDescriptor> descriptors;
};

// Reads and checks a recipe's layout (sizes, frames inside the sheet, no overlaps, source boxes
// that hold their rectangles, unique names); throws BuildError naming the first fault.
FixedSheet parseFixedSheet(const fs::path& recipe, const nlohmann::json& r);

// The descriptor of a fixed sheet at a scale (its sequenceData at scale 1 only).
nlohmann::json fixedSheetDescriptor(const FixedSheet& s, int scale);

void addFixedSheetJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs);

}  // namespace assetgen
