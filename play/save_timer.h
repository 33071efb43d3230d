#pragma once
// When the play loop saves a board: a short moment after the player's last step (a drop, a
// piece sent home, a hint, a step taken back), so that a run of quick steps is one write and a
// game that ends without quitting (a crash, a killed process) loses at most that moment. It
// runs on the real clock: a step made just before pausing is saved during the pause.

#include <optional>

#include "board/board_hooks.h"

namespace game {

class StepSaveTimer {
  public:
    static constexpr float kDelaySeconds = 0.75f;

    // A step ended at `now` (seconds on the real clock): the save waits a moment longer.
    void Stepped(float now) { due_ = now + kDelaySeconds; }
    // True once, on the first call at or after the moment the last step asked for.
    bool Due(float now) {
        if (!due_ || now < *due_)
            return false;
        due_.reset();
        return true;
    }
    bool pending() const { return due_.has_value(); }
    void Cancel() { due_.reset(); }

  private:
    std::optional<float> due_;
};

// The timer, told by the board of every step's end (a drop, a piece sent home, a hint, an
// undo or redo). A copy (a clone of the play loop) listens to no board until told to.
class StepSaving : public StepListener {
  public:
    StepSaving() = default;
    StepSaving(const StepSaving&) : StepListener() {}

    void StepEnded(PuzzleController& board, StepKind kind) override;

    StepSaveTimer timer;
};

}  // namespace game
