// What helps the player finish: undo and redo, edge pieces first, progress, the keyboard's
// way to play, the win's story with the best time, and the time-lapse of the solve.
#include <algorithm>
#include <cmath>
#include <optional>

#include "board/save_keys.h"
#include "core/log.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "play/game_controller.h"

namespace game {

using platform::Key;

void GameController::Undo() {
    PuzzleController* board = puzzle.get();
    if (!board || gameFinished || replaying_)
        return;
    if (board->UndoStep())
        ++stats_.moves;
}

void GameController::Redo() {
    PuzzleController* board = puzzle.get();
    if (!board || gameFinished || replaying_)
        return;
    if (board->RedoStep())
        ++stats_.moves;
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
    const BoardSaveKeys keys(BoardName());
    const platform::PreferenceStore& prefs = engine().prefs();
    stats_ = PlayStats{};
    stats_.elapsed = std::max(0.0f, prefs.GetFloat(keys.elapsed, 0.0f));
    if (!std::isfinite(stats_.elapsed))
        stats_.elapsed = 0.0f;
    stats_.moves = std::max(0, prefs.GetInt(keys.moves, 0));
    stats_.hintsUsed = std::max(0, prefs.GetInt(keys.hintsUsed, 0));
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
    const BoardSaveKeys keys(BoardName());
    platform::PreferenceStore& prefs = engine().prefs();
    prefs.SetFloat(keys.elapsed, stats_.elapsed);
    prefs.SetInt(keys.moves, stats_.moves);
    prefs.SetInt(keys.hintsUsed, stats_.hintsUsed);
}

void GameController::ForgetStats() {
    const BoardSaveKeys keys(BoardName());
    platform::PreferenceStore& prefs = engine().prefs();
    prefs.DeleteKey(keys.elapsed);
    prefs.DeleteKey(keys.moves);
    prefs.DeleteKey(keys.hintsUsed);
    stats_ = PlayStats{};
    if (PuzzleController* board = puzzle.get())
        board->ClearHistory();
    keyboard_.Forget(puzzle.get());
}

void GameController::TellWin() {
    const std::string name = BoardName();
    const BoardSaveKeys keys(name);
    platform::PreferenceStore& prefs = engine().prefs();
    std::optional<float> stored;
    if (prefs.HasKey(keys.bestTime))
        stored = prefs.GetFloat(keys.bestTime);
    const float best = BestTimeAfter(stored, stats_.elapsed);
    const bool newBest = !stored || best != *stored;
    if (newBest)
        prefs.SetFloat(keys.bestTime, best);
    ShowProgress();
    if (platform::Text* label = winStoryUI.get())
        label->text = WinStoryText(stats_, best, newBest);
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
