/*
 * Checks the random numbers for repeatability, range and spread. The tests seed the one global
 * generator first, so the statistical checks see the same draws on each run and do not fail by
 * chance. RandomSequence is compared with the global generator to show that it gives the same
 * numbers from its own state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/random.h"

using namespace platform;

namespace {

TEST(Random, SameSeedSameSequence) {
    // Reseeds the global generator and mixes all three kinds of draw, 150 values in total, so a
    // difference in any kind breaks the comparison.
    auto draw = [](int seed) {
        Random::InitState(seed);
        std::vector<float> v;
        for (int i = 0; i < 50; ++i) {
            v.push_back(static_cast<float>(Random::Range(0, 1000)));
            v.push_back(Random::Range(-5.0f, 5.0f));
            v.push_back(Random::value());
        }
        return v;
    };
    EXPECT_EQ(draw(123), draw(123));
    EXPECT_NE(draw(123), draw(124));
    EXPECT_EQ(draw(0), draw(0));
}

TEST(Random, OwnSequenceDrawsWhatTheGlobalOneDrawsAndLeavesItAlone) {
    RandomSequence own(321);
    Random::InitState(321);
    for (int i = 0; i < 100; ++i) {
        // Both sides must use up their generators at the same rate in both kinds of call, or they
        // would drift apart within the 100 rounds.
        ASSERT_EQ(own.Range(-1, 1), Random::Range(-1, 1));
        ASSERT_EQ(own.value(), Random::value());
    }
    // Drawing from a sequence of one's own moves the global one on by nothing.
    Random::InitState(9);
    // The reference value: the first draw after seed 9 with nothing in between.
    const int expected = Random::Range(0, 1 << 30);
    Random::InitState(9);
    RandomSequence other(9);
    for (int i = 0; i < 10; ++i)
        other.Range(0, 10);
    EXPECT_EQ(Random::Range(0, 1 << 30), expected);
}

TEST(Random, IntRangeIsHalfOpen) {
    Random::InitState(7);
    bool seen[5] = {};
    for (int i = 0; i < 2000; ++i) {
        int r = Random::Range(-2, 3);
        ASSERT_GE(r, -2);
        ASSERT_LT(r, 3);
        // Shifts -2..2 to the indexes 0..4.
        seen[r + 2] = true;
    }
    for (bool s : seen)
        EXPECT_TRUE(s);
    // An empty or reversed range returns its first argument.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(9, 2), 9);
    for (int i = 0; i < 100; ++i) {
        // The width is 2^32 - 1, which does not fit in an int, so computing it in int would
        // overflow.
        int r = Random::Range(INT32_MIN, INT32_MAX);
        EXPECT_LT(r, INT32_MAX);
    }
}

TEST(Random, FloatRangeInclusiveEitherOrder) {
    Random::InitState(11);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 5000; ++i) {
        float a = Random::Range(2.0f, -3.0f);
        ASSERT_GE(a, -3.0f);
        ASSERT_LE(a, 2.0f);
        lo = std::min(lo, a);
        hi = std::max(hi, a);
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    // The lowest 0.1 of a range 5 wide should receive about 100 of the 5000 draws.
    EXPECT_LT(lo, -2.9f);
    EXPECT_GT(hi, 1.9f);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
    // The span is 6e38, beyond the largest float, so a plain max - min would be infinite.
    float big = Random::Range(-3e38f, 3e38f);
    EXPECT_TRUE(std::isfinite(big));
}

TEST(Random, UniformRotationsAreUnitAndSpread) {
    Random::InitState(3);
    Vector3 meanAxis(0.0f);
    // The mean of 4000 random unit vectors typically has a length near 1 / sqrt(4000), about
    // 0.016, which leaves room below the limit of 0.05.
    const int n = 4000;
    for (int i = 0; i < n; ++i) {
        Quaternion q = Random::rotationUniform();
        float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        ASSERT_NEAR(len, 1.0f, 1e-5f);
        meanAxis += q * Vector3(0, 0, 1);
    }
    // Uniform rotations send a fixed axis anywhere on the sphere: the mean is near zero.
    EXPECT_LT(glm::length(meanAxis / static_cast<float>(n)), 0.05f);
}

}  // namespace
