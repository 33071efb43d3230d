// Undo and redo of the player's steps, as whole snapshots of the board.
#include "board/board_history.h"

#include "board/puzzle_controller.h"

namespace game {

namespace {
// Steps the history makes itself are not steps to take back.
bool Replayed(StepKind kind) {
    return kind == StepKind::Undo || kind == StepKind::Redo;
}
}  // namespace

// Attaching the board already heard returns early, so its recorded steps survive; only a real
// change clears them.
void BoardHistory::Attach(PuzzleController* board) {
    if (board == this->board())
        return;
    ListenTo(board);
    Clear();
}

void BoardHistory::StepStarted(PuzzleController& board, StepKind kind) {
    if (!Replayed(kind))
        stepBefore_ = CaptureBoard(board);
}

void BoardHistory::StepEnded(PuzzleController&, StepKind kind) {
    // The optional is empty when Clear or Attach ran after the step began, and such a step leaves
    // no record.
    if (Replayed(kind) || !stepBefore_)
        return;
    history_.Record(std::move(*stepBefore_));
    stepBefore_.reset();
}

bool BoardHistory::UndoStep() {
    return Go(StepKind::Undo);
}

bool BoardHistory::RedoStep() {
    return Go(StepKind::Redo);
}

bool BoardHistory::Go(StepKind kind) {
    PuzzleController* board = this->board();
    const bool back = kind == StepKind::Undo;
    // Every refusal comes before BeginStep, so listeners never hear a step that changes nothing.
    if (!board || board->currentPieceId() >= 0 || !(back ? history_.CanUndo() : history_.CanRedo()))
        return false;
    board->BeginStep(kind);
    // The present board is captured before RestoreBoard overwrites it. StepStarted has skipped
    // this kind, so the history does not record its own replay as a new step.
    std::optional<BoardSnapshot> target =
        back ? history_.Undo(CaptureBoard(*board)) : history_.Redo(CaptureBoard(*board));
    RestoreBoard(*board, *target);
    board->EndStep(kind);
    return true;
}

void BoardHistory::Clear() {
    history_.Clear();
    stepBefore_.reset();
}

}  // namespace game
