#include "picture.h"

#include <cmath>

#include "image.h"
#include "sheet.h"

namespace assetgen {
namespace {

constexpr const char* kVersion = "picture-1";

}  // namespace

fs::path scaledPath(const fs::path& base, int scale) {
  return base.parent_path() / (base.stem().string() + scaleSuffix(scale) + base.extension().string());
}

void addPictureJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs) {
  const auto defaultScales = r.value("scales", std::vector<int>{1, 2});
  for (const auto& p : r.at("pictures")) {
    const fs::path svg = recipe.parent_path() / p.at("svg").get<std::string>();
    const std::string out = p.at("out").get<std::string>();
    const int w = p.at("size").at(0).get<int>(), h = p.at("size").at(1).get<int>();
    const auto scales = p.value("scales", defaultScales);
    for (int s : scales)
      if (s != 1 && s != 2 && s != 4) throw BuildError(out + ": scales may only hold 1, 2 and 4");
    Job job;
    job.id = "picture:" + out;
    job.origin = recipe.string();
    job.weight = 0.5 * scales.size();
    const std::string text = p.dump();
    job.hash = [svg, text](const Context&) { return Hasher().add(kVersion).add(text).addFile(svg).hex(); };
    job.run = [svg, out, w, h, scales](const Context& ctx) {
      const auto own = svgSize(svg);
      if (!own || std::abs(own->first - w) > 0.01 || std::abs(own->second - h) > 0.01)
        throw BuildError(svg.string() + ": must be drawn at " + std::to_string(w) + "x" + std::to_string(h) +
                         " (its width/height) for " + out);
      std::vector<fs::path> outputs;
      for (int s : scales) {
        const fs::path path = scaledPath(ctx.out / out, s);
        writePng(renderSvg(svg, w * s, h * s), path);
        outputs.push_back(path);
      }
      return outputs;
    };
    jobs.push_back(std::move(job));
  }
}

}  // namespace assetgen
