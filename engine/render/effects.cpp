/*
 * Maps textual parameter names to the fields of a fill effect and packs those fields into shader
 * parameters. Property names lose their prefix in effectParamName, then get and set resolve the
 * rest through param, which accepts only names belonging to the effect's current kind. Per-pixel
 * kinds are turned into a Shading, while blur kinds yield a default one. A successful
 * setEffectNumber also marks the display dirty; calling FillEffect::set directly does not.
 */
#include "engine/render/effects.h"

#include <algorithm>

namespace engine {
namespace {

// The pointer refers into the caller's Color and is valid only as long as that object; a name
// other than the four channels gives null.
float* colorChannel(Color& c, std::string_view ch) {
  if (ch == "r") return &c.r;
  if (ch == "g") return &c.g;
  if (ch == "b") return &c.b;
  if (ch == "a") return &c.a;
  return nullptr;
}

// The parameter a name refers to in this effect, or null.
float* param(FillEffect& e, std::string_view name) {
  // The kind decides which names exist, so the same name can lead to different fields or to none:
  // blurSize is vBlurSize for a vertical blur, but is not resolved here for a Gaussian one, where
  // get and set handle it first.
  switch (e.kind) {
    case EffectKind::GaussianBlur:
      if (name == "horizontal.blurSize") return &e.hBlurSize;
      if (name == "horizontal.sigma") return &e.hSigma;
      if (name == "vertical.blurSize") return &e.vBlurSize;
      if (name == "vertical.sigma") return &e.vSigma;
      return nullptr;
    case EffectKind::VerticalBlur:
      if (name == "blurSize") return &e.vBlurSize;
      if (name == "sigma") return &e.vSigma;
      return nullptr;
    case EffectKind::Desaturate: return name == "intensity" ? &e.intensity : nullptr;
    case EffectKind::LinearWipe:
      if (name == "direction.x") return &e.directionX;
      if (name == "direction.y") return &e.directionY;
      if (name == "smoothness") return &e.smoothness;
      if (name == "progress") return &e.progress;
      return nullptr;
    case EffectKind::RadialGradient:
      // Seven characters is the length of the prefix, so "color1.r" passes on "r".
      if (name.starts_with("color1.")) return colorChannel(e.color1, name.substr(7));
      if (name.starts_with("color2.")) return colorChannel(e.color2, name.substr(7));
      if (name == "center.x") return &e.centerX;
      if (name == "center.y") return &e.centerY;
      if (name == "innerRadius") return &e.innerRadius;
      if (name == "outerRadius") return &e.outerRadius;
      if (name == "aspectRatio") return &e.aspectRatio;
      return nullptr;
  }
  return nullptr;
}

}  // namespace

FillEffect FillEffect::gaussianBlur(float hBlurSize, float hSigma, float vBlurSize, float vSigma) {
  FillEffect e;
  e.kind = EffectKind::GaussianBlur;
  e.hBlurSize = hBlurSize;
  e.hSigma = hSigma;
  e.vBlurSize = vBlurSize;
  e.vSigma = vSigma;
  return e;
}

FillEffect FillEffect::verticalBlur(float blurSize, float sigma) {
  FillEffect e;
  e.kind = EffectKind::VerticalBlur;
  // hSigma keeps its default, but param offers no horizontal name for this kind, and blurReachX
  // reports 0 for it.
  e.hBlurSize = 0;
  e.vBlurSize = blurSize;
  e.vSigma = sigma;
  return e;
}

FillEffect FillEffect::desaturate(float intensity) {
  FillEffect e;
  e.kind = EffectKind::Desaturate;
  e.intensity = intensity;
  return e;
}

FillEffect FillEffect::linearWipe(float directionX, float directionY, float smoothness, float progress) {
  FillEffect e;
  e.kind = EffectKind::LinearWipe;
  e.directionX = directionX;
  e.directionY = directionY;
  e.smoothness = smoothness;
  e.progress = progress;
  return e;
}

FillEffect FillEffect::radialGradient(Color inner, Color outer, float centerX, float centerY, float innerRadius,
                                      float outerRadius, float aspectRatio) {
  FillEffect e;
  e.kind = EffectKind::RadialGradient;
  e.color1 = inner;
  e.color2 = outer;
  e.centerX = centerX;
  e.centerY = centerY;
  e.innerRadius = innerRadius;
  e.outerRadius = outerRadius;
  e.aspectRatio = aspectRatio;
  return e;
}

std::optional<float> FillEffect::get(std::string_view name) const {
  // The joint names read the horizontal value, even when the axes differ: with horizontal.sigma 4
  // and vertical.sigma 8, "sigma" reads 4.
  if (kind == EffectKind::GaussianBlur) {
    if (name == "blurSize") return hBlurSize;
    if (name == "sigma") return hSigma;
  }
  // The cast lets get share the lookup with set; param only forms an address, and the value is
  // merely read here.
  if (float* p = param(const_cast<FillEffect&>(*this), name)) return *p;
  return std::nullopt;
}

bool FillEffect::set(std::string_view name, float value) {
  // A joint name writes both axes, so it overwrites values set separately for each axis before.
  if (kind == EffectKind::GaussianBlur && (name == "blurSize" || name == "sigma")) {
    if (name == "blurSize") hBlurSize = vBlurSize = value;
    else hSigma = vSigma = value;
    return true;
  }
  float* p = param(*this, name);
  // An unknown name changes nothing, and false lets the caller tell it from a stored value.
  if (!p) return false;
  *p = value;
  return true;
}

Shading FillEffect::shading() const {
  Shading s;
  auto& p = s.params;
  switch (kind) {
    case EffectKind::Desaturate:
      s.shader = Shader::Desaturate;
      // Only the shader's copy is limited; a stored intensity of 1.5 still reads back as 1.5
      // through get.
      p[0] = std::clamp(intensity, 0.0f, 1.0f);
      break;
    case EffectKind::LinearWipe:
      s.shader = Shader::LinearWipe;
      p[0] = directionX;
      p[1] = directionY;
      p[2] = smoothness;
      p[3] = progress;
      break;
    case EffectKind::RadialGradient:
      s.shader = Shader::RadialGradient;
      // Slots 0-3 hold the inner colour, 4-7 the outer, 8-9 the centre, 10-11 the radii and 12 the
      // aspect ratio; zeros fill the other three. This order has to match what the shader reads.
      p = {color1.r, color1.g, color1.b, color1.a, color2.r, color2.g, color2.b, color2.a,
           centerX,  centerY,  innerRadius, outerRadius, aspectRatio, 0, 0, 0};
      break;
    case EffectKind::GaussianBlur:
    case EffectKind::VerticalBlur: break;
  }
  return s;
}

std::optional<std::string_view> effectParamName(std::string_view property) {
  // Neither prefix begins with the other, so their order does not matter. A bare prefix yields an
  // empty name, which get and set then reject.
  for (std::string_view prefix : {std::string_view("fill.effect."), std::string_view("effect.")})
    if (property.starts_with(prefix)) return property.substr(prefix.size());
  return std::nullopt;
}

std::optional<float> getEffectNumber(const std::optional<FillEffect>& effect, std::string_view property) {
  if (!effect) return std::nullopt;
  const auto name = effectParamName(property);
  return name ? effect->get(*name) : std::nullopt;
}

bool setEffectNumber(std::optional<FillEffect>& effect, std::string_view property, float value) {
  if (!effect) return false;
  const auto name = effectParamName(property);
  // The order matters: a bad prefix or a name this kind lacks returns before the display is
  // marked, so only a stored value causes a redraw request. Storing an equal value marks it too.
  if (!name || !effect->set(*name, value)) return false;
  markDisplayDirty();
  return true;
}

}  // namespace engine
