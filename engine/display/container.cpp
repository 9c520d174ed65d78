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
  ctx.renderer->pushClip(ctx.transform.mapRect(r.xMin, r.yMin, r.xMax, r.yMax));
  drawChildren(ctx);
  ctx.renderer->popClip();
}

}  // namespace engine
