// The board's steps start the play loop's save timer.
#include "play/save_timer.h"

#include "board/puzzle_controller.h"
#include "platform/scene/engine.h"

namespace game {

void StepSaving::StepEnded(PuzzleController& board, StepKind) {
    timer.Stepped(board.engine().time().unscaledTime);
}

}  // namespace game
