#pragma once
// Whole numbers from outside (stored preferences, data modules, scene parameters): a value is used
// only when it is a whole number inside the range its use allows, so that no later arithmetic
// overflows and no cast to a whole-number type goes out of range. Anything else (not a number, not
// finite, a fraction, out of range) gives nothing, and the caller takes its default as for a
// missing value.
#include <cstdint>
#include <optional>

#include "engine/core/record.h"

namespace engine {

// value as a whole number in [lo, hi]. A number stored as a fraction type counts only while it is
// exact (below 2^53 in size) and has no fractional part.
std::optional<int64_t> wholeNumber(const Record& value, int64_t lo, int64_t hi);

}  // namespace engine
