/*
 * Makes blurred copies of texture regions, and draws arbitrary content into a target so that it
 * can be blurred too. BlurCache::get compares a key of source, region, drawn size and blur
 * parameters with the last one. On a match it returns the kept texture; otherwise it sizes a
 * padded copy and runs one or two passes, the second reading what the first wrote. The returned
 * texture belongs to one of the cache's render targets, so it must not be used after a later get
 * that redraws or after clear.
 */
#include "engine/render/effect_blur.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Draws the whole target with texture coordinates spanning uv, through a directional blur.
void blurPass(Renderer& r, RenderTarget& into, const Texture* from, const UvRect& uv, float stepU, float stepV,
              int taps, float sigmaTaps, const UvRect& region) {
  Shading s;
  s.shader = Shader::DirectionalBlur;
  s.params = {stepU, stepV, static_cast<float>(taps), sigmaTaps, region.u0, region.v0, region.u1, region.v1,
              0,     0,     0,                        0,         0,         0,         0,         0};
  const auto w = static_cast<float>(into.width()), h = static_cast<float>(into.height());
  const ShadedVertex quad[4] = {
      {0, 0, uv.u0, uv.v0, 1, 0, 0, 1, 1, 1, 1},
      {w, 0, uv.u1, uv.v0, 1, 1, 0, 1, 1, 1, 1},
      {w, h, uv.u1, uv.v1, 1, 1, 1, 1, 1, 1, 1},
      {0, h, uv.u0, uv.v1, 1, 0, 1, 1, 1, 1, 1},
  };
  static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  r.beginTarget(into);
  r.drawShaded(from, s, quad, idx, BlendMode::Normal);
  r.endTarget();
}

// Hands the given target back only when both sides match exactly; otherwise it asks for a new one,
// which may be null, so callers check the result.
RenderTargetPtr sized(Renderer& r, RenderTargetPtr t, int w, int h) {
  if (t && t->width() == w && t->height() == h) return t;
  return r.createTarget(w, h);
}

}  // namespace

void BlurCache::clear() {
  key_.reset();
  source_.reset();
  first_.reset();
  second_.reset();
  result_ = nullptr;
}

