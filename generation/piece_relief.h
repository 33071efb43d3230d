#pragma once
// The relief baked into a piece picture once, when it is cut: a soft bevel along its outline,
// lit from the top left, and a soft shadow picture made from its outline. Plain functions of
// the piece picture.

#include "core/math.h"
#include "core/texture.h"

namespace game {

// Lightens the colour just inside the outline where it faces the top left and darkens it where
// it faces the bottom right, over about `width` pixels. The alpha is not changed.
void BakeBevel(platform::Texture& piece, int width);

struct PieceShadow {
    // White, with the shadow in the alpha: a sprite colour tints it.
    platform::TexturePtr texture;
    // Where the piece's pivot lies in the shadow picture, normalised.
    platform::Vector2 pivot{0.0f, 0.0f};
    // Shadow pixels per piece pixel.
    float scale = 0.5f;
};

// The piece's outline blurred over about `radius` piece pixels, at half the piece picture's
// resolution (a shadow needs no more), with room around it for the blur.
PieceShadow BakeShadow(const platform::Texture& piece, platform::Vector2 piecePivot, int radius);

}  // namespace game
