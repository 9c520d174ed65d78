/*
 * Places a mask picture over an object and cuts the object's drawing with it. MaskPlacement::apply
 * puts the mask texture and a transform from target pixels to mask coordinates into a Shading,
 * ready for a draw call. drawThroughMask does this for groups: it renders the children into an
 * offscreen target, then draws that target as a single quad shaded through the mask.
 */
#include "engine/display/mask.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture_cache.h"

namespace engine {

Mask::Mask(TexturePtr texture, float width, float height)
    : texture_(std::move(texture)), width_(width), height_(height) {}

std::shared_ptr<Mask> Mask::create(const std::string& path) {
  auto pic = loadRuntimePicture(path);
  if (!pic) return nullptr;
  return std::make_shared<Mask>(std::move(pic->texture), pic->baseWidth, pic->baseHeight);
}

std::optional<float> MaskPlacement::get(std::string_view name) const {
  if (name == "maskX") return x;
  if (name == "maskY") return y;
  if (name == "maskScaleX") return scaleX;
  if (name == "maskScaleY") return scaleY;
  if (name == "maskRotation") return rotation;
  return std::nullopt;
}

bool MaskPlacement::set(std::string_view name, float value) {
  if (name == "maskX") x = value;
  else if (name == "maskY") y = value;
  else if (name == "maskScaleX") scaleX = value;
  else if (name == "maskScaleY") scaleY = value;
  else if (name == "maskRotation") rotation = value;
  else return false;
  markDisplayDirty();
  return true;
}

Affine MaskPlacement::maskFromLocal(Point reference) const {
  // A mask without area would give a transform that has no inverse. The constant one returned
  // instead sends every point to (-1, -1), outside the mask's 0..1 range.
  if (!mask || mask->width() <= 0 || mask->height() <= 0) return {0, 0, 0, 0, -1, -1};
  // Mask coordinates → local: unit square → picture centred on 0 → scaled, turned, placed.
  const Affine localFromMask = Affine::translate(reference.x + x, reference.y + y) * Affine::rotate(rotation) *
                               Affine::scale(scaleX, scaleY) * Affine::translate(-mask->width() / 2, -mask->height() / 2) *
                               Affine::scale(mask->width(), mask->height());
  // The product applies from right to left. For a 100 × 40 mask with default placement, (0.5, 0.5)
  // becomes (50, 20), then (0, 0), then the reference point; the inverse leads from the reference
  // point back to (0.5, 0.5).
  return localFromMask.inverse();
}

void MaskPlacement::apply(Shading& shading, const DrawContext& ctx, Point reference) const {
  if (!mask || !mask->texture()) return;
  shading.mask = mask->texture().get();
  // Right to left again: target pixel to local space, then local space to mask coordinates.
  shading.maskFromPixel = maskFromLocal(reference) * ctx.transform.inverse();
}

void drawThroughMask(const DrawContext& ctx, const Bounds& pixelBounds, const MaskPlacement& mask, Point reference,
                     RenderTargetPtr& target, const std::function<void(const DrawContext&)>& drawChildren) {
  Renderer* r = ctx.renderer;
  if (!r || pixelBounds.empty() || ctx.alpha <= 0) return;
  // Only what can show: the part of the group inside what is being drawn into.
  const int x0 = std::max(0, static_cast<int>(std::floor(pixelBounds.xMin)));
  const int y0 = std::max(0, static_cast<int>(std::floor(pixelBounds.yMin)));
  // Edges are rounded outwards to keep partly covered pixels, then held to the target: bounds from
  // -3.5 to 20.2 give pixels 0 to 21.
  const int x1 = std::min(r->targetWidth(), static_cast<int>(std::ceil(pixelBounds.xMax)));
  const int y1 = std::min(r->targetHeight(), static_cast<int>(std::ceil(pixelBounds.yMax)));
  if (x1 <= x0 || y1 <= y0) return;
  // The target is kept between draws for as long as its pixel size stays the same.
  if (!target || target->width() != x1 - x0 || target->height() != y1 - y0) target = r->createTarget(x1 - x0, y1 - y0);
  if (!target) return;
  // A fresh context, so the children do not inherit the group's alpha and blend. Those are applied
  // once, to the composite below; passing them on as well would fade the children twice.
  DrawContext inner;
  inner.renderer = r;
  // Shifts the drawing so that pixel (x0, y0) of the outer target lands on (0, 0) of the offscreen
  // one.
  inner.transform = Affine::translate(static_cast<float>(-x0), static_cast<float>(-y0)) * ctx.transform;
  r->beginTarget(*target);
  drawChildren(inner);
  r->endTarget();

  Shading shading;
  // Uses ctx, not inner: the quad is drawn in the outer target's pixels, and inner is shifted by
  // (x0, y0).
  mask.apply(shading, ctx, reference);
  const auto fx0 = static_cast<float>(x0), fy0 = static_cast<float>(y0);
  const auto fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
  const float a = ctx.alpha;
  const ShadedVertex quad[4] = {
      {fx0, fy0, 0, 0, 1, 0, 0, 1, 1, 1, a},
      {fx1, fy0, 1, 0, 1, 1, 0, 1, 1, 1, a},
      {fx1, fy1, 1, 1, 1, 1, 1, 1, 1, 1, a},
      {fx0, fy1, 0, 1, 1, 0, 1, 1, 1, 1, a},
  };
  static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  r->drawShaded(target->texture().get(), shading, quad, idx, ctx.blend);
}

void MaskedGroup::setMask(MaskPtr mask) {
  mask_.mask = std::move(mask);
  markDisplayDirty();
}

std::optional<float> MaskedGroup::getNumber(std::string_view name) const {
  if (auto v = mask_.get(name)) return v;
  return Group::getNumber(name);
}

bool MaskedGroup::setNumber(std::string_view name, float value) {
  return mask_.set(name, value) || Group::setNumber(name, value);
}

void MaskedGroup::drawSelf(const DrawContext& ctx) const {
  if (!mask_ || !ctx.renderer) {
    drawChildren(ctx);
    return;
  }
  drawThroughMask(ctx, boundsIn(ctx.transform), mask_, {0, 0}, offscreen_,
                  [this](const DrawContext& inner) { drawChildren(inner); });
}

}  // namespace engine
