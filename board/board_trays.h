#pragma once
// The trays beside a board: parks its loose pieces in them and takes them out again, keeps
// the parked pieces off the table (hidden, and refused by the board's pick filter), and keeps
// the trays' contents with the board's saved state (board_save.h). It reaches the board
// through its public operations and its two hooks only.

#include <string>

#include "board/board_hooks.h"
#include "board/piece_trays.h"
#include "core/math.h"

namespace platform {
class PreferenceStore;
}

namespace game {

class BoardTrays : public StepListener {
  public:
    BoardTrays() = default;
    ~BoardTrays() override;

    // Works on `board` from now on (the one before is let go with its pieces shown): narrows
    // the pick filter the board has now to the pieces on the table.
    void Attach(PuzzleController* board);

    const PieceTrays& trays() const { return trays_; }

    // Parks a loose piece that lies alone (not held, not in a group) at the end of the tray;
    // false when it cannot be parked.
    bool Park(int tray, int id);
    // Takes a parked piece out onto the table with its centre at `at` (x and y), and makes it
    // the piece the board takes at its next pick-up, so that it can be dragged on. False when
    // it was not parked.
    bool TakeOut(int id, platform::Vector3 at);
    // Puts a piece on the table with its centre at `at` (x and y): a piece taken out follows
    // the pointer until the board holds it.
    void PlaceUnder(int id, platform::Vector3 at);
    // The tray a drop parks the dropped piece in: set each frame to the tray under the
    // pointer, -1 over the table.
    void set_dropTray(int tray) { dropTray_ = tray; }

    // The trays as saved for the board, after its progress was loaded: what was parked is
    // hidden again. Damaged or stale entries are skipped with a warning.
    void Load(const platform::PreferenceStore& prefs);
    // Empties the trays and shows their pieces (the board was started again).
    void Clear();

    void StepStarted(PuzzleController& board, StepKind kind) override;
    void StepEnded(PuzzleController& board, StepKind kind) override;

  private:
    // Whether the piece is loose and alone on the table.
    bool IsLooseAndAlone(int id) const;
    void ShowPiece(int id, bool shown);
    // Writes the trays under the board's name.
    void Write();
    // Parked pieces that have gone home meanwhile (a hint) leave their tray.
    void DropPiecesGoneHome();

    PieceTrays trays_;
    // The board's filter before this one narrowed it.
    PickFilter before_;
    int dropTray_ = -1;
    int heldAtStart_ = -1;
    platform::Vector3 takenFrom_{0.0f};
};

}  // namespace game
