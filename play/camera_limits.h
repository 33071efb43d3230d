#pragma once
// How far the view of a board may zoom and pan, from the board's size: a plain function of
// boxes, free of the scene.

#include "core/math.h"

namespace game {

// The camera's limits as its settings hold them: offsets to the orthographic size the view
// starts at (x the most zoomed out, y the most zoomed in), and the half-size of the rectangle
// around its start position that panning keeps it in.
struct CameraLimits {
    platform::Vector2 zoomLimits{3.0f, -3.0f};
    platform::Vector2 panLimits{10.0f, 8.0f};
};

// The limits for a board, widened from `authored` only where they fall short: zooming in goes
// at least until one piece of `pieceHeight` is a quarter of the view's height, zooming out at
// least until the whole `table` shows in a view of `aspect` (width over height), and panning
// reaches every part of the table. The view starts at `startSize` and `startPosition`.
CameraLimits LimitsForBoard(const CameraLimits& authored, float startSize,
                            platform::Vector3 startPosition, const platform::Bounds& table,
                            float pieceHeight, float aspect);

}  // namespace game
