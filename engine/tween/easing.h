#pragma once
// Easing curves: progress t in 0..1 → eased progress (0 at t=0, 1 at t=1; Back and Elastic
// overshoot in between). Penner's equations, reached by name: "linear", and for each of Quad,
// Cubic, Quart, Quint, Sine, Expo, Circ, Back, Elastic, Bounce the names "inX", "outX", "inOutX"
// and "outInX" (e.g. "inOutQuad", "outBounce", "outInBack"). An unknown name gives linear.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {
namespace easing {

using Fn = double (*)(double t);

double linear(double t);

// The curve called name, or linear when there is none.
Fn byName(std::string_view name);
// The curve called name, or nothing (for callers that want to report a typo).
std::optional<Fn> find(std::string_view name);
// Every accepted name, "linear" first.
const std::vector<std::string>& names();

}  // namespace easing

// An easing as tween parameters take it: a name ("outQuad") or any callable double(double).
// Default-constructed it is linear.
class Easing {
 public:
  Easing() = default;
  Easing(const char* name) : fn_(easing::byName(name)) {}
  Easing(std::string_view name) : fn_(easing::byName(name)) {}
  Easing(const std::string& name) : fn_(easing::byName(name)) {}
  template <class F>
    requires(std::is_invocable_r_v<double, F, double> && !std::is_convertible_v<F, std::string_view>)
  Easing(F fn) : fn_(std::move(fn)) {}

  double operator()(double t) const { return fn_ ? fn_(t) : t; }

 private:
  std::function<double(double)> fn_;
};

}  // namespace engine
