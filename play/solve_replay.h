#pragma once
// The time-lapse of a solve on the win panel: the solve record played back on the board in
// about the play loop's replaySeconds, ending on the board as it is.

#include "board/solve_record.h"
#include "platform/scene/routine.h"

namespace game {

class GameController;

class SolveReplay {
  public:
    // Starts the replay on the loop's board, once play has ended; one at a time.
    void Start(GameController& loop, const SolveRecord& record);
    bool replaying() const { return replaying_; }

  private:
    platform::Routine Run(GameController& loop, SolveRecord record);

    bool replaying_ = false;
    platform::RoutineHandle replay_;
};

}  // namespace game
