#include "platform/core/random.h"

#include <algorithm>

namespace sb {

namespace {

/// Fraction draws pick one of 2^24 + 1 evenly spaced steps, so both ends are reachable and
/// every step is exact in a float.
constexpr uint64_t kFractionSteps = uint64_t{1} << 24;

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t RotateLeft(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

Random::Random(uint64_t seed) {
    Seed(seed);
}

void Random::Seed(uint64_t seed) {
    for (uint64_t& word : state_) word = SplitMix64(seed);
}

uint64_t Random::Next() {
    const uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = RotateLeft(state_[3], 45);
    return result;
}

namespace {

/// A whole number in [0, span). Unbiased: draws below the threshold would favour the low
/// residues and are drawn again.
uint64_t Below(Random& random, uint64_t span) {
    const uint64_t threshold = (0 - span) % span;
    for (;;) {
        const uint64_t draw = random.Next();
        if (draw >= threshold) return draw % span;
    }
}

}  // namespace

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(Below(*this, span)));
}

float Random::Range(float a, float b) {
    const uint64_t step = Below(*this, kFractionSteps + 1);
    if (step == kFractionSteps) return b;
    const float t = static_cast<float>(step) / static_cast<float>(kFractionSteps);
    const float value = a + (b - a) * t;
    // Rounding must not carry a draw past either end.
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

float Random::Value() {
    return Range(0.0f, 1.0f);
}

}  // namespace sb
