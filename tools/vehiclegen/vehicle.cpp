#include "vehicle.h"

#include "render.h"
#include "standin.h"

namespace vehiclegen {

fs::path vehicleDir(const fs::path& out, const std::string& id) { return out / "Assets" / "Cars" / "Puzzles" / id; }

Examined examine(const VehicleSpec& spec, const std::string& text) {
  Examined e;
  e.drawing = Drawing::load(text, spec.order, e.problems);
  // Without a drawing, measured and home stay empty, so callers test drawing as well as problems.
  if (!e.drawing) return e;
  e.measured = e.drawing->measure(e.problems);
  e.home = homeLayout(spec, e.measured, e.problems);
  // With a piece missing the layout is incomplete; its other rules would only repeat that.
  if (static_cast<int>(e.measured.size()) == spec.pieces) checkRects(spec, e.home, e.problems);
  return e;
}

std::string drawingText(const VehicleSpec& spec, bool& fromDrawing) {
  fromDrawing = fs::exists(spec.drawing);
  return fromDrawing ? readFile(spec.drawing) : standInSvg(spec);
}

namespace {

void renderPicture(const Drawing& d, Paint paint, int piece, const Rect& crop, const fs::path& dir, const std::string& name,
                   std::vector<fs::path>& outputs) {
  const fs::path hd = dir / (name + "-hd.png"), base = dir / (name + ".png");
  writePng(renderCrop(d, paint, piece, crop, crop.w, crop.h).get(), hd);
  // Drawn afresh from the same crop, not scaled down from the hd picture.
  writePng(renderCrop(d, paint, piece, crop, halfSize(crop.w), halfSize(crop.h)).get(), base);
  outputs.push_back(hd);
  outputs.push_back(base);
}

}  // namespace

VehicleBuild buildVehicle(const VehicleSpec& spec, const fs::path& out) {
  VehicleBuild b;
  Examined e;
  bool real = false;
  const std::string text = drawingText(spec, real);
  if (real) {
    e = examine(spec, text);
    if (e.problems.empty() && e.drawing) {
      b.fromDrawing = true;
    } else {
      b.drawingProblems = std::move(e.problems);
      // Keeps a rejected file distinct from an absent one, which leaves drawingProblems empty.
      if (b.drawingProblems.empty()) b.drawingProblems.push_back("cannot be read");
    }
  }
  if (!b.fromDrawing) {
    // Replaces e whole, including the problems moved out above.
    e = examine(spec, standInSvg(spec));
    if (!e.problems.empty() || !e.drawing) {
      std::string m = spec.id + ": the stand-in drawing breaks a rule:";
      for (const auto& p : e.problems) m += "\n  " + p;
      throw BuildError(m);
    }
  }
  b.home = e.home;
  const fs::path dir = vehicleDir(out, spec.id);
  fs::create_directories(dir);
  const Layout& l = e.home;
  renderPicture(*e.drawing, Paint::Whole, 0, l.solution().rect, dir, "Solution", b.outputs);
  renderPicture(*e.drawing, Paint::Silhouette, 0, l.shadow().rect, dir, "Shadow", b.outputs);
  for (size_t i = 0; i < l.pieceCount(); ++i) {
    const Entry& p = l.piece(i);
    // The name is both piece number and file name, so it must start with digits or stoi throws:
    // "3" draws piece 3 into 3-hd.png and 3.png.
    renderPicture(*e.drawing, Paint::Piece, std::stoi(p.name), p.rect, dir, p.name, b.outputs);
  }
  return b;
}

}  // namespace vehiclegen
