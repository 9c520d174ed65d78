#pragma once
// The one source of randomness for everything random in the app. Seeded per run, fixed in tests.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void seed(uint64_t s) { gen_.seed(s); }
  // A whole number in [lo, hi], both ends included.
  int range(int lo, int hi);
  // A number in [0, 1).
  double uniform();
  std::mt19937_64& generator() { return gen_; }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
