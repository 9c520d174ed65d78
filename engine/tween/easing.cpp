#include "engine/tween/easing.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine::easing {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;           // about 10% overshoot
constexpr double kBackInOut = kBack * 1.525;

double inQuad(double t) { return t * t; }
double inCubic(double t) { return t * t * t; }
double inQuart(double t) { return t * t * t * t; }
double inQuint(double t) { return t * t * t * t * t; }
double inSine(double t) { return 1 - std::cos(t * kPi / 2); }
double inExpo(double t) { return t <= 0 ? 0 : std::pow(2, 10 * (t - 1)); }
double inCirc(double t) { return 1 - std::sqrt(1 - t * t); }
double inBack(double t) { return t * t * ((kBack + 1) * t - kBack); }
// Amplitude 1, period 0.3: the phase shift is then a quarter period.
double inElastic(double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const double p = 0.3, s = p / 4;
  return -std::pow(2, 10 * (t - 1)) * std::sin((t - 1 - s) * 2 * kPi / p);
}
double outBounceCurve(double t) {
  constexpr double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) return t -= 1.5 / d, n * t * t + 0.75;
  if (t < 2.5 / d) return t -= 2.25 / d, n * t * t + 0.9375;
  return t -= 2.625 / d, n * t * t + 0.984375;
}
double inBounce(double t) { return 1 - outBounceCurve(1 - t); }

// Out is in mirrored; in-out runs in over the first half and out over the second; out-in the
// reverse. Generated from the in curve so the families stay consistent.
template <Fn In>
double outOf(double t) {
  return 1 - In(1 - t);
}
template <Fn In>
double inOutOf(double t) {
  return t < 0.5 ? In(2 * t) / 2 : 1 - In(2 - 2 * t) / 2;
}
template <Fn In>
double outInOf(double t) {
  return t < 0.5 ? outOf<In>(2 * t) / 2 : 0.5 + In(2 * t - 1) / 2;
}

// Penner's in-out Back and Elastic are not the mirrored in curve (larger overshoot, longer
// period), so they get their own equations.
double inOutBack(double t) {
  const double s = kBackInOut;
  t *= 2;
  if (t < 1) return t * t * ((s + 1) * t - s) / 2;
  t -= 2;
  return (t * t * ((s + 1) * t + s) + 2) / 2;
}
double inOutElastic(double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const double p = 0.3 * 1.5, s = p / 4;
  t = 2 * t - 1;
  const double wave = std::sin((t - s) * 2 * kPi / p);
  if (t < 0) return -0.5 * std::pow(2, 10 * t) * wave;
  return 0.5 * std::pow(2, -10 * t) * wave + 1;
}

struct Named {
  std::string_view name;
  Fn fn;
};

// The four names of a family whose in-out and out-in follow from its in curve.
#define TG_EASING_FAMILY(X) \
  Named{"in" #X, in##X}, Named{"out" #X, outOf<in##X>}, Named{"inOut" #X, inOutOf<in##X>}, \
      Named{"outIn" #X, outInOf<in##X>}

const auto kCurves = std::to_array<Named>({
    {"linear", linear},
    TG_EASING_FAMILY(Quad),
    TG_EASING_FAMILY(Cubic),
    TG_EASING_FAMILY(Quart),
    TG_EASING_FAMILY(Quint),
    TG_EASING_FAMILY(Sine),
    TG_EASING_FAMILY(Expo),
    TG_EASING_FAMILY(Circ),
    {"inBack", inBack},
    {"outBack", outOf<inBack>},
    {"inOutBack", inOutBack},
    {"outInBack", outInOf<inBack>},
    {"inElastic", inElastic},
    {"outElastic", outOf<inElastic>},
    {"inOutElastic", inOutElastic},
    {"outInElastic", outInOf<inElastic>},
    TG_EASING_FAMILY(Bounce),
});

#undef TG_EASING_FAMILY

}  // namespace

double linear(double t) { return t; }

std::optional<Fn> find(std::string_view name) {
  for (const auto& c : kCurves)
    if (c.name == name) return c.fn;
  return std::nullopt;
}

Fn byName(std::string_view name) { return find(name).value_or(&linear); }

const std::vector<std::string>& names() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> v;
    for (const auto& c : kCurves) v.emplace_back(c.name);
    return v;
  }();
  return all;
}

}  // namespace engine::easing
