#pragma once
// The process-wide random generator. There is one on purpose: scattering and generation
// reseed it (with the clock's milliseconds) and hints and the loading screen draw from the
// same sequence. A given seed always gives the same sequence, on every machine.

#include "platform/math.h"

namespace platform {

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
