/*
 * Adds the jobs for a jigsaw recipe, handling the pieces here and passing the scenes on to
 * addSceneJobs. A pieces job covers one grid size at one scale. For each combination of edges it
 * renders a mask, derives the relief from that mask, checks the two against each other and only
 * then writes them.
 */
#include "jigsaw.h"

#include <cmath>

#include "jigsaw_pieces.h"
#include "jigsaw_scenes.h"
#include "output_guard.h"
#include "picture.h"
#include "sheet.h"

namespace assetgen {
namespace {

constexpr const char* kPiecesVersion = "jigsaw-pieces-2";

// The checks of one drawn pair; throws naming the file.
void checkPiece(const PieceGrid& grid, const Image& mask, const Image& relief, int scale, const fs::path& file) {
  auto fail = [&](const std::string& what) { throw BuildError(file.string() + ": " + what); };
  if (mask.width != canvasPixels(grid.canvasW(), scale) || mask.height != canvasPixels(grid.canvasH(), scale))
    fail("not at the piece canvas size");
  // What a tab may cover: up to its depth out of the cell, plus a pixel of antialiasing. The ring
  // outside that stays clear in both pictures.
  const double reach = (grid.margin / 2 - grid.tabDepth()) * scale - 1;
  // The relief is a band along the outline: clear of the middle of the cell, beyond the deepest
  // blank and the band.
  const double keep = grid.margin / 2 + grid.tabDepth() + grid.margin * 0.12;
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x) {
      const int ma = Image::alpha(mask.at(x, y)), ra = Image::alpha(relief.at(x, y));
      // Reach is in output pixels. With margin 39 and a tab depth of 12, scale 2 gives (19.5 - 12)
      // * 2 - 1 = 14, so the outer 14 pixels on each side must be clear.
      const bool ring = x < reach || y < reach || x >= mask.width - reach || y >= mask.height - reach;
      if (ring && (ma || ra)) fail("draws into the canvas margin at " + std::to_string(x) + "," + std::to_string(y));
      // Alphas are compared pixel by pixel, so on a half-covered edge the relief may be at most as
      // opaque as the mask.
      if (ra > ma) fail("relief outside the piece's outline at " + std::to_string(x) + "," + std::to_string(y));
      // Keep is in base units, so the pixel's centre is converted back. In the same example keep
      // is 19.5 + 12 + 4.68 = 36.18; at scale 2, column 72 (36.25) is the first that counts as
      // middle.
      const double ux = (x + 0.5) / scale, uy = (y + 0.5) / scale;
      const bool middle = ux > keep && ux < grid.canvasW() - keep && uy > keep && uy < grid.canvasH() - keep;
      if (middle && ra) fail("relief inside the piece at " + std::to_string(x) + "," + std::to_string(y));
      if (middle && ma != 255) fail("mask not opaque inside the piece");
    }
}

void addPieceJobs(const fs::path& recipe, const nlohmann::json& p, JobList& jobs) {
  const std::string masks = p.at("masks"), reliefs = p.at("reliefs");
  const double innerW = p.at("inner").at(0), innerH = p.at("inner").at(1);
  const auto scales = p.value("scales", std::vector<int>{1, 2});
  for (const auto& s : p.at("sizes")) {
    PieceGrid grid{s.at("columns").get<int>(), s.at("rows").get<int>(), s.at("margin").get<double>(), innerW, innerH};
    // 3 x 3 is the smallest grid that has corner, border and inner pieces.
    if (grid.columns < 3 || grid.rows < 3 || grid.margin <= 0)
      throw BuildError("pieces: a size needs at least 3 x 3 pieces and a margin");
    const std::string folder = std::to_string(grid.columns) + "x" + std::to_string(grid.rows);
    for (int scale : scales) {
      Job job;
      job.id = "jigsaw-pieces:" + folder + scaleSuffix(scale);
      job.origin = recipe.string();
      job.weight = 4;
      // Only this size's entry and the shared settings are hashed, so editing one size leaves the
      // hashes of the others alone. The scale is added separately.
      const std::string text = s.dump() + p.at("inner").dump() + masks + reliefs;
      job.hash = [text, scale](const Context&) { return Hasher().add(kPiecesVersion).add(text).add(int64_t{scale}).hex(); };
      job.run = [grid, folder, scale, masks, reliefs](const Context& ctx) {
        std::vector<fs::path> outputs;
        OutputGuard guard(outputs);
        for (const auto& edges : allPieceEdges()) {
          const fs::path name = pieceFileName(edges);
          const fs::path maskFile = scaledPath(ctx.out / masks / folder / name, scale);
          const fs::path reliefFile = scaledPath(ctx.out / reliefs / folder / name, scale);
          const Image mask = renderPieceMask(grid, edges, scale);
          const Image relief = renderPieceRelief(grid, mask, scale);
          // The check comes before both writes, so a faulty pair never reaches the disk. Earlier
          // pairs of the job are already there and listed in outputs.
          checkPiece(grid, mask, relief, scale, maskFile);
          writePng(mask, maskFile);
          writePng(relief, reliefFile);
          outputs.push_back(maskFile);
          outputs.push_back(reliefFile);
        }
        // This must follow the last write: an exception in the loop then leaves the guard without
        // its keep() call.
        guard.keep();
        return outputs;
      };
      jobs.push_back(std::move(job));
    }
  }
}

}  // namespace

void addJigsawJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs) {
  // Both sections are optional, and a recipe with neither adds no jobs.
  if (r.contains("pieces")) addPieceJobs(recipe, r.at("pieces"), jobs);
  if (r.contains("scenes")) addSceneJobs(recipe, r.at("scenes"), jobs);
}

}  // namespace assetgen
