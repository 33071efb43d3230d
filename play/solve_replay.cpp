// The time-lapse of a solve, played on the win panel.
#include "play/solve_replay.h"

#include <algorithm>

#include "board/solve_recorder.h"
#include "platform/scene/engine.h"
#include "play/game_controller.h"

namespace game {

namespace {

// The picture and every box the pieces take on their way in the record: each glides in a
// line from a move's start to its end.
platform::Bounds ReplayExtent(const PuzzleController& board, const SolveRecord& record,
                              const std::vector<platform::Vector3>& rest) {
    platform::Bounds extent = board.puzzleBounds;
    for (const RecordedMove& move : record.moves) {
        if (move.piece < 0 || static_cast<size_t>(move.piece) >= board.pieces.size() ||
            static_cast<size_t>(move.piece) >= rest.size())
            continue;
        const platform::Bounds box = board.pieces[static_cast<size_t>(move.piece)].bounds();
        for (const platform::Vector3& at : {move.start, move.end}) {
            const platform::Vector3 shift = at - rest[static_cast<size_t>(move.piece)];
            extent.Encapsulate(box.min() + platform::Vector3(shift.x, shift.y, 0.0f));
            extent.Encapsulate(box.max() + platform::Vector3(shift.x, shift.y, 0.0f));
        }
    }
    return extent;
}

}  // namespace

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
    // The replay plays in full view: the panel steps aside and the view holds every place
    // the pieces pass, then the panel comes back beside the picture.
    platform::GameObject* panel = loop.winUI.get();
    const bool panelShown = panel && panel->activeSelf();
    if (panelShown)
        panel->SetActive(false);
    if (loop.aids().tableView)
        loop.aids().tableView->ShowTable(loop, ReplayExtent(*board, record, rest));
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
    if (platform::GameObject* shown = panelShown ? loop.winUI.get() : nullptr)
        shown->SetActive(true);
    if (loop.aids().tableView)
        loop.aids().tableView->ShowPicture(loop);
}

}  // namespace game
