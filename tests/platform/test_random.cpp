#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/random.h"

namespace sb {
namespace {

TEST(RandomTest, SequencesAreFixedBySeed) {
    // The published xoshiro256** outputs for a splitmix64 seed of 0.
    Random zero(0);
    EXPECT_EQ(zero.Next(), 0x99ec5f36cb75f2b4ull);
    EXPECT_EQ(zero.Next(), 0xbf6e1f784956452aull);

    Random integers(42);
    const std::vector<int> expected = {-8, -48, -41, 43, 26, 34};
    for (int value : expected) EXPECT_EQ(integers.Range(-50, 50), value);

    // Fraction draws are whole steps of 2^-24.
    Random fractions(7);
    for (int step : {16724581, 712159, 5900019, 4782667}) {
        EXPECT_EQ(fractions.Value(), static_cast<float>(step) / 16777216.0f);
    }

    Random reseeded(1);
    reseeded.Range(0, 5);
    reseeded.Seed(42);
    EXPECT_EQ(reseeded.Range(-50, 50), -8);
}

TEST(RandomTest, WholeNumbersExcludeTheUpperBound) {
    Random random(3);
    std::array<int, 7> counts{};
    for (int i = 0; i < 70000; ++i) {
        const int value = random.Range(-3, 4);
        ASSERT_GE(value, -3);
        ASSERT_LT(value, 4);
        ++counts[value + 3];
    }
    for (int count : counts) EXPECT_NEAR(count, 10000, 500);

    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 2), 5);
    for (int i = 0; i < 1000; ++i) {
        const int wide = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
        EXPECT_EQ(random.Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
    }
}

TEST(RandomTest, FractionsReachBothEndsAndNeverLeave) {
    // 0.1 and 0.3 are not whole steps apart, so reaching 0.3 exactly needs care; in [-1, 1]
    // the step below the top is a float of its own, so the top must be a draw of its own.
    const std::pair<float, float> ranges[] = {{0.1f, 0.3f}, {-1.0f, 1.0f}};
    Random random(11);
    for (const auto& [a, b] : ranges) {
        bool sawLow = false;
        bool sawHigh = false;
        for (int64_t i = 0; i < (int64_t{1} << 28) && !(sawLow && sawHigh); ++i) {
            const float value = random.Range(a, b);
            ASSERT_GE(value, a);
            ASSERT_LE(value, b);
            sawLow |= value == a;
            sawHigh |= value == b;
        }
        EXPECT_TRUE(sawLow) << a;
        EXPECT_TRUE(sawHigh) << b;
    }

    for (int i = 0; i < 1000; ++i) {
        const float reversed = random.Range(1.0f, -1.0f);
        ASSERT_GE(reversed, -1.0f);
        ASSERT_LE(reversed, 1.0f);
    }
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
}

}  // namespace
}  // namespace sb
