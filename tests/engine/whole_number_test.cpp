// Whole numbers from outside: only an exact whole number inside the asked range is used.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/whole_number.h"

using engine::Record;
using engine::wholeNumber;

// Runs a table of values through wholeNumber and compares each result with the expected number or
// nullopt. Doubles such as 7.0 pass because they hold a whole value, while strings, booleans,
// null, arrays and objects are refused even when they contain a 7. Both ends of a range count as
// inside it.
TEST(WholeNumber, TakesOnlyExactWholeNumbersInRange) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
  struct Case {
    Record value;
    // The range matters for the largest uint64_t: wrapped to a signed value it would be -1, which
    // the row with -10 to -1 would then accept.
    int64_t lo, hi;
    std::optional<int64_t> want;
  } cases[] = {
      {7, 0, 10, 7},
      {7.0, 0, 10, 7},
      {0, 0, 10, 0},
      {10, 0, 10, 10},
      {11, 0, 10, std::nullopt},
      {-1, 0, 10, std::nullopt},
      {-5, -10, 10, -5},
      {7.5, 0, 10, std::nullopt},
      {1e300, kMin, kMax, std::nullopt},
      {-1e300, kMin, kMax, std::nullopt},
      {9007199254740992.0, kMin, kMax, 9007199254740992},
      {9223372036854775808.0, kMin, kMax, std::nullopt},  // 2^63: beyond int64_t
      {kMax, kMin, kMax, kMax},
      {kMin, kMin, kMax, kMin},
      {std::numeric_limits<uint64_t>::max(), kMin, kMax, std::nullopt},
      {std::numeric_limits<uint64_t>::max(), -10, -1, std::nullopt},
      {std::numeric_limits<double>::infinity(), kMin, kMax, std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), kMin, kMax, std::nullopt},
      {"7", 0, 10, std::nullopt},
      {true, 0, 10, std::nullopt},
      {Record(), 0, 10, std::nullopt},
      {Record::array({7}), 0, 10, std::nullopt},
      {Record::object({{"n", 7}}), 0, 10, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(wholeNumber(c.value, c.lo, c.hi), c.want) << c.value.dump();
}
