#include "engine/core/whole_number.h"

#include <cmath>

namespace engine {

std::optional<int64_t> wholeNumber(const Record& value, int64_t lo, int64_t hi) {
  int64_t n = 0;
  if (value.is_number_unsigned()) {
    const uint64_t u = value.get<uint64_t>();
    if (hi < 0 || u > static_cast<uint64_t>(hi)) return std::nullopt;
    n = static_cast<int64_t>(u);
  } else if (value.is_number_integer()) {
    n = value.get<int64_t>();
  } else if (value.is_number_float()) {
    // Beyond 2^53 a double no longer holds every whole number; the bound also keeps the cast below
    // inside the range of int64_t.
    constexpr double kExact = 9007199254740992.0;
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > kExact) return std::nullopt;
    n = static_cast<int64_t>(d);
  } else {
    return std::nullopt;
  }
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

}  // namespace engine
