// The names by which scene files, UI bindings and delayed calls reach the board components.

#include "board/puzzle_controller.h"
#include "board/puzzle_piece_group.h"
#include "platform/scene/registry.h"

namespace game {

// Each string is the name a scene file uses and is independent of the C++ identifier beside it:
// the member can be renamed freely, but changing the string breaks scenes that use the old one.
void PuzzleController::Bind(platform::ComponentType& t) {
    // The settings a scene may author; run-time state is never read from a file.
    platform::AddField(t, "enablePositionSaving", &PuzzleController::enablePositionSaving);
    platform::AddField(t, "enablePiecesGroups", &PuzzleController::enablePiecesGroups);
    platform::AddField(t, "randomizeRotation", &PuzzleController::randomizeRotation);
    // Wins over the placement settings: when it is on, DecomposePuzzle leaves the pieces where
    // they lie and ignores spreadScattered and the four sides.
    platform::AddField(t, "changeOnlyRotation", &PuzzleController::changeOnlyRotation);
    platform::AddField(t, "fullyIn3D", &PuzzleController::fullyIn3D);
    // The four side flags form a set from which each scattered piece draws one side at random.
    // With none set and spreadScattered off, scattering places nothing.
    platform::AddField(t, "decomposeToLeft", &PuzzleController::decomposeToLeft);
    platform::AddField(t, "decomposeToRight", &PuzzleController::decomposeToRight);
    platform::AddField(t, "decomposeToTop", &PuzzleController::decomposeToTop);
    platform::AddField(t, "decomposeToBottom", &PuzzleController::decomposeToBottom);
    platform::AddField(t, "decomposeDistance", &PuzzleController::decomposeDistance);
    platform::AddField(t, "calculateDecomposeOffset", &PuzzleController::calculateDecomposeOffset);
    platform::AddField(t, "decomposeOffset", &PuzzleController::decomposeOffset);
    platform::AddField(t, "spreadScattered", &PuzzleController::spreadScattered);
    // Scattering passes half of this value as its movement time.
    platform::AddField(t, "movementTime", &PuzzleController::movementTime);
    platform::AddField(t, "rotationSpeed", &PuzzleController::rotationSpeed);
    platform::AddField(t, "dragOffsetZ", &PuzzleController::dragOffsetZ);
    platform::AddField(t, "dragTiltSpeed", &PuzzleController::dragTiltSpeed);
    platform::AddField(t, "mobileDragOffsetY", &PuzzleController::mobileDragOffsetY);
    platform::AddField(t, "allowedDistance", &PuzzleController::allowedDistance);
    platform::AddField(t, "allowedRotation", &PuzzleController::allowedRotation);
    platform::AddField(t, "finalTransparency", &PuzzleController::finalTransparency);
    // Also switched on at run time by NonrandomPuzzle, whatever the scene says.
    platform::AddField(t, "invertedRules", &PuzzleController::invertedRules);
    // Operations are reached by name from UI bindings and delayed calls, so a renamed string fails
    // without any compile error.
    platform::AddOperation(t, "TryToClampAllGroups", &PuzzleController::TryToClampAllGroups);
    platform::AddOperation(t, "ShufflePuzzle", &PuzzleController::ShufflePuzzle);
    platform::AddOperation(t, "ReturnAll", &PuzzleController::ReturnAll);
    platform::AddOperation(t, "ReturnCurrentPiece", &PuzzleController::ReturnCurrentPiece);
    platform::AddOperation(t, "SetPiecesActive", &PuzzleController::SetPiecesActive);
}

// Also runs during static initialisation, through the constant below, so it must not depend on
// anything that main sets up.
void RegisterBoardComponents() {
    platform::RegisterComponent<PuzzleController>();
    platform::RegisterComponent<PuzzlePieceGroup>();
}

namespace {
// Scene files may name the types before any board code runs.
const bool kRegisteredAtStart = (RegisterBoardComponents(), true);
}  // namespace

}  // namespace game
