/*
 * Turns a sheet recipe into a job that renders SVG frames, crops them, packs them and writes a PNG
 * and a JSON descriptor for each scale. addSheetJobs parses the recipe at once, so a bad one
 * throws before its job is queued, and the job runs buildSheet on its own copy of the result.
 * buildSheet takes trims from the base renders, lets packRects place them and sheetDescriptor
 * describe them, then has verifySheet read the files back. A frame's index in the recipe ties
 * together its render, its position and its 1-based number, so these lists must stay parallel.
 */
#include "sheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace assetgen {
namespace {

using nlohmann::json;

// Bump when the pictures or descriptors this module writes change for the same recipe.
constexpr const char* kVersion = "sheet-1";

struct FrameRecipe {
  std::string name;
  fs::path svg;
  int width = 0, height = 0;
  // Optional, in x, y, width, height order and base pixels. When set, buildSheet demands exact
  // equality with the trim it measures.
  std::optional<Rect> expectedTrim;
};

struct SheetRecipe {
  std::string sheet;
  std::vector<int> scales;
  int padding = 2;
  int maxWidth = 1024;
  bool alwaysSourceFields = false;
  bool byteOrder = false;
  std::vector<FrameRecipe> frames;
  json sequenceData;
};

SheetRecipe parseRecipe(const fs::path& recipe, const json& r) {
  SheetRecipe s;
  s.sheet = r.at("sheet").get<std::string>();
  s.scales = readScales(r);
  s.padding = r.value("padding", 2);
  s.maxWidth = r.value("maxWidth", 1024);
  s.alwaysSourceFields = r.value("sourceFields", std::string("trimmed")) == "always";
  s.byteOrder = r.value("frameOrder", std::string()) == "bytes";
  s.sequenceData = r.value("sequenceData", json());
  for (const auto& f : r.at("frames")) {
    FrameRecipe fr;
    fr.name = f.at("name").get<std::string>();
    // Drawing paths are relative to the recipe's own folder, not to the working directory.
    fr.svg = recipe.parent_path() / f.at("svg").get<std::string>();
    fr.width = f.at("size").at(0).get<int>();
    fr.height = f.at("size").at(1).get<int>();
    if (f.contains("trim")) {
      const auto& t = f.at("trim");
      fr.expectedTrim = Rect{t.at(0).get<int>(), t.at(1).get<int>(), t.at(2).get<int>(), t.at(3).get<int>()};
    }
    s.frames.push_back(std::move(fr));
  }
  if (s.frames.empty()) throw BuildError("a sheet needs frames");
  // Names are the keys of frameIndex in the descriptor, so a second frame of the same name would
  // overwrite the first one's number.
  for (size_t i = 0; i < s.frames.size(); ++i) {
    for (size_t j = 0; j < i; ++j)
      if (s.frames[j].name == s.frames[i].name) throw BuildError("frame \"" + s.frames[i].name + "\" is listed twice");
    // Comparing neighbours is enough to prove the whole list sorted. Bytes decide, not numeric
    // value or letter case: "b10" comes before "b2", and "Z" before "a".
    if (s.byteOrder && i > 0 && !(s.frames[i - 1].name < s.frames[i].name))
      throw BuildError("frames must be in byte order of their names: \"" + s.frames[i].name + "\" comes after \"" +
                       s.frames[i - 1].name + "\"");
  }
  return s;
}

std::string sizeText(double w, double h) {
  // %g drops trailing zeros, so 42 and 42.5 give "42x42.5" and a fractional drawing size shows up
  // in the error message.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%gx%g", w, h);
  return buf;
}

std::string rectText(Rect r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

// Re-reads what was written and checks it against the recipe: names, numbers, untrimmed sizes,
// rectangles inside the picture, and each twin's picture at its scale.
void verifySheet(const SheetRecipe& s, const fs::path& out) {
  // Holds the scale 1 descriptor once the loop has reached it. Larger scales are compared with it,
  // so 1 has to come before them in the list, as it does in the default [1, 2].
  json base;
  for (int scale : s.scales) {
    const fs::path png = out / (s.sheet + scaleSuffix(scale) + ".png");
    const fs::path desc = out / (s.sheet + scaleSuffix(scale) + ".json");
    const json d = json::parse(readFile(desc));
    const auto& sheet = d.at("sheet");
    const int cw = sheet.at("sheetContentWidth"), ch = sheet.at("sheetContentHeight");
    const auto size = pngSize(png);
    if (!size || size->first != cw || size->second != ch)
      throw BuildError(png.string() + ": picture size does not match its descriptor");
    if (scale == 1) base = d;
    else {
      const auto& b = base.at("sheet");
      if (cw != scale * b.at("sheetContentWidth").get<int>() || ch != scale * b.at("sheetContentHeight").get<int>())
        throw BuildError(desc.string() + ": content size is not " + std::to_string(scale) + "x the base sheet");
      if (d.at("frameIndex") != base.at("frameIndex")) throw BuildError(desc.string() + ": frame numbers differ from the base");
      if (d.contains("sequenceData")) throw BuildError(desc.string() + ": a twin carries no sequenceData");
    }
    const auto& frames = sheet.at("frames");
    if (frames.size() != s.frames.size()) throw BuildError(desc.string() + ": wrong number of frames");
    for (size_t i = 0; i < s.frames.size(); ++i) {
      const auto& f = frames[i];
      const auto& want = s.frames[i];
      // A name that is absent yields 0, which no frame can have as its number, so a missing entry
      // and a wrong one fail the same check.
      if (d.at("frameIndex").value(want.name, 0) != static_cast<int>(i + 1))
        throw BuildError(desc.string() + ": frame \"" + want.name + "\" is not number " + std::to_string(i + 1));
      const int x = f.at("x"), y = f.at("y"), w = f.at("width"), h = f.at("height");
      if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > cw || y + h > ch)
        throw BuildError(desc.string() + ": frame \"" + want.name + "\" lies outside the sheet");
      // A frame without source fields was not trimmed, so its packed size stands in for its full
      // size. With them, the full size is the source size and the packed one may be smaller.
      const int sw = f.value("sourceWidth", w), sh = f.value("sourceHeight", h);
      if (sw != want.width * scale || sh != want.height * scale)
        throw BuildError(desc.string() + ": frame \"" + want.name + "\" shows at " + std::to_string(sw) + "x" +
                         std::to_string(sh) + ", the recipe binds " + std::to_string(want.width * scale) + "x" +
                         std::to_string(want.height * scale));
      if (s.alwaysSourceFields && !f.contains("sourceX"))
        throw BuildError(desc.string() + ": frame \"" + want.name + "\" lacks its source fields");
    }
  }
}

std::vector<fs::path> buildSheet(const SheetRecipe& s, const Context& ctx) {
  // Base renders fix the trim rectangles; larger scales reuse them multiplied, so every
  // resolution's rectangles are exact multiples of the base ones.
  std::vector<PackedFrame> frames;
  std::vector<Image> baseImages;
  for (const auto& f : s.frames) {
    // The declared size is whole pixels while a drawing's own size may be fractional. The 0.01
    // margin lets 42.005 pass for 42 but stops 42.5.
    const auto own = svgSize(f.svg);
    if (!own || std::abs(own->first - f.width) > 0.01 || std::abs(own->second - f.height) > 0.01)
      throw BuildError(f.svg.string() + ": frame \"" + f.name + "\" must be drawn at " + std::to_string(f.width) + "x" +
                       std::to_string(f.height) + " (its width/height), found " +
                       (own ? sizeText(own->first, own->second) : std::string("none")));
    Image img = renderSvg(f.svg, f.width, f.height);
    const Rect trim = opaqueBounds(img);
    // A frame with nothing visible has no rectangle to pack, and verifySheet would refuse its zero
    // width later with a less helpful message.
    if (trim.w == 0) throw BuildError(f.svg.string() + ": frame \"" + f.name + "\" is fully transparent");
    if (f.expectedTrim && !(*f.expectedTrim == trim))
      throw BuildError(f.svg.string() + ": frame \"" + f.name + "\" trims to " + rectText(trim) + ", the recipe binds " +
                       rectText(*f.expectedTrim));
    // The position stays 0, 0 until packRects has seen the trims of all frames.
    frames.push_back({f.name, f.width, f.height, trim, 0, 0});
    baseImages.push_back(std::move(img));
  }
  // Only the trimmed sizes are packed, in base pixels. The same layout then serves each scale, so
  // the padding grows with the scale too: 2 becomes 4 in the "-hd" sheet.
  std::vector<std::pair<int, int>> sizes;
  for (const auto& f : frames) sizes.emplace_back(f.trim.w, f.trim.h);
  const PackResult pack = packRects(sizes, s.padding, s.maxWidth);
  for (size_t i = 0; i < frames.size(); ++i) std::tie(frames[i].x, frames[i].y) = pack.positions[i];

  std::vector<fs::path> outputs;
  for (int scale : s.scales) {
    Image sheet(pack.width * scale, pack.height * scale);
    for (size_t i = 0; i < frames.size(); ++i) {
      const auto& f = frames[i];
      // Larger scales are drawn again from the SVG instead of enlarging the base picture, which
      // keeps their edges sharp. The base render is reused as it is.
      const Image full = scale == 1 ? baseImages[i] : renderSvg(s.frames[i].svg, f.sourceWidth * scale, f.sourceHeight * scale);
      // The base trim is multiplied, not measured again: {2, 2, 81, 75} becomes {4, 4, 162, 150}
      // at scale 2. Measuring anew could shift an edge by a pixel and break the exact ratio that
      // verifySheet checks.
      const Rect r{f.trim.x * scale, f.trim.y * scale, f.trim.w * scale, f.trim.h * scale};
      blit(sheet, crop(full, r), f.x * scale, f.y * scale);
    }
    const fs::path png = ctx.out / (s.sheet + scaleSuffix(scale) + ".png");
    const fs::path desc = ctx.out / (s.sheet + scaleSuffix(scale) + ".json");
    writePng(sheet, png);
    const json d = sheetDescriptor(frames, pack.width, pack.height, scale, s.alwaysSourceFields,
                                   scale == 1 ? s.sequenceData : json());
    writeFileAtomic(desc, d.dump(1) + "\n");
    outputs.push_back(png);
    outputs.push_back(desc);
  }
  // Runs after the loop because it reads the files of all the scales and compares them with each
  // other.
  verifySheet(s, ctx.out);
  return outputs;
}

}  // namespace

