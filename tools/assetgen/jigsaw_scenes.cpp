/*
 * Turns each picture of a theme's jigsaw list into one job that builds its background, vehicle,
 * optional front piece and thumbnails. Names are matched both ways while the jobs are added, but
 * positions are checked when a job runs, because the vehicle's height is known only once its SVG
 * is rendered. A single scene image passes through the run: it starts as bare scenery, is saved as
 * the background, then takes the vehicle and the front piece before it is shrunk to the
 * thumbnails. The background must therefore be saved before anything is drawn over it.
 */
#include "jigsaw_scenes.h"

#include <cmath>
#include <librsvg/rsvg.h>
#include <memory>
#include <set>

#include "cairo_image.h"
#include "jigsaw_scenery.h"
#include "jpeg.h"
#include "output_guard.h"
#include "picture.h"

namespace assetgen {
namespace {

// Part of every scene job's hash. A change to the drawing code does not alter the other hashed
// inputs, so files already built are redone for it only when this string changes too.
constexpr const char* kVersion = "jigsaw-scenes-1";
constexpr int kBgW = 1024, kBgH = 768;

struct HandleDeleter {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};

// The whole drawing rendered so that its drawn part is `width` pixels wide, cropped to it.
Image renderVehicle(const fs::path& svg, int width) {
  GError* error = nullptr;
  std::unique_ptr<RsvgHandle, HandleDeleter> h(rsvg_handle_new_from_file(svg.c_str(), &error));
  if (!h) {
    // The message is copied before g_error_free releases the memory it lives in.
    const std::string what = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw BuildError(svg.string() + ": not a readable SVG: " + what);
  }
  gdouble dw = 0, dh = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(h.get(), &dw, &dh)) throw BuildError(svg.string() + ": has no size");
  // Renders so that the drawing's point (ox, oy) lands on the image's top left corner. The
  // viewport keeps the whole drawing's size and is shifted by the negative offset, so parts
  // outside the image are cut off.
  auto render = [&](double scale, double ox, double oy, int w, int hgt) {
    Image image(w, hgt);
    bool ok = false;
    paintInto(image, [&](cairo_t* cr) {
      const RsvgRectangle viewport{-ox * scale, -oy * scale, dw * scale, dh * scale};
      ok = rsvg_handle_render_document(h.get(), cr, &viewport, nullptr);
    });
    if (!ok) throw BuildError(svg.string() + ": cannot render");
    return image;
  };
  // First at the design size to find what it draws, then at the scale that makes that `width`.
  const Rect drawn = opaqueBounds(render(1, 0, 0, static_cast<int>(dw), static_cast<int>(dh)));
  if (drawn.w == 0) throw BuildError(svg.string() + ": draws nothing");
  // A drawing 1000 units wide whose drawn part measures 280 gets scale 2 for a width of 560.
  const double scale = static_cast<double>(width) / drawn.w;
  // Antialiased edges can spill past the bounds measured at design size. The margin catches them,
  // and the final crop takes off what stays empty.
  const int pad = 2;
  const Image big = render(scale, drawn.x - pad / scale, drawn.y - pad / scale,
                           width + 2 * pad, static_cast<int>(std::ceil(drawn.h * scale)) + 2 * pad);
  return crop(big, opaqueBounds(big));
}

// Touching the edge is allowed: 560 pixels at x 464 end at exactly 1024 and pass, at x 465 they
// fail.
void mustFit(const std::string& what, double x, double y, const Image& image) {
  if (x < 0 || y < 0 || x + image.width > kBgW || y + image.height > kBgH)
    throw BuildError(what + ": " + std::to_string(image.width) + "x" + std::to_string(image.height) + " at (" +
                     std::to_string(static_cast<int>(x)) + ", " + std::to_string(static_cast<int>(y)) +
                     ") does not lie wholly on the 1024 x 768 background");
}

}  // namespace

void addSceneJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs) {
  const fs::path themeFile = recipe.parent_path() / r.at("theme").get<std::string>();
  const fs::path vehicles = recipe.parent_path() / r.at("vehicles").get<std::string>();
  const std::string pictures = r.at("pictures"), thumbs = r.at("thumbs");
  const double thumbW = r.at("thumb").at(0), thumbH = r.at("thumb").at(1);
  const auto thumbScales = r.value("thumb_scales", std::vector<int>{1, 2});
  const auto& entries = r.at("entries");
  const auto theme = nlohmann::json::parse(readFile(themeFile));
  // Names seen in the theme, kept for the reverse check after the loop.
  std::set<std::string> listed;
  for (const auto& t : theme.at("themeConf").at("jigsaw")) {
    const std::string name = t.at("name");
    listed.insert(name);
    if (!entries.contains(name)) throw BuildError("scenes: no entry for the jigsaw picture \"" + name + "\"");
    const auto& e = entries.at(name);
    const fs::path svg = vehicles / (name + ".svg");
    Job job;
    job.id = "jigsaw-scene:" + name;
    job.origin = recipe.string();
    job.weight = 3;
    // Both JSON entries go into the hash whole, so changing a corner, a width or the scenery
    // rebuilds this picture and leaves the others alone.
    const std::string text = e.dump() + t.dump() + pictures + thumbs + r.at("thumb").dump();
    job.hash = [text, svg, thumbScales](const Context&) {
      Hasher h;
      h.add(kVersion).add(text).addFile(svg);
      for (int s : thumbScales) h.add(int64_t{s});
      return h.hex();
    };
    // Captured by value: the job runs after this function has returned, and copying t and e copies
    // the JSON they refer to.
    job.run = [=](const Context& ctx) {
      const double x = t.at("x"), y = t.at("y");
      const Image vehicle = renderVehicle(svg, e.at("width").get<int>());
      mustFit(name + ".png", x, y, vehicle);
      // The ground line is measured up from the vehicle's bottom: y 300, height 200 and the
      // default sink of 4 give 496. The last value depends on the name alone, so it stays the same
      // from build to build and when other entries change.
      const SceneryPlan plan{e.at("scenery"), y + vehicle.height - e.value("sink", 4.0), Hasher().add(name).value()};
      Image scene = paintScenery(plan, kBgW, kBgH);
      std::vector<fs::path> outputs;
      // The guard is given the list while it is still empty, and each path joins it after its file
      // is written. keep() is reached only when every step has succeeded.
      OutputGuard guard(outputs);
      const fs::path bgFile = ctx.out / pictures / (name + "_bg.jpeg");
      writeJpeg(scene, bgFile);
      outputs.push_back(bgFile);
      // Reads the file back to prove that it decodes and has the full size; the pixels themselves
      // are not used.
      const Image back = readJpeg(bgFile);
      if (back.width != kBgW || back.height != kBgH) throw BuildError(bgFile.string() + ": not 1024 x 768");
      const fs::path vehicleFile = ctx.out / pictures / (name + ".png");
      writePng(vehicle, vehicleFile);
      outputs.push_back(vehicleFile);
      drawImage(scene, vehicle, x, y);
      if (t.contains("topx")) {
        if (!e.contains("front")) throw BuildError("scenes: \"" + name + "\" has a top layer but no front scenery");
        const auto& f = e.at("front");
        const Image front = paintFront(f.at("kind"), f.at("size").at(0), f.at("size").at(1));
        const double tx = t.at("topx"), ty = t.at("topy");
        mustFit(name + "_top.png", tx, ty, front);
        // Compares the two bounding rectangles, and merely touching is not enough: with the
        // vehicle at x 100 and 560 wide, a front piece at tx 660 fails.
        if (tx >= x + vehicle.width || ty >= y + vehicle.height || tx + front.width <= x || ty + front.height <= y)
          throw BuildError(name + "_top.png does not lie in front of the vehicle");
        const fs::path topFile = ctx.out / pictures / (name + "_top.png");
        writePng(front, topFile);
        outputs.push_back(topFile);
        drawImage(scene, front, tx, ty);
      }
      for (int s : thumbScales) {
        const fs::path thumbFile = scaledPath(ctx.out / thumbs / (name + ".png"), s);
        // 166.4 x 124.8 becomes 166 x 125 at scale 1 and 333 x 250 at scale 2. The draw scales
        // below use the rounded sizes, so the scene fills the thumbnail to its edges.
        Image thumb(static_cast<int>(std::lround(thumbW * s)), static_cast<int>(std::lround(thumbH * s)));
        drawImage(thumb, scene, 0, 0, static_cast<double>(thumb.width) / kBgW, static_cast<double>(thumb.height) / kBgH);
        writePng(thumb, thumbFile);
        outputs.push_back(thumbFile);
      }
      guard.keep();
      return outputs;
    };
    jobs.push_back(std::move(job));
  }
  // Must follow the loop, when the set holds every name of the theme.
  for (const auto& [name, e] : entries.items())
    if (!listed.count(name)) throw BuildError("scenes: \"" + name + "\" is not a picture of the theme's jigsaw list");
}

}  // namespace assetgen
