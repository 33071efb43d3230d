// The time-lapse of a solve, played on the win panel.
#include "play/solve_replay.h"

#include <algorithm>

#include "board/solve_recorder.h"
#include "platform/scene/engine.h"
#include "play/game_controller.h"

namespace game {

void SolveReplay::Start(GameController& loop, const SolveRecord& record) {
    if (!loop.puzzle || replaying_ || !loop.isGameFinished())
        return;
    replay_ = loop.StartCoroutine(Run(loop, record));
}

platform::Routine SolveReplay::Run(GameController& loop, SolveRecord record) {
    replaying_ = true;
    PuzzleController* board = loop.puzzle.get();
    // Taken once: the record does not change while nothing is played.
    const std::vector<platform::Vector3> rest = PieceWorldPositions(*board);
    board->SetPiecesActive(true);
    const float length = loop.replaySeconds > 0.0f ? loop.replaySeconds : 10.0f;
    float played = 0.0f;
    while (true) {
        board = loop.puzzle.get();
        if (!board)
            break;
        const float progress = std::min(1.0f, played / length);
        // The last frame shows the board as it is, whatever the record missed.
        const std::vector<platform::Vector3> at =
            progress >= 1.0f ? rest : ReplayPositions(record, board->pieces.size(), rest, progress);
        for (size_t id = 0; id < board->pieces.size(); ++id) {
            if (platform::Transform* t = board->pieces[id].transform.get())
                t->set_position(at[id]);
        }
        if (progress >= 1.0f)
            break;
        co_await platform::NextFrame();
        played += loop.engine().time().deltaTime;
    }
    replaying_ = false;
}

}  // namespace game
