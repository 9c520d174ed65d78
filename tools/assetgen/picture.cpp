#include "picture.h"

#include <cmath>
#include <regex>

#include "image.h"
#include "jpeg.h"
#include "sheet.h"

namespace assetgen {
namespace {

// picture-2: ".jpg"/".jpeg" outputs became real JPEG files (they were PNG data).
constexpr const char* kVersion = "picture-2";

// "#rrggbb" -> 0xRRGGBB; what a JPEG output is flattened over.
uint32_t parseColour(const std::string& text, const std::string& out) {
  static const std::regex hex("#[0-9a-fA-F]{6}");
  if (!std::regex_match(text, hex)) throw BuildError(out + ": background must be \"#rrggbb\", not \"" + text + "\"");
  return static_cast<uint32_t>(std::stoul(text.substr(1), nullptr, 16));
}

}  // namespace

fs::path scaledPath(const fs::path& base, int scale) {
  return base.parent_path() / (base.stem().string() + scaleSuffix(scale) + base.extension().string());
}

void addPictureJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs) {
  const auto defaultScales = r.value("scales", std::vector<int>{1, 2});
  const std::string defaultBackground = r.value("background", std::string("#ffffff"));
  for (const auto& p : r.at("pictures")) {
    const fs::path svg = recipe.parent_path() / p.at("svg").get<std::string>();
    const std::string out = p.at("out").get<std::string>();
    const int w = p.at("size").at(0).get<int>(), h = p.at("size").at(1).get<int>();
    const auto scales = p.value("scales", defaultScales);
    for (int s : scales)
      if (s != 1 && s != 2 && s != 4) throw BuildError(out + ": scales may only hold 1, 2 and 4");
    const bool jpeg = isJpegName(out);
    const std::string backgroundText = p.value("background", defaultBackground);
    const uint32_t background = parseColour(backgroundText, out);
    Job job;
    job.id = "picture:" + out;
    job.origin = recipe.string();
    job.weight = 0.5 * scales.size();
    // The recipe-wide background reaches the file only through JPEG outputs; hash what is used.
    const std::string text = p.dump() + (jpeg ? backgroundText : "");
    job.hash = [svg, text](const Context&) { return Hasher().add(kVersion).add(text).addFile(svg).hex(); };
    job.run = [svg, out, w, h, scales, jpeg, background](const Context& ctx) {
      const auto own = svgSize(svg);
      if (!own || std::abs(own->first - w) > 0.01 || std::abs(own->second - h) > 0.01)
        throw BuildError(svg.string() + ": must be drawn at " + std::to_string(w) + "x" + std::to_string(h) +
                         " (its width/height) for " + out);
      std::vector<fs::path> outputs;
      try {
        for (int s : scales) {
          const fs::path path = scaledPath(ctx.out / out, s);
          const Image image = renderSvg(svg, w * s, h * s);
          outputs.push_back(path);
          if (!jpeg) {
            writePng(image, path);
            continue;
          }
          writeJpeg(image, path, background);
          // The build's output check only sees the file; the size it must decode at is known here.
          const Image back = readJpeg(path);
          if (back.width != w * s || back.height != h * s)
            throw BuildError(path.string() + ": decodes at " + std::to_string(back.width) + "x" +
                             std::to_string(back.height) + ", not " + std::to_string(w * s) + "x" +
                             std::to_string(h * s));
        }
      } catch (...) {
        std::error_code ec;  // leave no half-built set of copies behind
        for (const auto& written : outputs) fs::remove(written, ec);
        throw;
      }
      return outputs;
    };
    jobs.push_back(std::move(job));
  }
}

}  // namespace assetgen
