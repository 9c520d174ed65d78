#pragma once
// Small list, map and colour helpers. Everything random draws from the one injectable random
// source (Runtime::random()), so a seeded run or test always gives the same order and tosses.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/record.h"

namespace engine {

// The runtime's random source (a fixed fallback when no runtime exists).
Random& sharedRandom();

// Fisher-Yates in place: each order equally likely, reproducible for a seed.
template <class T>
void shuffleList(std::vector<T>& list, Random& rng = sharedRandom()) {
  for (size_t i = list.size(); i > 1; --i) {
    const size_t j = static_cast<size_t>(rng.range(0, static_cast<int>(i) - 1));
    using std::swap;
    swap(list[i - 1], list[j]);
  }
}
// A Record list shuffled in place; other kinds are left alone.
void shuffleList(Record& list, Random& rng = sharedRandom());

template <class T>
std::vector<T> copyList(const std::vector<T>& list) {
  return list;
}

// The first n items (all of them when the list is shorter).
template <class T>
std::vector<T> cropList(const std::vector<T>& list, size_t n) {
  return std::vector<T>(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(std::min(n, list.size())));
}
Record cropList(const Record& list, size_t n);

struct Rgb {
  double r = 0, g = 0, b = 0;  // 0..1
  bool operator==(const Rgb&) const = default;
};
// "8229b0" or "#8229b0" → channels in 0..1; anything else → nullopt.
std::optional<Rgb> hexColor(std::string_view hex);

// Number of keys of an object Record (0 for anything else), or of any map.
size_t countKeys(const Record& record);
template <class Map>
size_t countKeys(const Map& map) {
  return map.size();
}

// 1 or -1, evenly.
int coinToss(Random& rng = sharedRandom());

}  // namespace engine
