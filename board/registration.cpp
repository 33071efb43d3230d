#include "board/puzzle_controller.h"
#include "board/puzzle_piece_group.h"
#include "platform/scene/registry.h"

namespace game {

void RegisterBoardComponents() {
    static const bool registered = [] {
        auto& registry = platform::ComponentRegistry::Instance();
        auto& board = registry.Register<PuzzleController>("PuzzleController");
        // The settings a scene may author; run-time state is never read from a file.
        platform::AddField(board, "enablePositionSaving", &PuzzleController::enablePositionSaving);
        platform::AddField(board, "enablePiecesGroups", &PuzzleController::enablePiecesGroups);
        platform::AddField(board, "randomizeRotation", &PuzzleController::randomizeRotation);
        platform::AddField(board, "changeOnlyRotation", &PuzzleController::changeOnlyRotation);
        platform::AddField(board, "fullyIn3D", &PuzzleController::fullyIn3D);
        platform::AddField(board, "decomposeToLeft", &PuzzleController::decomposeToLeft);
        platform::AddField(board, "decomposeToRight", &PuzzleController::decomposeToRight);
        platform::AddField(board, "decomposeToTop", &PuzzleController::decomposeToTop);
        platform::AddField(board, "decomposeToBottom", &PuzzleController::decomposeToBottom);
        platform::AddField(board, "decomposeDistance", &PuzzleController::decomposeDistance);
        platform::AddField(board, "calculateDecomposeOffset",
                           &PuzzleController::calculateDecomposeOffset);
        platform::AddField(board, "decomposeOffset", &PuzzleController::decomposeOffset);
        platform::AddField(board, "movementTime", &PuzzleController::movementTime);
        platform::AddField(board, "rotationSpeed", &PuzzleController::rotationSpeed);
        platform::AddField(board, "dragOffsetZ", &PuzzleController::dragOffsetZ);
        platform::AddField(board, "dragTiltSpeed", &PuzzleController::dragTiltSpeed);
        platform::AddField(board, "mobileDragOffsetY", &PuzzleController::mobileDragOffsetY);
        platform::AddField(board, "allowedDistance", &PuzzleController::allowedDistance);
        platform::AddField(board, "allowedRotation", &PuzzleController::allowedRotation);
        platform::AddField(board, "finalTransparency", &PuzzleController::finalTransparency);
        platform::AddField(board, "invertedRules", &PuzzleController::invertedRules);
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
