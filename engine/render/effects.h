#pragma once
// Fill effects of pictures and shapes, each with its parameters as named numbers so tweens can
// drive them. An object with an effect answers getNumber/setNumber for "fill.effect.<param>"
// (the shorter "effect.<param>" works too); a parameter the current effect lacks is unknown.
//
//   kind            params (defaults)
//   GaussianBlur    horizontal.blurSize (8), horizontal.sigma (8), vertical.blurSize (8),
//                   vertical.sigma (8); blurSize and sigma set (and read) both axes
//   VerticalBlur    blurSize (8), sigma (8)
//   Desaturate      intensity (1): 0 leaves the colours, 1 is the luminance grey
//   LinearWipe      direction.x (1), direction.y (0), smoothness (0), progress (0)
//   RadialGradient  color1.r/g/b/a (inner colour, white), color2.r/g/b/a (outer, black),
//                   center.x (0.5), center.y (0.5), innerRadius (0.25), outerRadius (0.5),
//                   aspectRatio (1)
//
// Blur sizes and sigmas are in the object's local units (content units when unscaled): the blur
// reaches blurSize out from each point, with Gaussian weights of that sigma (a sigma far above
// the blur size gives an even box blur). A blurred object spreads past its box by the blur size;
// its bounds stay its box.
//
// The wipe and the gradient work in the object's box (0..1 on both axes, top-left at 0, 0). The
// wipe sweeps along its direction: at progress 0 nothing shows, at 1 everything, in between the
// part of the box behind the sweeping edge, softened over `smoothness` (a fraction of the sweep).
// The gradient goes from color1 inside innerRadius to color2 beyond outerRadius around the
// centre; x distances are multiplied by the aspect ratio (so width / height gives a circle on a
// wide box). It replaces a shape's fill colour and multiplies a picture's texels.
#include <optional>
#include <string_view>

#include "engine/display/display_object.h"
#include "engine/render/renderer.h"

namespace engine {

enum class EffectKind { GaussianBlur, VerticalBlur, Desaturate, LinearWipe, RadialGradient };

struct FillEffect {
  EffectKind kind = EffectKind::Desaturate;
  // Blur: horizontal (h) and vertical (v) reach and sigma, local units.
  float hBlurSize = 8, hSigma = 8, vBlurSize = 8, vSigma = 8;
  float intensity = 1;
  float directionX = 1, directionY = 0, smoothness = 0, progress = 0;
  Color color1{1, 1, 1, 1}, color2{0, 0, 0, 1};
  float centerX = 0.5f, centerY = 0.5f, innerRadius = 0.25f, outerRadius = 0.5f, aspectRatio = 1;

  static FillEffect gaussianBlur(float hBlurSize, float hSigma, float vBlurSize, float vSigma);
  static FillEffect verticalBlur(float blurSize, float sigma);
  static FillEffect desaturate(float intensity = 1);
  static FillEffect linearWipe(float directionX, float directionY, float smoothness, float progress);
  static FillEffect radialGradient(Color inner, Color outer, float centerX, float centerY, float innerRadius,
                                   float outerRadius, float aspectRatio = 1);

  bool isBlur() const { return kind == EffectKind::GaussianBlur || kind == EffectKind::VerticalBlur; }
  // The horizontal and vertical reach of a blur (0 for the other kinds).
  float blurReachX() const { return kind == EffectKind::GaussianBlur ? hBlurSize : 0; }
  float blurReachY() const { return isBlur() ? vBlurSize : 0; }

  // A parameter by name (see the table above).
  std::optional<float> get(std::string_view param) const;
  bool set(std::string_view param, float value);

  // The shading of a per-pixel effect (desaturate, wipe, gradient); blurs are drawn by passes
  // (effect_blur.h) and shade plainly.
  Shading shading() const;
};

// "fill.effect.progress" or "effect.progress" → "progress"; nullopt for other names.
std::optional<std::string_view> effectParamName(std::string_view property);

// getNumber/setNumber helpers for an object's optional effect.
std::optional<float> getEffectNumber(const std::optional<FillEffect>& effect, std::string_view property);
// True when the name was an effect parameter the effect has (the value is then set).
bool setEffectNumber(std::optional<FillEffect>& effect, std::string_view property, float value);

}  // namespace engine
