#pragma once
// Which pieces of a grid board are edge or corner pieces: those whose home lies in the first
// or last column or row. A plain function of the pieces' home positions, so a board cut from
// any picture and a board authored by hand are sorted the same way.

#include <vector>

#include "board/puzzle_piece.h"
#include "core/math.h"

namespace game {

// One flag per home position. Homes closer than `tolerance` along an axis count as one
// column (or row): tabs and rounding shift the pieces' origins a little.
std::vector<bool> FindEdgePieces(const std::vector<platform::Vector2>& homes, float tolerance);
// The same for a board's pieces, by piece id, with a quarter of the smallest piece side as
// the tolerance.
std::vector<bool> FindEdgePieces(const std::vector<PuzzlePiece>& pieces);

}  // namespace game
