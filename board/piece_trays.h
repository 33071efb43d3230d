#pragma once
// Trays beside the table where the player parks loose pieces of a big board, to take them
// out again later. A plain model: which piece ids lie in which tray, in the order they were
// parked. Its saved form is one text: the trays in order, each ended by '|', the ids of a
// tray separated by ',' ("3,5|9||").

#include <string>
#include <string_view>
#include <vector>

namespace game {

class PieceTrays {
  public:
    static constexpr int kTrayCount = 3;

    PieceTrays();

    int trayCount() const { return static_cast<int>(trays_.size()); }
    // The ids in the tray, first parked first; empty for a tray that does not exist.
    const std::vector<int>& Contents(int tray) const;
    // Puts the piece last in the tray; a piece parked in another tray moves there. False
    // (and nothing changes) for a tray that does not exist or a negative id.
    bool Park(int tray, int id);
    // Takes the piece out of the tray that holds it; false when none does.
    bool TakeOut(int id);
    // The tray holding the piece, or -1.
    int TrayOf(int id) const;
    bool IsParked(int id) const { return TrayOf(id) >= 0; }
    int ParkedCount() const;
    void Clear();

    std::string ToText() const;
    // Reads ToText's form for a board of pieceCount pieces. What cannot be a parked piece
    // (not a number, no such piece, a piece named twice, a tray beyond the last) is skipped,
    // and told in `damaged` when given.
    static PieceTrays FromText(std::string_view text, int pieceCount,
                               std::vector<std::string>* damaged);

  private:
    std::vector<std::vector<int>> trays_;
};

}  // namespace game