std::optional<BlurCache::Result> BlurCache::get(Renderer& r, const TexturePtr& source, const UvRect& uv,
                                                const Bounds& local, const FillEffect& e, bool sourceChanged) {
  if (!source || local.empty() || !e.isBlur()) return std::nullopt;
  const Key key{source.get(),     uv,      local.width(), local.height(), std::max(0.0f, e.blurReachX()),
                e.hSigma,         std::max(0.0f, e.blurReachY()),         e.vSigma};
  if (sourceChanged || !key_ || !(*key_ == key) || !result_) {
    // The key is forgotten before any work, so an early return below cannot leave one that matches
    // an unfinished result; the next call starts over.
    key_.reset();
    result_ = nullptr;
    const float du = uv.u1 - uv.u0, dv = uv.v1 - uv.v0;
    // Source pixels the region covers, and texels per local unit on each axis.
    float sw = std::max(1.0f, std::round(std::abs(du) * source->width()));
    float sh = std::max(1.0f, std::round(std::abs(dv) * source->height()));
    // A region of 200 texels shown 100 units wide gives kx = 2, so a reach of 8 units spans 16
    // copy pixels.
    float kx = sw / local.width(), ky = sh / local.height();
    // A copy larger than a texture may be is made at a lower resolution.
    const float reachX = key.hReach * kx, reachY = key.vReach * ky;
    const float limit = static_cast<float>(r.maxTextureSize());
    // The padding counts towards the limit. With a limit of 4096, 8000 texels and a reach of 100,
    // fit is 4096 / 8202 and sw becomes 3995; the reach shrinks to about 50, and 3995 + 2 * 50 =
    // 4095 still fits. The spare 2 pixels absorb the rounding up of the padding.
    const float fit = std::min({1.0f, limit / (sw + 2 * std::ceil(reachX) + 2), limit / (sh + 2 * std::ceil(reachY) + 2)});
    sw = std::max(1.0f, std::floor(sw * fit));
    sh = std::max(1.0f, std::floor(sh * fit));
    kx = sw / local.width();
    ky = sh / local.height();
    const float rx = key.hReach * kx, ry = key.vReach * ky;  // reach in copy pixels
    if (rx < 0.5f && ry < 0.5f) return std::nullopt;
    const int padX = static_cast<int>(std::ceil(rx)), padY = static_cast<int>(std::ceil(ry));
    const int w = static_cast<int>(sw) + 2 * padX, h = static_cast<int>(sh) + 2 * padY;
    // The region extended by the padding, in source texture coordinates.
    const UvRect wide{uv.u0 - du * padX / sw, uv.v0 - dv * padY / sh, uv.u1 + du * padX / sw,
                      uv.v1 + dv * padY / sh};
    // A mirrored region has u0 > u1, so its limits are sorted here, while du and dv keep their
    // sign for the wide rectangle and the texel steps.
    const UvRect region{std::min(uv.u0, uv.u1), std::min(uv.v0, uv.v1), std::max(uv.u0, uv.u1),
                        std::max(uv.v0, uv.v1)};
    const Texture* from = source.get();
    UvRect fromUv = wide, fromRegion = region;
    float texelU = du / sw, texelV = dv / sh;  // one copy pixel, in the source's coordinates
    auto pass = [&](RenderTargetPtr& target, bool horizontal, float reach, float sigma) -> bool {
      target = sized(r, target, w, h);
      if (!target) return false;
      // Up to kMaxTaps pixels of reach the taps are one pixel apart. A reach of 96 gives stride 2
      // and 48 taps, and sigma is divided by the stride as well because it is counted in taps.
      const float stride = std::max(1.0f, reach / kMaxTaps);
      const int taps = static_cast<int>(std::ceil(reach / stride));
      const float sigmaTaps = std::max(1e-3f, sigma * (horizontal ? kx : ky) / stride);
      blurPass(r, *target, from, fromUv, horizontal ? texelU * stride : 0, horizontal ? 0 : texelV * stride, taps,
               sigmaTaps, fromRegion);
      // The next pass reads this copy whole.
      from = target->texture().get();
      fromUv = {0, 0, 1, 1};
      fromRegion = {0, 0, 1, 1};
      texelU = 1.0f / static_cast<float>(w);
      texelV = 1.0f / static_cast<float>(h);
      return true;
    };
    // An axis with less than half a pixel of reach is skipped. If that is the horizontal one, the
    // vertical pass reads the source itself through the wide rectangle.
    if (rx >= 0.5f && !pass(first_, true, rx, e.hSigma)) return std::nullopt;
    if (ry >= 0.5f && !pass(second_, false, ry, e.vSigma)) return std::nullopt;
    result_ = from;
    source_ = source;
    key_ = key;
    padded_ = Bounds{};
    // Whole padding pixels are turned back into local units, so the drawn rectangle grows by
    // exactly what the copy holds, not by the unrounded reach.
    padded_.add(Point{-padX / kx, -padY / ky});
    padded_.add(Point{padX / kx, padY / ky});
  }
  // padded_ holds the padding; the rectangle itself may have moved (anchor changes).
  Bounds out;
  out.add(Point{local.xMin + padded_.xMin, local.yMin + padded_.yMin});
  out.add(Point{local.xMax + padded_.xMax, local.yMax + padded_.yMax});
  return Result{result_, out};
}

// The scale comes from the rounded target size, not from pixelsPerUnit, so the rectangle fills the
// target exactly: 10.2 units at 2 pixels each need 21 pixels and are drawn at 21 / 10.2. Each side
// is clamped to the texture limit on its own, so an oversized rectangle may be squeezed on one
// axis.
RenderTargetPtr rasterise(Renderer& r, RenderTargetPtr reuse, const Bounds& local, float pixelsPerUnit,
                          const std::function<void(const DrawContext&)>& draw) {
  if (local.empty() || pixelsPerUnit <= 0) return nullptr;
  const int limit = r.maxTextureSize();
  const int w = std::clamp(static_cast<int>(std::ceil(local.width() * pixelsPerUnit)), 1, limit);
  const int h = std::clamp(static_cast<int>(std::ceil(local.height() * pixelsPerUnit)), 1, limit);
  RenderTargetPtr t = sized(r, std::move(reuse), w, h);
  if (!t) return nullptr;
  DrawContext ctx;
  ctx.renderer = &r;
  ctx.transform = Affine::scale(w / local.width(), h / local.height()) * Affine::translate(-local.xMin, -local.yMin);
  r.beginTarget(*t);
  draw(ctx);
  r.endTarget();
  return t;
}

}  // namespace engine
