#pragma once
// What the user interface asks the renderer to draw on top of the world: screen-space quads
// in pixels from the bottom-left corner of the screen, drawn in increasing order.

#include <array>
#include <vector>

#include "core/math.h"
#include "core/texture.h"

namespace platform {

struct UiDrawItem {
    // null: the colour alone (a solid quad).
    TexturePtr texture;
    // Part of the texture, normalised, v = 0 at the bottom row.
    Rect uv{0, 0, 1, 1};
    // Bottom-left, bottom-right, top-right, top-left, in screen pixels.
    std::array<Vector2, 4> corners{};
    // Straight (not premultiplied) alpha; multiplies the texture.
    Color color = Color::White();
    // Position in the draw list; later items cover earlier ones.
    int order = 0;
};

using UiDrawList = std::vector<UiDrawItem>;

}  // namespace platform
