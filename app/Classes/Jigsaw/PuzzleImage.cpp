/*
 * Turns a picture record into layered, flat or finished pictures. Each route first passes the
 * record through pictureEntry, which decides whether it is usable. The flat route tries the cache,
 * then draws the layered group into a canvas and may save the result. The finished picture is
 * assembled separately, because its vehicle has to stay a display object of its own that can be
 * touched and animated.
 */
#include "Classes/Jigsaw/PuzzleImage.h"

#include <cmath>

#include "Classes/Jigsaw/Animations.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/display/canvas.h"
#include "engine/files/file_areas.h"
#include "globals.h"

namespace Classes::Jigsaw {

namespace {

// A missing key, a value of another type and a non-finite number all count as absent, so callers
// have one case to handle.
std::optional<float> number(const engine::Record& r, const char* key) {
  const auto it = r.find(key);
  if (it == r.end() || !it->is_number()) return std::nullopt;
  const double v = it->get<double>();
  return std::isfinite(v) ? std::optional<float>(static_cast<float>(v)) : std::nullopt;
}

engine::ImagePtr topLeft(engine::ImagePtr img) {
  if (img) img->setAnchor(0, 0);
  return img;
}

// The cache file as a picture of w × h, when it is there and decodes.
engine::ImagePtr cachedPicture(const std::string& file, float w, float h) {
  auto* rt = engine::Runtime::current();
  auto& areas = rt->service<engine::FileAreas>();
  if (!areas.exists(engine::Area::Temporary, file)) return nullptr;
  const auto path = areas.locate(engine::Area::Temporary, file);
  if (!path) return nullptr;
  auto img = engine::Image::createFromFile(path->string(), w, h);
  // A missing texture counts as a decoding failure only when there is a renderer; without one, no
  // texture can be expected.
  if (!img || (rt->renderer() && !img->texture())) {
    engine::logWarn("the cached picture ", file, " does not decode; it is rendered again");
    return nullptr;
  }
  return topLeft(img);
}

bool halvedCache() {
  // With no suffix in use the pointer is null, and the cache is written at full size.
  const auto* suffix = engine::Runtime::current()->content().currentSuffix();
  return suffix && suffix->suffix == "-ipadhd";
}

}  // namespace

// The name is joined into asset paths and the cache file's name, hence the plain-name check before
// anything is loaded.
std::optional<PictureEntry> pictureEntry(const engine::Record& record) {
  if (!record.is_object()) return std::nullopt;
  const auto name = record.find("name");
  if (name == record.end() || !name->is_string() || !isPlainName(name->get<std::string>())) return std::nullopt;
  const auto x = number(record, "x"), y = number(record, "y");
  if (!x || !y) return std::nullopt;
  PictureEntry e{name->get<std::string>(), *x, *y, std::nullopt, std::nullopt};
  // topx alone switches the top layer on: topx 40 without topy gives (40, 0), while topy without
  // topx is dropped.
  if (const auto tx = number(record, "topx")) {
    e.topx = tx;
    e.topy = number(record, "topy").value_or(0);
  }
  return e;
}

namespace PuzzleImage {

std::string folder(const std::string& theme) { return "Assets/" + theme + "/Jigsaw/Puzzles/"; }

std::string cacheFile(const std::string& theme, const std::string& name) { return theme + "_" + name + ".png"; }

// Never returns null: an unusable record gives an empty group, and an image that fails to load
// just leaves its layer out. Insertion order is the stacking order.
engine::GroupPtr construct(const std::string& theme, const engine::Record& record) {
  auto group = engine::Group::create();
  const auto entry = pictureEntry(record);
  if (!entry) return group;
  const std::string dir = folder(theme);
  if (auto bg = topLeft(engine::Image::create(dir + entry->name + "_bg.jpeg", kWidth, kHeight))) {
    bg->setPosition(0, 0);
    group->insert(bg);
  }
  if (auto vehicle = topLeft(engine::Image::create(dir + entry->name + ".png"))) {
    vehicle->setPosition(entry->x, entry->y);
    group->insert(vehicle);
  }
  if (entry->topx)
    if (auto top = topLeft(engine::Image::create(dir + entry->name + "_top.png"))) {
      top->setPosition(*entry->topx, entry->topy.value_or(0));
      group->insert(top);
    }
  return group;
}

engine::GroupPtr constructAsImage(const std::string& theme, const engine::Record& entry, float w, float h) {
  auto group = construct(theme, entry);
  // Each axis has its own factor, so another aspect ratio stretches the picture: 512 × 768 gives
  // scales 0.5 and 1.
  group->setScale(w / kWidth, h / kHeight);
  return group;
}

// A cache hit returns a plain image and a miss returns the canvas itself, so callers should rely
// only on the image interface.
engine::ImagePtr constructAsSnapShot(const std::string& theme, const engine::Record& record, float w, float h,
                                     bool cache) {
  const auto entry = pictureEntry(record);
  if (!entry) return nullptr;
  const std::string file = cacheFile(theme, entry->name);
  if (cache)
    if (auto cached = cachedPicture(file, w, h)) return cached;

  auto canvas = engine::Canvas::create(w, h);
  canvas->setAnchor(0, 0);
  auto layers = construct(theme, record);
  // The layers' extent (the background, when the others lie within it) fills the canvas,
  // whose children are placed about its centre.
  const engine::Bounds b = layers->boundsIn(engine::Affine{});
  // Empty bounds, when no layer loaded, would mean dividing by zero; the canvas then stays blank.
  if (!b.empty()) {
    const float sx = w / b.width(), sy = h / b.height();
    layers->setScale(sx, sy);
    // Moves the bounds' top-left corner to the canvas's. With w 524 and bounds from x -24 to 1000,
    // sx is 0.5 and x is -262 + 12 = -250, so the left edge lands at -262.
    layers->setPosition(-w / 2 - b.xMin * sx, -h / 2 - b.yMin * sy);
  }
  canvas->insert(layers);
  canvas->setDropChildrenAfterDraw(true);
  const bool drawn = canvas->draw();
  // A canvas that failed to draw is not saved, so it can't replace the cache with a bad picture. A
  // failed save is just logged, and the caller still gets its picture.
  if (cache && drawn) {
    auto& areas = engine::Runtime::current()->service<engine::FileAreas>();
    if (!engine::saveCanvasPng(*canvas, areas, engine::Area::Temporary, file, halvedCache() ? 0.5f : 1.0f))
      engine::logWarn("the jigsaw picture ", file, " could not be cached");
  }
  return canvas;
}

FinalImagePtr constructFinalImage(const std::string& theme, const engine::Record& record, float w, float h) {
  const auto entry = pictureEntry(record);
  return entry ? FinalImage::build(theme, *entry, w, h) : nullptr;
}

}  // namespace PuzzleImage

// Takes an entry already validated by pictureEntry. A missing vehicle image leaves the background
// alone, with no touch listener.
FinalImagePtr FinalImage::build(const std::string& theme, const PictureEntry& entry, float w, float h) {
  auto picture = std::make_shared<FinalImage>();
  const std::string dir = PuzzleImage::folder(theme);

  auto canvas = engine::Canvas::create(w, h);
  canvas->setAnchor(0, 0);
  canvas->setPosition(0, 0);
  // The panel has to go in first: SourceIn keeps the background where something opaque is already
  // drawn.
  if (auto panel = engine::Image::create(PuzzleImage::kEndPanel, w, h)) {
    panel->setPosition(0, 0);
    canvas->insert(panel);
  }
  // The background shows only where the end panel is opaque.
  if (auto bg = engine::Image::create(dir + entry.name + "_bg.jpeg", w, h)) {
    bg->setPosition(0, 0);
    bg->setBlendMode(engine::BlendMode::SourceIn);
    canvas->insert(bg);
  }
  canvas->setDropChildrenAfterDraw(true);
  picture->canvas_ = picture->insert(std::static_pointer_cast<engine::Image>(canvas));

  // One factor, taken from the width, serves both axes and keeps the vehicle's proportions.
  const float k = w / PuzzleImage::kWidth;
  if (auto vehicle = engine::Image::create(dir + entry.name + ".png")) {
    vehicle->setSize(vehicle->width() * k, vehicle->height() * k);
    vehicle->setAnchor(0.5f, 0.5f);
    // The entry gives a top-left corner but the anchor is the middle, so half the already scaled
    // size is added. At w 512, a 200 × 100 vehicle at (300, 400) becomes 100 × 50, centred on
    // (200, 225).
    vehicle->setPosition(k * entry.x + vehicle->width() / 2, k * entry.y + vehicle->height() / 2);
    picture->vehicle_ = picture->insert(vehicle);
    // The picture owns the vehicle and the vehicle its listener, so a strong pointer here would
    // form a cycle.
    std::weak_ptr<FinalImage> weak = picture;
    picture->touch_ = vehicle->addTouchListener([weak](const engine::TouchEvent& e) {
      // Other phases are reported as not handled; just the end of a touch is taken.
      if (e.phase != "ended") return false;
      if (auto self = weak.lock(); self && !self->isRemoved()) {
        self->shake();
        self->dispatchEvent(engine::Record{{"name", kTouched}});
      }
      return true;
    });
  }
  return picture;
}

void FinalImage::shake() {
  // The vehicle is null when its image did not load, so shake and pop then do nothing.
  if (vehicle_) Animations::randomGroundShake(vehicle_, 0);
}

void FinalImage::pop() {
  if (vehicle_) Animations::pop(vehicle_);
}

void FinalImage::clean() {
  // Just the listener goes: the vehicle stays on screen, and shake and pop still work on it.
  // Zeroing the id makes a second call harmless.
  if (vehicle_ && touch_) vehicle_->removeTouchListener(touch_);
  touch_ = 0;
}

}  // namespace Classes::Jigsaw
