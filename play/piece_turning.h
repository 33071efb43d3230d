#pragma once
// Turning a held piece by a set angle. The board turns the held piece by the turn it is
// handed times its rotationSpeed and the frame time (made for a two-finger twist); a wheel
// notch or a Q or E press turns by a fixed step instead, whatever the frame time.

#include "board/puzzle_controller.h"

namespace platform {
class InputState;
}

namespace game {

// The turn to hand the board's drag-and-drop step this frame so that it turns the held piece
// by `degrees`; 0 on a board whose pieces do not turn or on a frame that takes no time.
float BoardTurnFor(const PuzzleController& board, float degrees, float deltaTime);

// Wheel notches of this frame that stand for a turn (away from the player positive); 0 when
// the wheel did not move or moved as a pinch (Ctrl).
float WheelTurnNotches(const platform::InputState& input);

// Degrees of this frame's Q (counter-clockwise) and E (clockwise) presses, `step` each.
float KeyTurnDegrees(const platform::InputState& input, float step);

}  // namespace game
