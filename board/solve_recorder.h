#pragma once
// Takes down the solve record of a board: it listens to the board's steps and adds every
// piece each step moved, steps taken back and made again included, for the time-lapse.

#include <vector>

#include "board/board_hooks.h"
#include "board/solve_record.h"
#include "core/math.h"

namespace game {

// Where every piece of the board lies, home pieces at home even while they still glide there.
std::vector<platform::Vector3> PieceWorldPositions(const PuzzleController& board);

class SolveRecorder : public StepListener {
  public:
    explicit SolveRecorder(PuzzleController* board = nullptr) { Attach(board); }

    // Records the steps of `board` from now on; the record of a board before is forgotten.
    void Attach(PuzzleController* board);
    // Every piece a step moved; undone steps stay in it as steps back.
    const SolveRecord& record() const { return record_; }
    // Forgets the record: a fresh start, a reset, a load.
    void Clear();

    void StepStarted(PuzzleController& board, StepKind kind) override;
    void StepEnded(PuzzleController& board, StepKind kind) override;

  private:
    SolveRecord record_;
    // Where the pieces lay when the step began; empty outside a step.
    std::vector<platform::Vector3> stepStartPositions_;
};

}  // namespace game
