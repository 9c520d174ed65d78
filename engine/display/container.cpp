#include "engine/display/container.h"

#include <algorithm>

#include "engine/render/draw_context.h"
#include "engine/render/renderer.h"

namespace engine {

Container::Container(float width, float height) {
  width_ = std::max(0.0f, width);
  height_ = std::max(0.0f, height);
}

void Container::drawSelf(const DrawContext& ctx) const {
  if (width_ <= 0 || height_ <= 0) return;
  if (!ctx.renderer) {
    drawChildren(ctx);
    return;
  }
  const Bounds r = localRect();
  // Window-aligned box of the rectangle: exact unless the container is rotated or skewed.
  const Bounds pixels = ctx.transform.mapRect(r.xMin, r.yMin, r.xMax, r.yMax);
  if (mask_) {
    // The offscreen target covers the rectangle only: that is the clip.
    drawThroughMask(ctx, pixels, mask_, {0, 0}, offscreen_, [this](const DrawContext& inner) { drawChildren(inner); });
    return;
  }
  ctx.renderer->pushClip(pixels);
  drawChildren(ctx);
  ctx.renderer->popClip();
}

void Container::setMask(MaskPtr mask) {
  mask_.mask = std::move(mask);
  markDisplayDirty();
}

std::optional<float> Container::getNumber(std::string_view name) const {
  if (auto v = mask_.get(name)) return v;
  return Group::getNumber(name);
}

bool Container::setNumber(std::string_view name, float value) {
  return mask_.set(name, value) || Group::setNumber(name, value);
}

}  // namespace engine
