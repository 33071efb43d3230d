#pragma once
// Playing without a pointer: Tab and Shift+Tab walk the loose pieces (a group counts once),
// the chosen one is outlined and brought into view; Enter or Space picks it up, the arrow keys
// carry it (with Shift in small steps; held down, on and on), Q and E turn it on boards that turn,
// and Enter or Space drops it, joining and homing as any drop does. The keys steer the same pointer
// and press the board's drag-and-drop step reads from a finger, so nothing about a drop differs.

#include "board/puzzle_controller.h"
#include "core/math.h"
#include "play/piece_outline.h"

namespace platform {
class Camera;
class InputState;
}  // namespace platform

namespace game {

class KeyboardPlay {
  public:
    // Turn of one Q or E press, degrees.
    static constexpr float kTurnStep = 15.0f;
    // The view glides toward where it shows the chosen piece, closing this share of the way
    // each tenth of a second.
    static constexpr float kViewGlidePerTenth = 0.75f;
    // Steps of one arrow press, as a share of the board's largest piece.
    static constexpr float kStep = 0.5f;
    static constexpr float kSmallStep = 0.1f;
    // An arrow held this long (seconds) carries the piece on, this many steps a second.
    static constexpr float kRepeatDelay = 0.35f;
    static constexpr float kRepeatSteps = 6.0f;

    // Reads this frame's keys; while the keys steer, replaces the pointer, the press and the
    // turn the play loop hands the board. A press of a finger or button takes over again.
    void Steer(const platform::InputState& input, PuzzleController& board, platform::Camera* camera,
               float deltaTime, platform::Vector3& pointer, bool& drag, float& rotation);
    // Forgets the choice and lets go (a new board, a reset, an undo).
    void Forget(PuzzleController* board);

    int chosenPiece() const { return chosen_; }
    const PieceOutline& outline() const { return outline_; }
    bool holding() const { return holding_; }

  private:
    // The next (or previous) loose piece the board lets be picked, after the chosen one.
    int Walk(const PuzzleController& board, bool backwards) const;
    // Outlines the chosen piece, or takes the outline away.
    void Mark(PuzzleController& board, int id, bool on);
    // Starts the view gliding just far enough to show the chosen piece (zooming out only
    // when the piece is larger than the view); GlideView moves it on each frame.
    void BringIntoView(const PuzzleController& board, platform::Camera* camera);
    void GlideView(platform::Camera* camera, float deltaTime);

    int chosen_ = -1;
    bool holding_ = false;
    bool remark_ = false;
    // How long each arrow (left, right, up, down) has been held.
    float heldFor_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    PieceOutline outline_;
    platform::Vector3 pointer_{0.0f};
    // Where the view glides to (x, y, orthographic size), while it does.
    platform::Vector3 glideTo_{0.0f};
    bool gliding_ = false;
};

// The smallest move of a view (centre and half-size, world units) that brings `box` inside
// it with `margin` to spare on each side, and the view's half-height after it: unchanged
// unless the box does not fit, then just large enough (the aspect kept) with the box centred.
struct ViewMove {
    platform::Vector2 centre{0.0f};
    float halfHeight = 1.0f;
};
ViewMove ShowBoxInView(platform::Vector2 centre, platform::Vector2 halfSize,
                       const platform::Bounds& box, platform::Vector2 margin);

}  // namespace game
