// Undo and redo of the player's steps, as whole snapshots of the board, and the record of
// every step for the time-lapse.
#include "board/puzzle_controller.h"
#include "platform/scene/engine.h"

namespace game {

std::vector<platform::Vector3> PuzzleController::PieceWorldPositions() const {
    std::vector<unsigned char> moved(pieces.size(), 0);
    for (int id : movedPieces) {
        if (ValidId(id))
            moved[static_cast<size_t>(id)] = 1;
    }
    std::vector<platform::Vector3> at(pieces.size(), platform::Vector3(0.0f));
    for (size_t id = 0; id < pieces.size(); ++id) {
        // Under inverted rules a piece counts once dropped, wherever it lies.
        if (!moved[id] && !invertedRules) {
            // A piece sent home may still be gliding; home is where it ends.
            at[id] = BoardTransform().TransformPoint(pieces[id].startPosition);
        } else if (const platform::Transform* t = pieces[id].transform.get()) {
            at[id] = t->position();
        }
    }
    return at;
}

void PuzzleController::RecordMovesSince(const std::vector<platform::Vector3>& before) {
    if (before.size() != pieces.size())
        return;
    const std::vector<platform::Vector3> after = PieceWorldPositions();
    const float now = engine().time().time;
    for (size_t id = 0; id < pieces.size(); ++id)
        solveRecord_.Add(static_cast<int>(id), before[id], after[id], now);
}

void PuzzleController::BeginStep() {
    if (!prepared_)
        return;
    stepBefore_ = CaptureBoard(*this);
    stepStartPositions_ = PieceWorldPositions();
}

void PuzzleController::EndStep() {
    if (!stepBefore_)
        return;
    history_.Record(std::move(*stepBefore_));
    stepBefore_.reset();
    RecordMovesSince(stepStartPositions_);
    if (edgePiecesOnly_)
        RefreshEdgeFade();
}

bool PuzzleController::UndoStep() {
    // A held piece is in the middle of a step; it is dropped first.
    if (currentPiece >= 0 || !history_.CanUndo())
        return false;
    const std::vector<platform::Vector3> before = PieceWorldPositions();
    std::optional<BoardSnapshot> target = history_.Undo(CaptureBoard(*this));
    RestoreBoard(*this, *target);
    RecordMovesSince(before);
    RefreshEdgeFade();
    return true;
}

bool PuzzleController::RedoStep() {
    if (currentPiece >= 0 || !history_.CanRedo())
        return false;
    const std::vector<platform::Vector3> before = PieceWorldPositions();
    std::optional<BoardSnapshot> target = history_.Redo(CaptureBoard(*this));
    RestoreBoard(*this, *target);
    RecordMovesSince(before);
    RefreshEdgeFade();
    return true;
}

void PuzzleController::ClearHistory() {
    history_.Clear();
    stepBefore_.reset();
    solveRecord_.Clear();
}

}  // namespace game
