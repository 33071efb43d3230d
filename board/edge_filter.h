#pragma once
// Edge pieces first: while on, only edge and corner pieces can be picked among the loose ones
// and the inner ones fade. Pieces in a group stay pickable: a group is already being built.
// It is the board's pick filter while attached, and refreshes the fade after every step.

#include <vector>

#include "board/board_hooks.h"

namespace game {

class EdgeFilter : public StepListener {
  public:
    explicit EdgeFilter(PuzzleController* board = nullptr) { Attach(board); }
    ~EdgeFilter() override;

    // Filters the pieces of `board` from now on, as switched now; the board before is let go
    // (its pieces keep the look they have).
    void Attach(PuzzleController* board);

    void SetEdgePiecesOnly(bool on);
    bool edgePiecesOnly() const { return on_; }
    // The filter: whether the board may let the piece be picked.
    bool Allows(int id) const;
    // Fades exactly the pieces that cannot be picked.
    void RefreshEdgeFade();

    void StepEnded(PuzzleController& board, StepKind kind) override;

  private:
    // One flag per piece id: an edge or corner piece; worked out when first needed.
    const std::vector<bool>& EdgeFlags();

    bool on_ = false;
    std::vector<bool> edgePieces_;
    std::vector<float> shadowAlpha_;
};

}  // namespace game
