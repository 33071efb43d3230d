/*
 * Moves pieces between the table and the trays: parking records the id in trays_, deactivates the
 * piece's object and saves the trays, and taking out reverses this and saves again. A drag parks a
 * piece in two halves: StepStarted notes what is held and where it lay, and StepEnded parks it
 * once the drop is settled. The pick filter set in Attach reads trays_ at each call, so it follows
 * later changes by itself. Without an attached board, Park and TakeOut return false.
 */
#include "board/board_trays.h"

#include <algorithm>
#include <vector>

#include "board/board_save.h"
#include "board/puzzle_controller.h"
#include "board/puzzle_piece_group.h"
#include "core/log.h"
#include "platform/prefs.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace game {

BoardTrays::~BoardTrays() {
    Attach(nullptr);
}

void BoardTrays::Attach(PuzzleController* board) {
    PuzzleController* old = this->board();
    if (board == old)
        return;
    // The old pieces are shown before ListenTo, because ShowPiece works on whatever board() gives
    // at that moment.
    if (old) {
        for (int tray = 0; tray < trays_.trayCount(); ++tray) {
            for (int id : trays_.Contents(tray))
                ShowPiece(id, true);
        }
        old->SetPickFilter(before_);
    }
    trays_.Clear();
    before_ = nullptr;
    dropTray_ = -1;
    heldAtStart_ = -1;
    ListenTo(board);
    if (!board)
        return;
    // Read before the new filter is set: taken afterwards, before_ would hold the lambda itself,
    // which would then call itself without end. The lambda captures this, so the destructor has to
    // detach.
    before_ = board->pickFilter();
    board->SetPickFilter(
        [this](int id) { return !trays_.IsParked(id) && (!before_ || before_(id)); });
}

bool BoardTrays::IsLooseAndAlone(int id) const {
    const PuzzleController* b = board();
    if (!b || id < 0 || static_cast<size_t>(id) >= b->pieces.size() || id == b->currentPieceId())
        return false;
    // movedPieces holds the pieces not yet home, so a placed piece cannot be parked.
    if (std::find(b->movedPieces.begin(), b->movedPieces.end(), id) == b->movedPieces.end())
        return false;
    platform::Transform* t = b->pieces[static_cast<size_t>(id)].transform.get();
    if (!t)
        return false;
    platform::GameObject* piece = &t->gameObject();
    // A piece in no group is its own group object; a member yields the group's object and fails
    // here.
    return PuzzlePieceGroup::GetGroupObjectIfPossible(piece) == piece;
}

void BoardTrays::ShowPiece(int id, bool shown) {
    PuzzleController* b = board();
    if (!b || id < 0 || static_cast<size_t>(id) >= b->pieces.size())
        return;
    if (platform::Transform* t = b->pieces[static_cast<size_t>(id)].transform.get())
        t->gameObject().SetActive(shown);
}

void BoardTrays::Write() {
    if (PuzzleController* b = board())
        BoardSave(b->engine().prefs(), b->gameObject().name()).WriteTrays(trays_.ToText());
}

bool BoardTrays::Park(int tray, int id) {
    if (tray < 0 || tray >= trays_.trayCount() || !IsLooseAndAlone(id))
        return false;
    trays_.Park(tray, id);
    ShowPiece(id, false);
    Write();
    return true;
}

bool BoardTrays::TakeOut(int id, platform::Vector3 at) {
    PuzzleController* b = board();
    // The id has to leave trays_ first: PlaceUnder ignores a piece that is still parked.
    if (!b || !trays_.TakeOut(id))
        return false;
    ShowPiece(id, true);
    PlaceUnder(id, at);
    b->PreferPick(id);
    Write();
    return true;
}

