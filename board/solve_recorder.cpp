// Taking down the solve record of a board, step by step.
#include "board/solve_recorder.h"

#include "board/puzzle_controller.h"
#include "platform/scene/engine.h"

namespace game {

std::vector<platform::Vector3> PieceWorldPositions(const PuzzleController& board) {
    const std::vector<PuzzlePiece>& pieces = board.pieces;
    std::vector<unsigned char> moved(pieces.size(), 0);
    for (int id : board.movedPieces) {
        if (id >= 0 && static_cast<size_t>(id) < pieces.size())
            moved[static_cast<size_t>(id)] = 1;
    }
    std::vector<platform::Vector3> at(pieces.size(), platform::Vector3(0.0f));
    for (size_t id = 0; id < pieces.size(); ++id) {
        // Under inverted rules a piece counts once dropped, wherever it lies.
        if (!moved[id] && !board.invertedRules) {
            // A piece sent home may still be gliding; home is where it ends.
            at[id] = board.transform().TransformPoint(pieces[id].startPosition);
        } else if (const platform::Transform* t = pieces[id].transform.get()) {
            at[id] = t->position();
        }
    }
    return at;
}

void SolveRecorder::Attach(PuzzleController* board) {
    if (board == this->board())
        return;
    ListenTo(board);
    Clear();
}

void SolveRecorder::Clear() {
    record_.Clear();
    stepStartPositions_.clear();
}

void SolveRecorder::StepStarted(PuzzleController& board, StepKind) {
    stepStartPositions_ = PieceWorldPositions(board);
}

void SolveRecorder::StepEnded(PuzzleController& board, StepKind) {
    const std::vector<platform::Vector3> before = std::move(stepStartPositions_);
    stepStartPositions_.clear();
    if (before.empty() || before.size() != board.pieces.size())
        return;
    const std::vector<platform::Vector3> after = PieceWorldPositions(board);
    const float now = board.engine().time().time;
    for (size_t id = 0; id < board.pieces.size(); ++id)
        record_.Add(static_cast<int>(id), before[id], after[id], now);
}

}  // namespace game
