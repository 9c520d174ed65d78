/*
 * Draws the thumbnail sheet at two scales. planSheet turns the Solution rectangles into thumbnail
 * positions, worker threads render each picture once per scale, and the calling thread then
 * assembles the sheets and writes each with its descriptor. A picture that fails stops the build
 * before any sheet file is written.
 */
#include "menu_sheet.h"

#include <cairo.h>

#include <map>

#include "render.h"
#include "sheet.h"
#include "standin.h"
#include "common/thread_pool.h"

namespace vehiclegen {

std::vector<fs::path> buildMenuSheet(const std::vector<MenuPicture>& pictures, const fs::path& out, unsigned threads) {
  std::vector<std::pair<std::string, Rect>> rects;
  // Thumbnails are matched to their pictures by id, so the plan may come in any order. The
  // pointers go into `pictures`, and ids must be unique.
  std::map<std::string, const MenuPicture*> byId;
  for (const auto& p : pictures) {
    rects.push_back({p.spec->id, p.solution});
    byId[p.spec->id] = &p;
  }
  const std::vector<Thumb> thumbs = planSheet(rects);

  // Each thumbnail is drawn from the vectors at both sizes, in parallel.
  std::vector<Surface> base(thumbs.size()), hd(thumbs.size());
  // Each task writes only to its own index in these vectors, so no lock is needed. Failures are
  // kept as text and thrown after the parallel run, the lowest index first.
  std::vector<std::string> errors(thumbs.size());
  runParallel(thumbs.size(), threads, [&](size_t i) {
    try {
      const Thumb& t = thumbs[i];
      const MenuPicture& p = *byId.at(t.id);
      const std::string text = p.fromDrawing ? readFile(p.spec->drawing) : standInSvg(*p.spec);
      std::vector<std::string> ignored;  // the vehicle's own stage reported them
      auto d = Drawing::load(text, p.spec->order, ignored);
      if (!d) throw BuildError("cannot be read");
      base[i] = renderCrop(*d, Paint::Whole, 0, p.solution, t.content.w, t.content.h);
      hd[i] = renderCrop(*d, Paint::Whole, 0, p.solution, t.content.w * 2, t.content.h * 2);
    } catch (const std::exception& e) {
      errors[i] = thumbs[i].id + ": thumbnail: " + e.what();
    }
  });
  for (const auto& e : errors)
    if (!e.empty()) throw BuildError(e);

  const fs::path dir = out / "Assets" / "Cars" / "Puzzles" / "MainMenu";
  std::vector<fs::path> written;
  for (int scale : {1, 2}) {
    Surface sheet(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSheetWidth * scale, kSheetHeight * scale));
    cairo_t* cr = cairo_create(sheet.get());
    for (size_t i = 0; i < thumbs.size(); ++i) {
      const Rect& c = thumbs[i].content;
      // The offset grows with the scale, as the picture does: content at x 100 goes to x 200 on
      // the "-hd" sheet.
      cairo_set_source_surface(cr, (scale == 1 ? base : hd)[i].get(), c.x * scale, c.y * scale);
      cairo_paint(cr);
    }
    cairo_destroy(cr);
    const std::string name = scale == 1 ? "mainmenu" : "mainmenu-hd";
    writePng(sheet.get(), dir / (name + ".png"));
    writeFileAtomic(dir / (name + ".json"), descriptorJson(thumbs, scale));
    written.push_back(dir / (name + ".png"));
    written.push_back(dir / (name + ".json"));
  }
  return written;
}

}  // namespace vehiclegen
