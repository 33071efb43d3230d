#include "platform/random.h"

#include <cmath>
#include <cstdint>

namespace platform {

namespace {

constexpr uint32_t kUnitSteps = 0x7FFFFF;  // 2^23 - 1 steps between 0 and 1

RandomSequence& Generator() {
    static RandomSequence sequence(0);
    return sequence;
}

}  // namespace

// xorshift128: small, fast and good enough for game play; the state is the generator.
RandomSequence::RandomSequence(int seed) {
    // An LCG spreads the seed over the four words so nearby seeds give unrelated sequences
    // and no word is zero.
    x_ = static_cast<uint32_t>(seed);
    y_ = x_ * 1812433253u + 1u;
    z_ = y_ * 1812433253u + 1u;
    w_ = z_ * 1812433253u + 1u;
}

uint32_t RandomSequence::Next() {
    uint32_t t = x_ ^ (x_ << 11);
    x_ = y_;
    y_ = z_;
    z_ = w_;
    w_ = w_ ^ (w_ >> 19) ^ t ^ (t >> 8);
    return w_;
}

int RandomSequence::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    uint64_t offset = (static_cast<uint64_t>(Next()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(offset));
}

float RandomSequence::value() {
    return static_cast<float>(Next() & kUnitSteps) / static_cast<float>(kUnitSteps);
}

namespace Random {

void InitState(int seed) {
    Generator() = RandomSequence(seed);
}

int Range(int minInclusive, int maxExclusive) {
    return Generator().Range(minInclusive, maxExclusive);
}

float value() {
    return Generator().value();
}

float Range(float a, float b) {
    float t = value();
    // Weighted sum rather than a + (b - a) * t: exact at both ends and no overflow of b - a.
    float r = (1.0f - t) * a + t * b;
    float lo = a < b ? a : b, hi = a < b ? b : a;
    return r < lo ? lo : (r > hi ? hi : r);
}

Quaternion rotationUniform() {
    // Shoemake's method: uniform over the unit 3-sphere, hence over rotations.
    float u1 = value(), u2 = value(), u3 = value();
    constexpr float kTwoPi = 6.28318530717958647692f;
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    Quaternion q = Quat(a * std::sin(kTwoPi * u2), a * std::cos(kTwoPi * u2),
                        b * std::sin(kTwoPi * u3), b * std::cos(kTwoPi * u3));
    return NormalizedOrIdentity(q);
}

}  // namespace Random

}  // namespace platform
