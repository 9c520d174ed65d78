/*
 * Draws from one generator, so results depend on the seed and the order of calls.
 */
#include "engine/core/random.h"

namespace engine {

int Random::range(int lo, int hi) {
  // A reversed range gives lo without advancing the generator.
  if (hi < lo) return lo;
  return std::uniform_int_distribution<int>(lo, hi)(gen_);
}

double Random::uniform() { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }

}  // namespace engine
