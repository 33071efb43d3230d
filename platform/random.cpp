#include "platform/random.h"

#include <cmath>
#include <cstdint>

namespace platform {

namespace {

// xorshift128: small, fast and good enough for game play; the state is the generator.
struct State {
    uint32_t x, y, z, w;
};

State Seeded(int seed) {
    // An LCG spreads the seed over the four words so nearby seeds give unrelated sequences
    // and no word is zero.
    State s;
    s.x = static_cast<uint32_t>(seed);
    s.y = s.x * 1812433253u + 1u;
    s.z = s.y * 1812433253u + 1u;
    s.w = s.z * 1812433253u + 1u;
    return s;
}

State& Generator() {
    static State state = Seeded(0);
    return state;
}

uint32_t Next() {
    State& s = Generator();
    uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
    return s.w;
}

constexpr uint32_t kUnitSteps = 0x7FFFFF;  // 2^23 - 1 steps between 0 and 1

}  // namespace

namespace Random {

void InitState(int seed) {
    Generator() = Seeded(seed);
}

int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    uint64_t offset = (static_cast<uint64_t>(Next()) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(offset));
}

float value() {
    return static_cast<float>(Next() & kUnitSteps) / static_cast<float>(kUnitSteps);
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
