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

}  // namespace engine