// Any scale other than 2 and 4 gets the base name, so a new scale needs its own suffix here or its
// files would replace the base ones.
std::string scaleSuffix(int scale) { return scale == 2 ? "-hd" : scale == 4 ? "-ipadhd" : ""; }

PackResult packRects(const std::vector<std::pair<int, int>>& sizes, int padding, int maxWidth) {
  // Sorts indices instead of the sizes, so each position can be stored under its rectangle's input
  // index.
  std::vector<size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), 0);
  // Tallest first, then widest, so that the rectangles on a shelf have similar heights and waste
  // little space. The stable sort leaves equal sizes in input order, which keeps the layout the
  // same from run to run.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (sizes[a].second != sizes[b].second) return sizes[a].second > sizes[b].second;
    return sizes[a].first > sizes[b].first;
  });
  int widest = 0;
  for (const auto& s : sizes) widest = std::max(widest, s.first);
  PackResult best;
  long long bestArea = -1;
  // Starting at the widest rectangle means each one fits on a shelf of its own. If that rectangle
  // is wider than maxWidth, the loop still makes one pass at its width, and the sheet then exceeds
  // maxWidth.
  for (int limit = widest; limit <= std::max(widest, maxWidth); ++limit) {
    PackResult p;
    p.positions.resize(sizes.size());
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
      const auto [w, h] = sizes[i];
      // Padding counts between neighbours but not at the right edge: with limit 100 and padding 2,
      // widths 60 and 38 share a shelf (60 + 2 + 38 = 100), while 60 and 39 do not. The x > 0 test
      // avoids opening a new shelf below an empty one.
      if (x > 0 && x + w > limit) {
        y += shelf + padding;
        x = 0;
        shelf = 0;
      }
      p.positions[i] = {x, y};
      // The extent actually used, which can be less than the limit being tried.
      p.width = std::max(p.width, x + w);
      p.height = std::max(p.height, y + h);
      x += w + padding;
      shelf = std::max(shelf, h);
    }
    const long long area = 1LL * p.width * p.height;
    // Strictly smaller, so the narrowest limit wins among equal areas. The -1 start accepts the
    // first layout even when its area is 0, as with no input.
    if (bestArea < 0 || area < bestArea) {
      bestArea = area;
      best = std::move(p);
    }
  }
  return best;
}

