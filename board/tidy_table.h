#pragma once
// Tidying the table for the player: gathering the loose pieces in rows beside the picture,
// and finding the ones out of sight. Both only move pieces through the board's own moves,
// and do nothing while a piece is held or before the board is prepared.

#include "board/puzzle_controller.h"
#include "core/math.h"

namespace game {

// How long finding lights up the loose pieces, seconds.
constexpr float kFindGlowSeconds = 1.2f;

// Lays the loose pieces (the ungrouped moved pieces; every moved piece without groups) in
// neat rows beside the picture, none over another; they glide there. Edge and corner
// pieces take the first cells, each kind in piece id order (gather_pieces.cpp).
void GatherLoosePieces(PuzzleController& board);
// Briefly lights up every loose piece, and moves the loose pieces that lie under a group
// or not wholly inside `view` (the part of the table the player sees) to free spots
// beside the picture, in view where there is room (find_pieces.cpp).
void FindLoosePieces(PuzzleController& board, const platform::Bounds& view);

}  // namespace game
