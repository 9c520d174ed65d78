/*
 * Builds sheets whose frames sit where the recipe puts them. Parsing fills a FixedSheet from
 * explicit rectangles or from rows laid out in order, and each frame must pass the placement check
 * before it is accepted. The job then renders the drawings at base size, compares their opaque
 * pixels with the bound rectangles, and writes a picture and a descriptor for each scale. Layout
 * stays in base pixels and is multiplied by the scale only when drawing or writing.
 */
#include "frame_sheet.h"

#include <algorithm>
#include <cmath>

#include "sheet.h"

namespace assetgen {
namespace {

using nlohmann::json;

// Bump when the pictures or descriptors this module writes change for the same recipe.
constexpr const char* kVersion = "framesheet-1";

Rect readRect(const json& j, const std::string& what) {
  if (!j.is_array() || j.size() != 4) throw BuildError(what + " must be [x, y, width, height]");
  return {j.at(0).get<int>(), j.at(1).get<int>(), j.at(2).get<int>(), j.at(3).get<int>()};
}

std::string rectText(Rect r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

// Edges that merely touch do not overlap: a frame at x 2 with width 124 ends at 126, and a
// neighbour starting at 126 is accepted.
bool overlap(Rect a, Rect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

json descriptorOf(const std::vector<FixedFrame>& frames, const FixedSheet& s, int scale) {
  json list = json::array();
  json index = json::object();
  for (size_t i = 0; i < frames.size(); ++i) {
    const auto& f = frames[i];
    json j = {{"x", f.rect.x * scale}, {"y", f.rect.y * scale}, {"width", f.rect.w * scale}, {"height", f.rect.h * scale}};
    if (f.source) {
      j["sourceX"] = f.source->x * scale;
      j["sourceY"] = f.source->y * scale;
      j["sourceWidth"] = f.source->w * scale;
      j["sourceHeight"] = f.source->h * scale;
    }
    list.push_back(std::move(j));
    // Frame numbers start at 1, so the first entry of the "frames" list has index 1.
    index[f.name] = static_cast<int>(i + 1);
  }
  json d = {{"sheet", {{"frames", list}, {"sheetContentWidth", s.width * scale}, {"sheetContentHeight", s.height * scale}}},
            {"frameIndex", index}};
  if (scale == 1 && !s.sequenceData.is_null()) d["sequenceData"] = s.sequenceData;
  return d;
}

std::vector<fs::path> buildFixedSheet(const FixedSheet& s, const Context& ctx) {
  // The base pictures serve twice: they are checked here, before the first file is written, so a
  // bad drawing leaves no partial output from this job, and they are reused for the scale 1 sheet.
  std::vector<Image> base;
  for (const auto& f : s.frames) {
    const auto own = svgSize(f.svg);
    // renderSvg fits a drawing to whatever size it is asked for, so a wrongly sized SVG would be
    // rescaled without notice if its own size were not compared first. The tolerance allows for
    // sizes computed as fractions.
    if (!own || std::abs(own->first - f.fullWidth()) > 0.01 || std::abs(own->second - f.fullHeight()) > 0.01)
      throw BuildError(f.svg.string() + ": frame \"" + f.name + "\" must be drawn at " + std::to_string(f.fullWidth()) +
                       "x" + std::to_string(f.fullHeight()));
    Image img = renderSvg(f.svg, f.fullWidth(), f.fullHeight());
    const Rect opaque = opaqueBounds(img);
    // The match must be exact. With source [1, 2, 296, 14] and a 294x11 rectangle, the opaque
    // pixels of the 296x14 drawing must be 1,2 294x11. A fully transparent drawing yields a 0x0
    // rectangle and fails as well.
    if (!(opaque == f.inDrawing()))
      throw BuildError(f.svg.string() + ": frame \"" + f.name + "\" covers " + rectText(opaque) +
                       " of its drawing, the recipe binds " + rectText(f.inDrawing()));
    base.push_back(std::move(img));
  }
  std::vector<fs::path> outputs;
  for (int scale : s.scales) {
    Image sheet(s.width * scale, s.height * scale);
    for (size_t i = 0; i < s.frames.size(); ++i) {
      const auto& f = s.frames[i];
      // Larger scales are rendered again from the SVG, not enlarged from the base picture. Their
      // opaque bounds are not compared; the crop below cuts off whatever falls outside the scaled
      // rectangle.
      const Image full =
          scale == 1 ? base[i] : renderSvg(f.svg, f.fullWidth() * scale, f.fullHeight() * scale);
      // For rect [2, 321, 294, 11] with source offset 1, 2, scale 2 crops 588x22 pixels at 2,4 of
      // the drawing and pastes them at 4,642.
      const Rect in = f.inDrawing();
      blit(sheet, crop(full, {in.x * scale, in.y * scale, in.w * scale, in.h * scale}), f.rect.x * scale,
           f.rect.y * scale);
    }
    const fs::path png = ctx.out / (s.sheet + scaleSuffix(scale) + ".png");
    const fs::path desc = ctx.out / (s.sheet + scaleSuffix(scale) + ".json");
    writePng(sheet, png);
    writeFileAtomic(desc, fixedSheetDescriptor(s, scale).dump(1) + "\n");
    outputs.push_back(png);
    outputs.push_back(desc);
    if (scale == 1)
      for (const auto& extra : s.descriptors) {
        const fs::path file = ctx.out / fs::path(s.sheet).parent_path() / (extra.name + ".json");
        writeFileAtomic(file, descriptorOf(extra.frames, s, 1).dump(1) + "\n");
        outputs.push_back(file);
      }
    // The size is read back from the written file, so this tests what is on disk and not the Image
    // in memory.
    const auto size = pngSize(png);
    if (!size || size->first != s.width * scale || size->second != s.height * scale)
      throw BuildError(png.string() + ": picture size does not match its descriptor");
  }
  return outputs;
}

// Checks one frame against the sheet and the frames before it.
void placeFrame(const FixedSheet& s, const std::vector<FixedFrame>& before, const FixedFrame& f) {
  const std::string what = "frame \"" + f.name + "\"";
  const Rect& q = f.rect;
  // The right and bottom edges may equal the sheet's size. The test on width and height comes
  // first and later checks build on it.
  if (q.w <= 0 || q.h <= 0 || q.x < 0 || q.y < 0 || q.x + q.w > s.width || q.y + q.h > s.height)
    throw BuildError(what + " at " + rectText(q) + " lies outside the " + std::to_string(s.width) + "x" +
                     std::to_string(s.height) + " sheet");
  // The source's w and h are the whole frame, so offset plus rectangle must fit in them: 1 + 294
  // is within 296 and 2 + 11 within 14. As the rectangle is positive by now, this also rules out
  // an empty source box.
  if (f.source && (f.source->x < 0 || f.source->y < 0 || f.source->x + q.w > f.source->w ||
                   f.source->y + q.h > f.source->h))
    throw BuildError(what + ": its source box " + rectText(*f.source) + " cannot hold its " + std::to_string(q.w) +
                     "x" + std::to_string(q.h) + " rectangle");
  // Callers append each frame after it passes, so every pair is compared once.
  for (const auto& other : before) {
    if (other.name == f.name) throw BuildError(what + " is listed twice");
    if (overlap(other.rect, q))
      throw BuildError(what + " at " + rectText(q) + " overlaps frame \"" + other.name + "\" at " + rectText(other.rect));
  }
}

// Lays the rows out: 2 from the top and left edges, 2 apart; a trimmed frame takes its trim
// rectangle's size and keeps the whole frame as its source box.
std::vector<FixedFrame> layRows(const fs::path& recipe, const json& rows, int fw, int fh, bool withTrims) {
  if (fw <= 0 || fh <= 0) throw BuildError("frameSize must be positive");
  std::vector<FixedFrame> frames;
  // With a 124x98 frame size, the first frame lands at 2,2 and the next at x = 2 + 124 + 2 = 128.
  // If that one is trimmed to 123x89, the third starts at 128 + 123 + 2 = 253. The next row starts
  // at y = 2 + 98 + 2 = 102, below the tallest frame.
  int y = 2;
  for (const auto& row : rows) {
    int x = 2, tallest = 0;
    for (const auto& j : row) {
      FixedFrame f;
      f.name = j.at("name").get<std::string>();
      f.svg = recipe.parent_path() / j.at("svg").get<std::string>();
      const std::string what = "frame \"" + f.name + "\"";
      int w = fw, h = fh;
      // Extra descriptors pass withTrims as false, so "trim" and "at", which belong to the main
      // layout, are ignored for them.
      if (withTrims && j.contains("trim")) {
        const Rect t = readRect(j.at("trim"), what + ": trim");
        if (t.w <= 0 || t.h <= 0 || t.x < 0 || t.y < 0 || t.x + t.w > fw || t.y + t.h > fh)
          throw BuildError(what + ": its trim " + rectText(t) + " does not lie in its " + std::to_string(fw) + "x" +
                           std::to_string(fh) + " frame");
        f.source = Rect{t.x, t.y, fw, fh};
        w = t.w;
        h = t.h;
      }
      f.rect = {x, y, w, h};
      // "at" does not move the frame. It only confirms the computed position, so an edit that
      // shifts later frames fails here and does not silently change the layout.
      if (withTrims && j.contains("at")) {
        const int ax = j.at("at").at(0).get<int>(), ay = j.at("at").at(1).get<int>();
        if (ax != x || ay != y)
          throw BuildError(what + " lands at " + std::to_string(x) + "," + std::to_string(y) + ", the recipe binds " +
                           std::to_string(ax) + "," + std::to_string(ay));
      }
      x += w + 2;
      tallest = std::max(tallest, h);
      frames.push_back(std::move(f));
    }
    y += tallest + 2;
  }
  return frames;
}

}  // namespace

FixedSheet parseFixedSheet(const fs::path& recipe, const json& r) {
  FixedSheet s;
  s.sheet = r.at("sheet").get<std::string>();
  s.width = r.at("size").at(0).get<int>();
  s.height = r.at("size").at(1).get<int>();
  if (s.width <= 0 || s.height <= 0) throw BuildError("the sheet's size must be positive");
  s.scales = readScales(r);
  s.sequenceData = r.value("sequenceData", json());
  std::vector<FixedFrame> frames;
  // When a recipe has both "rows" and "frames", the rows win and "frames" is not read.
  if (r.contains("rows")) {
    const int fw = r.at("frameSize").at(0).get<int>(), fh = r.at("frameSize").at(1).get<int>();
    frames = layRows(recipe, r.at("rows"), fw, fh, true);
    for (const auto& d : r.value("descriptors", json::array())) {
      ExtraDescriptor e;
      e.name = d.at("name").get<std::string>();
      e.frames = layRows(recipe, r.at("rows"), d.at("frameSize").at(0).get<int>(), d.at("frameSize").at(1).get<int>(), false);
      // Each extra layout is checked against the same sheet size, but only against its own frames,
      // since it describes the same picture a second way.
      std::vector<FixedFrame> placed;
      for (const auto& f : e.frames) {
        placeFrame(s, placed, f);
        placed.push_back(f);
      }
      s.descriptors.push_back(std::move(e));
    }
  } else {
    for (const auto& j : r.at("frames")) {
      FixedFrame f;
      f.name = j.at("name").get<std::string>();
      f.svg = recipe.parent_path() / j.at("svg").get<std::string>();
      const std::string what = "frame \"" + f.name + "\"";
      f.rect = readRect(j.at("rect"), what + ": rect");
      if (j.contains("source")) f.source = readRect(j.at("source"), what + ": source");
      frames.push_back(std::move(f));
    }
  }
  // Acceptance order is recipe order, which fixes the frame numbers in the descriptor.
  for (auto& f : frames) {
    placeFrame(s, s.frames, f);
    s.frames.push_back(std::move(f));
  }
  if (s.frames.empty()) throw BuildError("a sheet needs frames");
  return s;
}

json fixedSheetDescriptor(const FixedSheet& s, int scale) { return descriptorOf(s.frames, s, scale); }

void addFixedSheetJobs(const fs::path& recipe, const json& r, JobList& jobs) {
  // Layout faults surface here, while jobs are being added; faults in the drawings surface when
  // the job runs.
  const FixedSheet s = parseFixedSheet(recipe, r);
  std::vector<fs::path> svgs;
  for (const auto& f : s.frames) svgs.push_back(f.svg);
  jobs.push_back(sheetJob(recipe, r, s.sheet, kVersion, svgs, s.scales.size(),
                          [s](const Context& ctx) { return buildFixedSheet(s, ctx); }));
}

}  // namespace assetgen
