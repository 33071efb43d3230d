#pragma once
// Undo and redo of the player's steps, as whole snapshots of the board. It listens to the
// board's steps and keeps the board as it was before each; a board without one plays the
// same, only nothing can be taken back.

#include <optional>

#include "board/board_hooks.h"
#include "board/board_snapshot.h"
#include "board/move_history.h"

namespace game {

class BoardHistory : public StepListener {
  public:
    explicit BoardHistory(PuzzleController* board = nullptr) { Attach(board); }

    // Keeps the steps of `board` from now on; the steps of a board before are forgotten.
    void Attach(PuzzleController* board);

    // A step (a drop, a hint) is taken back whole: a join comes apart, a piece sent home
    // leaves again. Each is a step of its own for the board's other listeners. False when
    // there is nothing to take back (or make again), or a piece is held: a held piece is in
    // the middle of a step and is dropped first.
    bool UndoStep();
    bool RedoStep();
    // Forgets the steps: a fresh start, a reset, a load.
    void Clear();
    const MoveHistory<BoardSnapshot>& history() const { return history_; }

    void StepStarted(PuzzleController& board, StepKind kind) override;
    void StepEnded(PuzzleController& board, StepKind kind) override;

  private:
    bool Go(StepKind kind);

    // A snapshot of a 35 x 35 board is about 70 KB; a hundred steps back is plenty.
    MoveHistory<BoardSnapshot> history_{100};
    std::optional<BoardSnapshot> stepBefore_;
};

}  // namespace game
