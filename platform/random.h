#pragma once
// The process-wide random generator. There is one on purpose: scattering and generation
// reseed it (with the clock's milliseconds) and hints and the loading screen draw from the
// same sequence. A given seed always gives the same sequence, on every machine.

#include <cstdint>

#include "core/math.h"

namespace platform {

// One seeded sequence of the same draws as the global generator, owned by whoever needs
// draws of its own (a cut seeded by its caller): the same seed gives the same numbers here
// and in the global generator.
class RandomSequence {
  public:
    explicit RandomSequence(int seed = 0);
    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // A float in [0, 1], both included.
    float value();
    uint32_t Next();

  private:
    uint32_t x_, y_, z_, w_;
};

namespace Random {
void InitState(int seed);
// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// A float between a and b, both included, in either order.
float Range(float a, float b);
// A float in [0, 1], both included.
float value();
// A rotation drawn uniformly from all rotations.
Quaternion rotationUniform();
}  // namespace Random

}  // namespace platform
