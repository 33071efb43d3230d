#include "board/puzzle_controller.h"
#include "board/puzzle_piece_group.h"
#include "platform/scene/registry.h"

namespace game {

void RegisterBoardComponents() {
    static const bool registered = [] {
        auto& registry = platform::ComponentRegistry::Instance();
        auto& board = registry.Register<PuzzleController>("PuzzleController");
        platform::AddOperation(board, "TryToClampAllGroups",
                               &PuzzleController::TryToClampAllGroups);
        platform::AddOperation(board, "ShufflePuzzle", &PuzzleController::ShufflePuzzle);
        platform::AddOperation(board, "ReturnAll", &PuzzleController::ReturnAll);
        platform::AddOperation(board, "ReturnCurrentPiece", &PuzzleController::ReturnCurrentPiece);
        platform::AddOperation(board, "SetPiecesActive", &PuzzleController::SetPiecesActive);
        registry.Register<PuzzlePieceGroup>("PuzzlePieceGroup");
        return true;
    }();
    (void)registered;
}

namespace {
// Scene files may name the types before any board code runs.
const bool kRegisteredAtStart = (RegisterBoardComponents(), true);
}  // namespace

}  // namespace game