json sheetDescriptor(const std::vector<PackedFrame>& frames, int width, int height, int scale,
                     bool alwaysSourceFields, const json& sequenceData) {
  json list = json::array();
  json index = json::object();
  for (size_t i = 0; i < frames.size(); ++i) {
    const auto& f = frames[i];
    json j = {{"x", f.x * scale}, {"y", f.y * scale}, {"width", f.trim.w * scale}, {"height", f.trim.h * scale}};
    // A frame counts as untrimmed only when its rectangle starts at 0, 0 and spans the full source
    // size.
    const bool trimmed = f.trim.x != 0 || f.trim.y != 0 || f.trim.w != f.sourceWidth || f.trim.h != f.sourceHeight;
    if (trimmed || alwaysSourceFields) {
      j["sourceX"] = f.trim.x * scale;
      j["sourceY"] = f.trim.y * scale;
      j["sourceWidth"] = f.sourceWidth * scale;
      j["sourceHeight"] = f.sourceHeight * scale;
    }
    list.push_back(std::move(j));
    index[f.name] = static_cast<int>(i + 1);
  }
  json d = {{"sheet", {{"frames", list}, {"sheetContentWidth", width * scale}, {"sheetContentHeight", height * scale}}},
            {"frameIndex", index}};
  // Null means that there is none to write: buildSheet passes it for the larger scales, and
  // parseRecipe yields it when the recipe has no such key.
  if (!sequenceData.is_null()) d["sequenceData"] = sequenceData;
  return d;
}

