#pragma once
// Where loose pieces go when the player tidies the table, and the part of the table that a
// view must show: plain functions of boxes, free of the scene.

#include <vector>

#include "core/math.h"

namespace game {

// Box centres for pieces of the given sizes, laid in neat rows beside the picture: cells as
// large as the largest piece plus `gap`, in columns of as many cells as fit beside the picture
// with one more row above and below it, the first column on the right of the picture, the
// next on its left, and so on outwards. No two cells overlap and none overlaps the picture.
std::vector<platform::Vector2> LayOutBesidePicture(const platform::Bounds& picture,
                                                   const std::vector<platform::Vector2>& sizes,
                                                   float gap);

// Centres for `count` boxes of `cell` size in free cells of the layout above: cells that
// overlap none of the `taken` boxes (pieces and groups that stay where they are), those
// inside `view` first, the rest in layout order. Used to bring hidden pieces into view
// without covering anything.
std::vector<platform::Vector2> FreeSpotsBesidePicture(const platform::Bounds& picture,
                                                      platform::Vector2 cell, float gap,
                                                      const std::vector<platform::Bounds>& taken,
                                                      const platform::Bounds& view, size_t count);

// An orthographic view that shows `table` whole, with `margin` pixels to spare on every side,
// in a screen of width x height pixels whose top `topBar` pixels are covered by the top bar
// and bottom `bottomBar` pixels by widgets along the bottom, and its right `rightBar` pixels
// by a column beside the table:
// the camera's position (x, y) and its orthographic size (half the view's height in world
// units).
struct ViewFit {
    platform::Vector2 position{0.0f, 0.0f};
    float orthographicSize = 1.0f;
};
ViewFit FitView(const platform::Bounds& table, int width, int height, float topBar, float margin,
                float bottomBar = 0.0f, float rightBar = 0.0f);

}  // namespace game
