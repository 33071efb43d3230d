#pragma once
// What helps the player finish, held beside the play loop: on the board's side the undo
// history, the solve record and the edge filter; on the play side the statistics with the
// progress texts and the win's story, the keyboard's way to play, the time-lapse of the solve
// and the view of the table. Each aid is an object of its own that can be switched off alone
// (reset; emplace to switch it on again): play goes on without it, and the others go on.
// The board-side aids follow the board the loop plays; a board started since gets fresh ones.

#include <optional>

#include "board/board_history.h"
#include "board/board_trays.h"
#include "board/edge_filter.h"
#include "board/solve_recorder.h"
#include "core/math.h"
#include "play/finished_look.h"
#include "platform/scene/ref.h"
#include "play/keyboard_play.h"
#include "play/play_statistics.h"
#include "play/solve_replay.h"
#include "play/table_view.h"

namespace game {

class GameController;
class PuzzleController;
class TrayPanel;

class PlayAids {
  public:
    PlayAids();
    // A copy of a play loop (a clone) starts with fresh aids of its own.
    PlayAids(const PlayAids&);
    PlayAids& operator=(const PlayAids&) = delete;

    // Board side, listening to the board's steps.
    std::optional<BoardHistory> history;
    std::optional<SolveRecorder> solveRecorder;
    std::optional<EdgeFilter> edgeFilter;
    // Pieces parked beside the table; after the edge filter, whose pick filter it narrows.
    std::optional<BoardTrays> trays;
    // Play side.
    std::optional<PlayStatistics> statistics;
    std::optional<KeyboardPlay> keyboard;
    std::optional<SolveReplay> replay;
    std::optional<TableView> tableView;
    std::optional<FinishedLook> finishedLook;

    // The aids work on `board` from now on.
    void Follow(PuzzleController& board);

    // Part of the play loop's frame, before the board's step: the G and F keys while the
    // board is played, and the view kept fitted to a resized window.
    void BeforeStep(GameController& loop);
    // While the board is played, just before its drag-and-drop step: the time played, the
    // undo and redo keys, the keyboard's steering (it may replace the pointer, the press and
    // the turn), and the progress texts.
    void Step(GameController& loop, PuzzleController& board, platform::Vector3& pointer, bool& drag,
              float& rotation);
    // The board's progress was loaded (the statistics load with it, in the play loop's Load):
    // the steps and the record of an earlier start go, the keyboard lets go, and the edge
    // switch applies as the player left it.
    void BoardLoaded(GameController& loop);
    // The board's saved progress was forgotten (a reset, a restart).
    void BoardForgotten(GameController& loop);
    // The board is assembled: the win's story.
    void TellWin(GameController& loop);

    // The operations buttons and keys reach through the play loop.
    // Takes back the last step (a drop, a hint), or makes the last one taken back again.
    void Undo(GameController& loop);
    void Redo(GameController& loop);
    // Only edge and corner pieces among the loose ones can be picked while on.
    void SetEdgePiecesOnly(GameController& loop, bool on);
    // Plays the solve back in about replaySeconds, ending on the assembled board.
    void ReplaySolve(GameController& loop);
    void GatherLoosePieces(GameController& loop);
    void FindLoosePieces(GameController& loop);
    void FitViewToTable(GameController& loop);

    bool replaying() const { return replay && replay->replaying(); }

  private:
    // The trays' panel, made when the trays first show.
    platform::Ref<TrayPanel> trayPanel_;

    void ShowProgress(GameController& loop);
};

}  // namespace game
