/*
 * Implements the list, colour and random helpers that are not templates; input of the wrong kind
 * gives an empty result, zero or no change instead of an error.
 */
#include "engine/files/data_utils.h"

#include "engine/core/runtime.h"

namespace engine {

Random& sharedRandom() {
  if (Runtime* rt = Runtime::current()) return rt->random();
  // One static source with a fixed seed, so callers without a runtime share a single repeatable
  // sequence.
  static Random fallback(1);
  return fallback;
}

void shuffleList(Record& list, Random& rng) {
  if (!list.is_array()) return;
  for (size_t i = list.size(); i > 1; --i) {
    // j may equal i - 1, which leaves the item in place; without that choice the orders would not
    // be equally likely.
    const size_t j = static_cast<size_t>(rng.range(0, static_cast<int>(i) - 1));
    std::swap(list[i - 1], list[j]);
  }
}

Record cropList(const Record& list, size_t n) {
  Record out = Record::array();
  if (!list.is_array()) return out;
  for (size_t i = 0; i < n && i < list.size(); ++i) out.push_back(list[i]);
  return out;
}

std::optional<Rgb> hexColor(std::string_view hex) {
  if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
  if (hex.size() != 6) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  double channel[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = digit(hex[2 * i]), lo = digit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // For "82", 8 * 16 + 2 = 130, and 130 / 255 is about 0.51.
    channel[i] = (hi * 16 + lo) / 255.0;
  }
  return Rgb{channel[0], channel[1], channel[2]};
}

size_t countKeys(const Record& record) { return record.is_object() ? record.size() : 0; }

int coinToss(Random& rng) { return rng.range(0, 1) == 0 ? -1 : 1; }

}  // namespace engine
