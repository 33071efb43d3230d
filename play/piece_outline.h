#pragma once
// The outline of the piece the keyboard has chosen: a bright silhouette of the piece, a little
// larger, behind it, as a child of the piece so that it follows wherever the piece goes.

#include "board/puzzle_controller.h"
#include "platform/scene/ref.h"

namespace game {

class PieceOutline {
  public:
    // How much larger than the piece the silhouette is.
    static constexpr float kGrow = 1.1f;

    // Outlines one piece (the previous outline goes); nothing for a piece without a sprite.
    void Show(PuzzleController& board, int id);
    void Hide();
    // The outline's object, empty while none is shown.
    platform::GameObject* object() const { return object_.get(); }

  private:
    platform::Ref<platform::GameObject> object_;
};

}  // namespace game
