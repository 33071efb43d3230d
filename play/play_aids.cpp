// What helps the player finish: undo and redo, edge pieces first, progress, the keyboard's
// way to play, the win's story with the best time, and the time-lapse of the solve.
#include <algorithm>
#include <cmath>
#include <optional>

#include "board/board_save.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "play/game_controller.h"

namespace game {

using platform::Key;

void GameController::Undo() {
    PuzzleController* board = puzzle.get();
    if (!board || gameFinished || replaying_)
        return;
    if (board->UndoStep()) {
        ++stats_.moves;
        saveTimer_.Stepped(engine().time().unscaledTime);
    }
}

void GameController::Redo() {
    PuzzleController* board = puzzle.get();
    if (!board || gameFinished || replaying_)
        return;
    if (board->RedoStep()) {
        ++stats_.moves;
        saveTimer_.Stepped(engine().time().unscaledTime);
    }
}

void GameController::SetEdgePiecesOnly(bool _on) {
    edgePiecesOnly_ = _on;
    if (PuzzleController* board = puzzle.get())
        board->SetEdgePiecesOnly(_on);
}

void GameController::StepAids(PuzzleController& board, platform::Vector3& pointer, bool& drag,
                              float& rotation) {
    platform::Engine& e = engine();
    const platform::InputState& input = e.input();
    stats_.elapsed += e.time().deltaTime;
    const bool ctrl = input.GetKey(Key::LeftCtrl) || input.GetKey(Key::RightCtrl);
    if (ctrl) {
        const bool shift = input.GetKey(Key::LeftShift) || input.GetKey(Key::RightShift);
        if (input.GetKeyDown(Key::Z))
            shift ? Redo() : Undo();
        else if (input.GetKeyDown(Key::Y))
            Redo();
    } else {
        keyboard_.Steer(input, board, gameCamera.get(), e.time().deltaTime, pointer, drag,
                        rotation);
    }
    ShowProgress();
}

void GameController::ShowProgress() {
    PuzzleController* board = puzzle.get();
    if (!board || !board->IsPrepared())
        return;
    const int total = static_cast<int>(board->pieces.size());
    const int placed = total - static_cast<int>(board->movedPieces.size());
    // Runs every frame: the texts are made again only when the count changes.
    if (placed == shownProgress_.placed && total == shownProgress_.total)
        return;
    shownProgress_ = {placed, total};
    if (platform::Text* label = progressUI.get()) {
        label->text = ProgressText(placed, total);
    }
    if (platform::Text* label = progressPercentUI.get()) {
        label->text = ProgressPercentText(placed, total);
    }
}

void GameController::LoadStats() {
    const SavedPlayRecord saved = BoardSaveReader(engine().prefs(), BoardName()).PlayRecord();
    stats_ = PlayStats{};
    stats_.elapsed = saved.elapsed;
    stats_.moves = saved.moves;
    stats_.hintsUsed = saved.hintsUsed;
    // Steps of an earlier start refer to pieces that have been put elsewhere since.
    if (PuzzleController* board = puzzle.get())
        board->ClearHistory();
    keyboard_.Forget(puzzle.get());
    // The switch stays as the player left it, also for a board started since.
    if (PuzzleController* board = puzzle.get(); board && board->edgePiecesOnly() != edgePiecesOnly_)
        board->SetEdgePiecesOnly(edgePiecesOnly_);
    ShowProgress();
}

void GameController::SaveStats() {
    BoardSave(engine().prefs(), BoardName())
        .WritePlayRecord({stats_.elapsed, stats_.moves, stats_.hintsUsed});
}

// The saved numbers went with the rest of the board's saved state.
void GameController::ForgetStats() {
    stats_ = PlayStats{};
    if (PuzzleController* board = puzzle.get())
        board->ClearHistory();
    keyboard_.Forget(puzzle.get());
}

void GameController::TellWin() {
    const std::string name = BoardName();
    BoardSave save(engine().prefs(), name);
    const std::optional<float> stored = save.BestTime();
    const float best = BestTimeAfter(stored, stats_.elapsed);
    // A board that opened finished shows its story again; its solve was told and timed then.
    const bool newBest = !solvedAtLoad_ && (!stored || best != *stored);
    if (newBest)
        save.WriteBestTime(best);
    ShowProgress();
    if (platform::Text* label = winStoryUI.get())
        label->text = WinStoryText(stats_, best, newBest);
    if (!solvedAtLoad_)
        platform::Log::Info(WinLogLine(name, stats_));
}

void GameController::ReplaySolve() {
    if (!puzzle || replaying_ || !gameFinished)
        return;
    replay_ = StartCoroutine(ReplayRoutine());
}

platform::Routine GameController::ReplayRoutine() {
    replaying_ = true;
    PuzzleController* board = puzzle.get();
    // Read once: the record does not change while nothing is played.
    const SolveRecord record = board->solveRecord();
    const std::vector<platform::Vector3> rest = board->PieceWorldPositions();
    board->SetPiecesActive(true);
    const float length = replaySeconds > 0.0f ? replaySeconds : 10.0f;
    float played = 0.0f;
    while (true) {
        board = puzzle.get();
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
        played += engine().time().deltaTime;
    }
    replaying_ = false;
}

}  // namespace game
