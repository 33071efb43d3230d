#pragma once
// A group of pieces that fit together: a scene object under the board, named "_PieceGroup",
// whose children are its pieces. The group object carries the rotation; dragging any member
// drags the group.

#include <vector>

#include "board/puzzle_piece.h"
#include "platform/scene/component.h"

namespace platform {
struct ComponentType;
}

namespace game {

class PuzzleController;

class PuzzlePieceGroup : public platform::ComponentBase<PuzzlePieceGroup> {
  public:
    static constexpr const char* kTypeName = "PuzzlePieceGroup";
    // Nothing of a group is set from a scene file: the board builds groups at run time.
    static void Bind(platform::ComponentType&) {}
    // Members in the order they joined; records of the board, not copies.
    std::vector<PuzzlePiece*> puzzlePieces;
    platform::Transform* thisTransform = nullptr;

    PuzzlePieceGroup() = default;
    // A copy has no members: the records it would point at belong to the original board.
    PuzzlePieceGroup(const PuzzlePieceGroup& other);

    void AddNewPiece(PuzzlePiece* puzzlePiece);
    void RecalculateCenterAndTransformGroup();

    // The object that moves when this one is dragged: its group, or itself.
    static platform::GameObject* GetGroupObjectIfPossible(
        platform::GameObject* _pieceOrGroupObject);
    // The fit test; on success the first piece's side is snapped against the second.
    static bool TryClampPieces(PuzzlePiece& _puzzlePiece1, PuzzlePiece& _puzzlePiece2,
                               PuzzleController& _puzzleController);
    // Joins two pieces, a piece and a group, or two groups when a fit test succeeds.
    static bool MergeGroupsOrPieces(PuzzlePiece& _puzzlePiece1, PuzzlePiece& _puzzlePiece2,
                                    PuzzleController& _puzzleController);

  protected:
    void OnCreate() override;
};

}  // namespace game
