/*
 * Keeps a block of text as options plus an image derived from them on demand. Setters only store a
 * value and mark the image stale; reading a measurement or drawing goes through update(), which
 * lays the text out again if something it depends on has moved. Layout yields pixels and sizes in
 * image pixels, and unit_ converts those sizes to content units. The first draw with a renderer
 * turns the pixels into a texture, which later draws reuse.
 */
#include "engine/display/text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/display/font_library.h"
#include "engine/render/quad.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// GLES 3.0 guarantees 2048; every GPU we run on takes 4096. Bigger text is rendered at a lower
// density instead.
constexpr int kMaxTextureSide = 4096;

}  // namespace

Text::Text(TextOptions options) : options_(std::move(options)) {}

Text::~Text() = default;

std::shared_ptr<Text> Text::create(TextOptions options) { return std::make_shared<Text>(std::move(options)); }

std::shared_ptr<Text> Text::create(std::string text, std::string font, float size) {
  return create(TextOptions{std::move(text), std::move(font), size});
}

// Does no layout itself, so several setters in a row cost one layout at the next read or draw.
void Text::changed() {
  valid_ = false;
  markDisplayDirty();
}

void Text::setText(std::string text) {
  if (text == options_.text) return;
  options_.text = std::move(text);
  changed();
}

void Text::setFont(std::string font) {
  if (font == options_.font) return;
  options_.font = std::move(font);
  changed();
}

void Text::setFontSize(float size) {
  if (size == options_.size) return;
  options_.size = size;
  changed();
}

void Text::setWrapWidth(float width) {
  // Clamped before the comparison, so a negative width on unwrapped text counts as no change.
  width = std::max(0.0f, width);
  if (width == options_.width) return;
  options_.width = width;
  changed();
}

void Text::setAlign(TextAlign align) {
  if (align == options_.align) return;
  options_.align = align;
  changed();
}

void Text::update() const {
  Runtime* rt = Runtime::current();
  const float scale = rt ? rt->content().scale() : 0;
  FontLibrary* fonts = rt ? &rt->service<FontLibrary>() : nullptr;
  const uint64_t serial = fonts ? fonts->serial() : 0;
  // Without a runtime the scale is 0 and the box is empty; once one exists the scale differs,
  // which forces a real layout.
  if (valid_ && scale == scale_ && serial == fontsSerial_) return;

  valid_ = true;
  scale_ = scale;
  fontsSerial_ = serial;
  texture_.reset();
  image_ = {};
  unit_ = 1;
  if (!fonts || scale <= 0 || !(options_.size > 0)) return;

  int px = std::max(1, static_cast<int>(std::lround(options_.size * scale)));
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Derived from the rounded px, not from the scale, so the box keeps the requested size: 15
    // units at scale 1.5 gives px 23 and unit_ 15/23.
    unit_ = options_.size / static_cast<float>(px);
    TextLayoutRequest req;
    req.text = options_.text;
    req.font = options_.font;
    req.pixelSize = px;
    // At least 1, because 0 would turn wrapping off.
    req.wrapWidth = options_.width > 0 ? std::max(1, static_cast<int>(std::lround(options_.width / unit_))) : 0;
    req.align = options_.align;
    image_ = layoutText(*fonts, req);
    ++renders_;
    const int side = std::max(image_.width, image_.height);
    if (side <= kMaxTextureSide || px == 1) break;
    // A side of 5000 at px 100 retries at px 81; the wrap width is then recomputed with the new
    // unit_.
    px = std::max(1, static_cast<int>(std::floor(static_cast<double>(px) * kMaxTextureSide / side)));
  }
}

float Text::width() const {
  update();
  if (image_.width <= 0) return 0;
  // A wrapped text is exactly as wide as asked, unless a single character is wider.
  const float measured = static_cast<float>(image_.width) * unit_;
  // One pixel of slack absorbs the rounding of the wrap width: 100.2 units at unit_ 0.5 become 200
  // pixels, which measure 100.
  if (options_.width > 0 && measured <= options_.width + unit_) return options_.width;
  return measured;
}

float Text::height() const {
  update();
  return static_cast<float>(image_.height) * unit_;
}

std::optional<float> Text::getNumber(std::string_view name) const {
  if (name == "size") return options_.size;
  return DisplayObject::getNumber(name);
}

bool Text::setNumber(std::string_view name, float value) {
  if (name == "size") {
    setFontSize(value);
    return true;
  }
  return DisplayObject::setNumber(name, value);
}

std::vector<Text::Run> Text::runs() const {
  update();
  std::vector<Run> out;
  out.reserve(image_.runs.size());
  for (const auto& r : image_.runs)
    out.push_back({r.text, r.fontFile, r.rightToLeft, r.line, static_cast<float>(r.x) * unit_,
                   static_cast<float>(r.width) * unit_});
  return out;
}

int Text::lineCount() const {
  update();
  return image_.lines;
}

int Text::missingGlyphs() const {
  update();
  return image_.missingGlyphs;
}

void Text::drawSelf(const DrawContext& ctx) const {
  update();
  // Pixels wait here until a renderer is available, so measuring needs none.
  if (!texture_ && ctx.renderer && !image_.rgba.empty()) {
    texture_ = ctx.renderer->createTexture(image_.rgba.data(), image_.width, image_.height);
    // The texture holds the pixels now; keep only the measurements.
    image_.rgba.clear();
    image_.rgba.shrink_to_fit();
  }
  if (!texture_) return;
  drawTexturedRect(ctx, texture_.get(), localRect(), UvRect{}, fillColor());
}

void Text::onRemoved() {
  texture_.reset();
  image_.rgba.clear();
  image_.rgba.shrink_to_fit();
}

}  // namespace engine
