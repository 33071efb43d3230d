#pragma once
// How far from its picture a piece may lie: the part of the table that scattering, gathering
// and finding use, with room to spare. A drag keeps the held piece inside it, a saved place
// beyond it is no place to load a piece to, and Find brings a piece beyond it back. Plain
// functions of boxes, free of the scene.

#include <cstddef>

#include "core/math.h"

namespace game {

// The picture grown by the same margin on every side: kReachFactor times the farthest play
// itself lays pieces beside the picture (the widest scatter area with its gap, the columns
// that laying twice the pieces beside it takes, or the picture's larger side), and two pieces
// more. A player who spreads the pieces out keeps plenty of room; only a pointer far outside
// any view gets beyond. Depth is not bounded.
constexpr float kReachFactor = 5.0f;
platform::Bounds TableReach(const platform::Bounds& picture, platform::Vector2 maxPieceSize,
                            platform::Vector3 decomposeOffset, platform::Vector3 decomposeDistance,
                            size_t pieceCount);

// The least move (x, y; z is 0) that puts `box` inside `reach`; zero when it is inside. A box
// wider or taller than the reach is centred on it in that direction.
platform::Vector3 ShiftIntoReach(const platform::Bounds& box, const platform::Bounds& reach);

// Whether the point lies inside the reach in x and y.
bool WithinReach(const platform::Vector3& point, const platform::Bounds& reach);

}  // namespace game
