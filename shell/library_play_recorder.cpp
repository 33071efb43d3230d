#include "shell/library_play_recorder.h"

#include "board/board_save.h"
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
}

void LibraryPlayRecorder::OnFrame() {
    RuntimeGeneration* front = frontEnd.get();
    GameController* play = front ? front->gameController.get() : nullptr;
    if (!play)
        return;
    NoteFailedPicture(*front);
    PuzzleController* board = play->puzzle.get();
    // A board not yet scattered has nothing to remember.
    if (!board || board == recorded_.get() || !play->isActiveAndEnabled() ||
        board->pieces.empty() || board->movedPieces.empty())
        return;
    Record(*board);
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

void LibraryPlayRecorder::Record(PuzzleController& board) {
    RuntimeGeneration* front = frontEnd.get();
    // Boards cut from the scene's own texture have no address to open them by again.
    if (!front || front->image || front->pathToImage.empty())
        return;
    PuzzleGenerator_Runtime* generator = front->puzzleGenerator.get();
    if (!generator || generator->puzzle.get() != &board)
        return;
    recorded_ = platform::Ref<PuzzleController>(&board);
    std::vector<LibraryPuzzle> puzzles = LoadLibraryPuzzles(engine().prefs());
    LibraryPuzzle entry;
    entry.board = board.gameObject().name();
    // A puzzle continued keeps its note's time played where its board has none of its own; a
    // fresh one (its saved state forgotten) starts a note of its own.
    const bool continued = BoardSaveReader(engine().prefs(), entry.board).HasProgress();
    for (const LibraryPuzzle& p : puzzles) {
        if (p.board == entry.board && continued)
            entry = p;
    }
    entry.address = front->pathToImage;
    entry.cols = generator->cols;
    entry.rows = generator->rows;
    entry.placed = static_cast<int>(board.pieces.size() - board.movedPieces.size());
    entry.finished = false;
    entry.seed = generator->puzzleSeed();
    // An unknown style name cuts with the tab template, as the generator warns.
    entry.style = ShapeStyleNamed(generator->shapeStyle).value_or(ShapeStyle::Template);
    UpsertLibraryPuzzle(puzzles, entry);
    StoreLibraryPuzzles(engine().prefs(), puzzles);
}

}  // namespace game