void BoardTrays::PlaceUnder(int id, platform::Vector3 at) {
    PuzzleController* b = board();
    if (!b || id < 0 || static_cast<size_t>(id) >= b->pieces.size() || trays_.IsParked(id))
        return;
    PuzzlePiece& piece = b->pieces[static_cast<size_t>(id)];
    if (platform::Transform* t = piece.transform.get()) {
        // The position is that of the piece's origin, so the centre's offset is subtracted: with
        // at (3, 2) and offset (0.5, 0.25) the origin goes to (2.5, 1.75). The depth is kept.
        const platform::Vector2 centre = piece.GetPieceCenterOffset();
        t->set_position(platform::Vector3(at.x - centre.x, at.y - centre.y, t->position().z));
    }
}

void BoardTrays::Load(const platform::PreferenceStore& prefs) {
    PuzzleController* b = board();
    for (int tray = 0; tray < trays_.trayCount(); ++tray) {
        for (int id : trays_.Contents(tray))
            ShowPiece(id, true);
    }
    trays_.Clear();
    if (!b)
        return;
    const BoardSaveReader saved(prefs, b->gameObject().name());
    const std::string* text = saved.Trays();
    if (!text)
        return;
    std::vector<std::string> damaged;
    const PieceTrays read =
        PieceTrays::FromText(*text, static_cast<int>(b->pieces.size()), &damaged);
    for (const std::string& d : damaged) {
        platform::Log::Warning("Skipped a damaged record in the saved trays " + saved.keys().trays +
                               ": " + d);
    }
    // Saved ids are checked against the board as it stands now, and a refused piece stays visible.
    // The saved text is not rewritten here.
    for (int tray = 0; tray < read.trayCount(); ++tray) {
        for (int id : read.Contents(tray)) {
            if (!IsLooseAndAlone(id)) {
                platform::Log::Warning("Saved trays " + saved.keys().trays + ": piece " +
                                       std::to_string(id) +
                                       " is not a loose piece on this board; left on the table");
                continue;
            }
            trays_.Park(tray, id);
            ShowPiece(id, false);
        }
    }
}

void BoardTrays::Clear() {
    for (int tray = 0; tray < trays_.trayCount(); ++tray) {
        for (int id : trays_.Contents(tray))
            ShowPiece(id, true);
    }
    trays_.Clear();
}

void BoardTrays::DropPiecesGoneHome() {
    const PuzzleController* b = board();
    if (!b)
        return;
    // Collected first, since taking a piece out changes the contents being walked.
    std::vector<int> gone;
    for (int tray = 0; tray < trays_.trayCount(); ++tray) {
        for (int id : trays_.Contents(tray)) {
            if (std::find(b->movedPieces.begin(), b->movedPieces.end(), id) == b->movedPieces.end())
                gone.push_back(id);
        }
    }
    for (int id : gone) {
        trays_.TakeOut(id);
        ShowPiece(id, true);
    }
    if (!gone.empty())
        Write();
}

void BoardTrays::StepStarted(PuzzleController& board, StepKind kind) {
    // A drag step begins once the piece is chosen but before it is lifted, so takenFrom_ is its
    // resting place, depth included.
    heldAtStart_ = kind == StepKind::Drag ? board.currentPieceId() : -1;
    const platform::Transform* t =
        heldAtStart_ >= 0 ? board.pieces[static_cast<size_t>(heldAtStart_)].transform.get()
                          : nullptr;
    if (t)
        takenFrom_ = t->position();
}

void BoardTrays::StepEnded(PuzzleController&, StepKind kind) {
    DropPiecesGoneHome();
    // The board has let go of the piece by now, so Park's check for a held piece passes; one that
    // went home or joined a group in this drop is refused and stays on the table.
    const int dropped = heldAtStart_;
    heldAtStart_ = -1;
    if (kind == StepKind::Drag && dropTray_ >= 0 && dropped >= 0 && Park(dropTray_, dropped)) {
        // A parked piece keeps the place it was taken from: the table (and the view fitted
        // to it) stays as it was, and the place saved for it is one on the table.
        PuzzlePiece& piece = board()->pieces[static_cast<size_t>(dropped)];
        if (platform::Transform* t = piece.transform.get())
            t->set_position(takenFrom_);
    }
}

}  // namespace game
