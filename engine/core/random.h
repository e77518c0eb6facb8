// The random source: one seedable generator for the whole run, so a seeded run repeats itself.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 5489u) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    float value();                         // [0, 1]
    float range(float min, float max);     // [min, max]
    int range(int min, int maxExclusive);  // [min, max), min when the range is empty

  private:
    std::mt19937_64 gen_;
};

}  // namespace engine
