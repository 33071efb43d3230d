// What helps the player finish, beside the play loop: which aid hears what, and when.
#include "play/play_aids.h"

#include "core/log.h"
#include "platform/scene/engine.h"
#include "play/game_controller.h"
#include "play/tray_panel.h"

namespace game {

using platform::Key;

PlayAids::PlayAids() {
    history.emplace();
    solveRecorder.emplace();
    edgeFilter.emplace();
    trays.emplace();
    statistics.emplace();
    keyboard.emplace();
    replay.emplace();
    tableView.emplace();
    finishedLook.emplace();
}

PlayAids::PlayAids(const PlayAids&) : PlayAids() {}

void PlayAids::Follow(PuzzleController& board) {
    // In this order they hear each step.
    if (history)
        history->Attach(&board);
    if (solveRecorder)
        solveRecorder->Attach(&board);
    if (edgeFilter)
        edgeFilter->Attach(&board);
    if (trays)
        trays->Attach(&board);
    if (statistics)
        statistics->Attach(&board);
}

void PlayAids::BeforeStep(GameController& loop) {
    platform::Engine& e = loop.engine();
    PuzzleController* board = loop.puzzle.get();
    if (board && e.time().timeScale > 0.0f && !loop.isGameFinished() &&
        e.input().GetKeyDown(platform::Key::G))
        GatherLoosePieces(loop);
    if (board && e.time().timeScale > 0.0f && !loop.isGameFinished() &&
        e.input().GetKeyDown(platform::Key::F))
        FindLoosePieces(loop);
    if (tableView)
        tableView->KeepFitted(loop);
}

void PlayAids::Step(GameController& loop, PuzzleController& board, platform::Vector3& pointer,
                    bool& drag, float& rotation) {
    Follow(board);
    platform::Engine& e = loop.engine();
    // The column stands beside a view that keeps the table clear of it; over a view that
    // does not, it would hide pieces.
    if (trays && !trayPanel_ && loop.fitViewToTable)
        trayPanel_ = TrayPanel::Create(loop);
    const platform::InputState& input = e.input();
    if (statistics)
        statistics->CountTime(e.time().deltaTime);
    const bool ctrl = input.GetKey(Key::LeftCtrl) || input.GetKey(Key::RightCtrl);
    if (ctrl) {
        const bool shift = input.GetKey(Key::LeftShift) || input.GetKey(Key::RightShift);
        if (input.GetKeyDown(Key::Z))
            shift ? Redo(loop) : Undo(loop);
        else if (input.GetKeyDown(Key::Y))
            Redo(loop);
    }
    // A piece the keys hold stays held while Control is down: left to the mouse, it would
    // drop wherever the mouse pointer last was.
    if (keyboard && (!ctrl || keyboard->holding()))
        keyboard->Steer(input, board, loop.gameCamera.get(), e.time().deltaTime, pointer, drag,
                        rotation);
    if (finishedLook && loop.homeShowsPicture)
        finishedLook->Update(board, loop.background.get());
    ShowProgress(loop);
}

void PlayAids::ShowProgress(GameController& loop) {
    if (statistics) {
        statistics->ShowProgress(loop.puzzle.get(), loop.progressUI.get(),
                                 loop.progressPercentUI.get());
        statistics->ShowPlayedTime(loop.playedTimeUI.get());
    }
}

void PlayAids::BoardLoaded(GameController& loop) {
    PuzzleController* board = loop.puzzle.get();
    if (board)
        Follow(*board);
    // Steps of an earlier start refer to pieces that have been put elsewhere since.
    if (history)
        history->Clear();
    if (solveRecorder)
        solveRecorder->Clear();
    if (keyboard)
        keyboard->Forget(board);
    if (trays)
        trays->Load(loop.engine().prefs());
    // The switch stays as the player left it, also for a board started since.
    if (edgeFilter && edgeFilter->edgePiecesOnly())
        edgeFilter->SetEdgePiecesOnly(true);
    ShowProgress(loop);
}

void PlayAids::BoardForgotten(GameController& loop) {
    if (history)
        history->Clear();
    if (solveRecorder)
        solveRecorder->Clear();
    if (keyboard)
        keyboard->Forget(loop.puzzle.get());
    if (trays)
        trays->Clear();
}

void PlayAids::TellWin(GameController& loop) {
    // The board's save key: the name of its scene object.
    const PuzzleController* board = loop.puzzle.get();
    ShowProgress(loop);
    if (tableView)
        tableView->ShowPicture(loop);
    if (statistics)
        statistics->TellWin(loop.engine().prefs(), board ? board->gameObject().name() : "",
                            loop.winStoryUI.get());
}

void PlayAids::Undo(GameController& loop) {
    PuzzleController* board = loop.puzzle.get();
    if (!board || loop.isGameFinished() || replaying() || !history)
        return;
    Follow(*board);
    history->UndoStep();
}

void PlayAids::Redo(GameController& loop) {
    PuzzleController* board = loop.puzzle.get();
    if (!board || loop.isGameFinished() || replaying() || !history)
        return;
    Follow(*board);
    history->RedoStep();
}

void PlayAids::SetEdgePiecesOnly(GameController& loop, bool on) {
    if (!edgeFilter)
        return;
    if (PuzzleController* board = loop.puzzle.get())
        Follow(*board);
    edgeFilter->SetEdgePiecesOnly(on);
}

void PlayAids::ReplaySolve(GameController& loop) {
    if (replay)
        replay->Start(loop, solveRecorder ? solveRecorder->record() : SolveRecord{});
}

void PlayAids::GatherLoosePieces(GameController& loop) {
    if (tableView)
        tableView->Gather(loop);
}

void PlayAids::FindLoosePieces(GameController& loop) {
    if (tableView)
        tableView->Find(loop);
}

void PlayAids::FitViewToTable(GameController& loop) {
    if (tableView)
        tableView->Fit(loop);
}

}  // namespace game
