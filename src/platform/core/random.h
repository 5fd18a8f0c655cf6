#pragma once

#include <array>
#include <cstdint>

namespace sb {

/// The one seedable random source: xoshiro256** seeded through splitmix64, so a seed gives the
/// same draws with every compiler and standard library.
class Random {
  public:
    explicit Random(uint64_t seed);
    void Seed(uint64_t seed);

    /// A whole number in [a, b); a when b <= a.
    int Range(int a, int b);
    /// A fraction in [a, b], both ends included.
    float Range(float a, float b);
    /// A fraction in [0, 1], both ends included.
    float Value();
    /// The next raw 64-bit draw.
    uint64_t Next();

  private:
    std::array<uint64_t, 4> state_{};
};

}  // namespace sb
