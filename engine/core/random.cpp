/*
 * Draws floats and integers from one generator; float ranges scale a unit draw, integer ranges
 * exclude their upper bound.
 */
#include "engine/core/random.h"

namespace engine {

float Random::value() {
    return std::uniform_real_distribution<float>(0.f, 1.f)(gen_);
}

float Random::range(float min, float max) {
    if (max < min) std::swap(min, max);
    return min + (max - min) * value();
}

int Random::range(int min, int maxExclusive) {
    // Returns without drawing, so the sequence stays put: range(3, 4) gives 3.
    if (maxExclusive <= min + 1) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(gen_);
}

}  // namespace engine
