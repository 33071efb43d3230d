#pragma once
// A relief drawn from a sprite's own outline (the alpha of its picture) while it is drawn, so
// a board's pieces need no second picture for it: a bevel lit from the top left, or the soft
// shadow the outline casts. Sizes are in pixels of the sprite's texture.

#include <cstdint>

namespace platform {

// 32 bits wide, so a relief has no padding bytes and its bytes are its value.
enum class ReliefKind : uint32_t { None, Bevel, Shadow };

struct SpriteRelief {
    ReliefKind kind = ReliefKind::None;
    // Bevel: how far the ramp reaches on each side of the outline. Shadow: the spread of the
    // blur (its standard deviation). Pixels of the texture.
    float radius = 0.0f;

    bool operator==(const SpriteRelief&) const = default;
};

}  // namespace platform
