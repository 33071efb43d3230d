#pragma once
// Pictures larger than their use needs are made smaller once, as early as possible, so the
// memory of what follows them depends on the use and not on the camera that took them.

#include <cstdint>

#include "core/texture.h"

namespace platform {

// The size a width x height picture gets when its longer side is held to fitSide: the same
// proportions, each side rounded to the nearest pixel and at least 1. fitSide <= 0, or a
// picture already within it, keeps its size.
struct FittedSize {
    int width = 0;
    int height = 0;
};
FittedSize FitWithin(int64_t width, int64_t height, int64_t fitSide);

// Scaled down to width x height by averaging the area each new pixel covers (every source
// pixel counts by the part of it the new pixel covers), which keeps fine detail from turning
// into moire the way point or bilinear sampling does. Sides larger than the picture's keep
// the picture's. The result keeps the picture's name, wrap and filter modes.
TexturePtr DownscaleByArea(const Texture& picture, int width, int height);

}  // namespace platform
