#pragma once
// What one frame of a board's drag-and-drop step did; the play loop picks its sound from it.

namespace game {

enum class PuzzleState {
    None = 0,
    DragPiece = 1,
    ReturnPiece = 2,
    DropPiece = 3,
    RotatePiece = 4,
    PuzzleAssembled = 5,
};

}  // namespace game
