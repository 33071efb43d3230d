#pragma once
// Which pieces of a grid board are edge or corner pieces: those whose home lies in the first
// or last column or row. A plain function of the pieces' home positions, so a board cut from
// any picture and a board authored by hand are sorted the same way.

#include <vector>

#include "core/math.h"

namespace game {

// One flag per home position. Homes closer than `tolerance` along an axis count as one
// column (or row): tabs and rounding shift the pieces' origins a little.
std::vector<bool> FindEdgePieces(const std::vector<platform::Vector2>& homes, float tolerance);

}  // namespace game