std::vector<int> readScales(const json& r) {
  const auto scales = r.value("scales", std::vector<int>{1, 2});
  for (int sc : scales)
    if (sc != 1 && sc != 2 && sc != 4) throw BuildError("scales may only hold 1, 2 and 4");
  // The base is required because the larger sheets are checked as multiples of it.
  if (std::find(scales.begin(), scales.end(), 1) == scales.end()) throw BuildError("scales must include 1");
  return scales;
}

Job sheetJob(const fs::path& recipe, const json& r, const std::string& sheet, const char* version,
             const std::vector<fs::path>& svgs, size_t scales, std::function<std::vector<fs::path>(const Context&)> run) {
  Job job;
  // The "sheet:" prefix gives every sheet its contact sheet.
  job.id = "sheet:" + sheet;
  job.origin = recipe.string();
  // Grows with the number of renders: 20 drawings at 2 scales weigh 2 + 0.1 * 20 * 2 = 6.
  job.weight = 2.0 + 0.1 * svgs.size() * scales;
  const std::string text = r.dump();
  // Captures copies because the job outlives this call. Drawings are read when the hash is taken,
  // so an edited SVG changes it even though the recipe's text is the same.
  job.hash = [svgs, text, version](const Context&) {
    Hasher h;
    h.add(version).add(text);
    for (const auto& f : svgs) h.addFile(f);
    return h.hex();
  };
  job.run = std::move(run);
  return job;
}

void addSheetJobs(const fs::path& recipe, const json& r, JobList& jobs) {
  const SheetRecipe s = parseRecipe(recipe, r);
  std::vector<fs::path> svgs;
  for (const auto& f : s.frames) svgs.push_back(f.svg);
  jobs.push_back(sheetJob(recipe, r, s.sheet, kVersion, svgs, s.scales.size(),
                          [s](const Context& ctx) { return buildSheet(s, ctx); }));
}

}  // namespace assetgen
