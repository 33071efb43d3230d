/*
 * Follows the board in play and keeps its library entry up to date. OnFrame notices a new board,
 * counts its time and calls Record at intervals and once at the finish; quitting and losing focus
 * call Record as well. A board counts only after some of its pieces have been seen out of place.
 */
#include "shell/library_play_recorder.h"

#include "board/puzzle_controller.h"
#include "generation/puzzle_generator_runtime.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/registry.h"
#include "play/game_controller.h"
#include "shell/generation_screen.h"
#include "shell/library_records.h"

namespace game {

void LibraryPlayRecorder::Bind(platform::ComponentType& t) {
    using S = LibraryPlayRecorder;
    platform::AddField(t, "frontEnd", &S::frontEnd);
    platform::AddField(t, "saveInterval", &S::saveInterval);
}

void LibraryPlayRecorder::OnFrame() {
    RuntimeGeneration* front = frontEnd.get();
    GameController* play = front ? front->gameController.get() : nullptr;
    if (!play)
        return;
    // Comes before the board checks, because a failed cut may leave no board in play.
    NoteFailedPicture(*front);
    PuzzleController* board = play->puzzle.get();
    if (!board || !play->isActiveAndEnabled() || board->pieces.empty()) {
        // Forgetting the board makes its return count as a new one, with its time read from the
        // library again.
        board_ = platform::Ref<PuzzleController>();
        return;
    }
    if (board_.get() != board) {
        // A new board in play: its time continues from the library's note of it.
        board_ = platform::Ref<PuzzleController>(board);
        // Stays 0 for a board the library has no entry for.
        played_ = 0.0f;
        for (const LibraryPuzzle& p : LoadLibraryPuzzles(engine().prefs())) {
            if (p.board == board->gameObject().name())
                played_ = p.playedSeconds;
        }
        sinceSave_ = 0.0f;
        seenUnfinished_ = false;
        recordedFinished_ = false;
    }
    const bool finished = play->isGameFinished();
    if (!board->movedPieces.empty())
        seenUnfinished_ = true;
    if (!finished)
        played_ += engine().time().deltaTime;
    sinceSave_ += engine().time().deltaTime;
    // The finish is recorded once, and only if pieces were out before; a board that is whole from
    // the start isn't noted as solved.
    if (finished && seenUnfinished_ && !recordedFinished_) {
        Record(true);
        recordedFinished_ = true;
    } else if (!finished && sinceSave_ >= saveInterval) {
        Record(true);
    }
}

void LibraryPlayRecorder::NoteFailedPicture(const RuntimeGeneration& front) {
    const std::string& address = front.pathToImage;
    if (front.image || address.empty())
        return;
    const auto* screen = front.GetComponent<GenerationScreen>();
    const bool failed = screen && screen->phase() == GenerationScreen::Phase::Failed;
    const PuzzleGenerator_Runtime* generator = front.puzzleGenerator.get();
    const bool cut = !front.waiting() && generator && generator->puzzle;
    // For address a.png, a failure notes "a.png" and a later cut "+a.png", so each change of
    // outcome is written once and a renewed failure is marked again.
    if (failed && notedFor_ != address) {
        MarkFailedPicture(engine().prefs(), address, true);
        notedFor_ = address;
    } else if (cut && notedFor_ != "+" + address) {
        MarkFailedPicture(engine().prefs(), address, false);
        notedFor_ = "+" + address;
    }
}

void LibraryPlayRecorder::Record(bool saveBoard) {
    PuzzleController* board = board_.get();
    RuntimeGeneration* front = frontEnd.get();
    // Boards cut from the scene's own texture have no address to open them by again, and a
    // board not yet scattered has nothing to remember.
    if (!board || !front || front->image || front->pathToImage.empty() || !seenUnfinished_)
        return;
    PuzzleGenerator_Runtime* generator = front->puzzleGenerator.get();
    GameController* play = front->gameController.get();
    if (!generator || !play)
        return;
    // The board's object name is the key of both its saved progress and its library entry.
    const std::string& name = board->gameObject().name();
    if (saveBoard)
        board->SaveProgress(name);
    sinceSave_ = 0.0f;
    LibraryPuzzle entry;
    entry.board = name;
    entry.address = front->pathToImage;
    entry.cols = generator->cols;
    entry.rows = generator->rows;
    // movedPieces holds those still out: 100 pieces with 12 out give 88 placed.
    entry.placed = static_cast<int>(board->pieces.size() - board->movedPieces.size());
    entry.playedSeconds = played_;
    entry.finished = play->isGameFinished();
    // The list is read afresh and written back whole, so the other puzzles' entries are kept.
    std::vector<LibraryPuzzle> puzzles = LoadLibraryPuzzles(engine().prefs());
    UpsertLibraryPuzzle(puzzles, entry);
    StoreLibraryPuzzles(engine().prefs(), puzzles);
}

}  // namespace game
