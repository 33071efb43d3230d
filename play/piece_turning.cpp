/*
 * Reads one frame's turn input and keeps no state; degrees from KeyTurnDegrees go through
 * BoardTurnFor before joining the rotation handed to the board.
 */
#include "play/piece_turning.h"

#include "platform/input/pointer_mapper.h"
#include "platform/scene/input.h"

namespace game {

float BoardTurnFor(const PuzzleController& board, float degrees, float deltaTime) {
    if (!board.randomizeRotation || deltaTime <= 0.0f || board.rotationSpeed == 0.0f)
        return 0.0f;
    // At rotationSpeed 10 and a 0.02 s frame, 15 degrees becomes 75.
    return degrees / (board.rotationSpeed * deltaTime);
}

float WheelTurnNotches(const platform::InputState& input) {
    if (input.wheel() == 0.0f)
        return 0.0f;
    for (const platform::Touch& t : input.touches()) {
        if (t.fingerId == platform::PointerMapper::kTurnFinger)
            return input.wheel();
    }
    return 0.0f;
}

float KeyTurnDegrees(const platform::InputState& input, float step) {
    float degrees = 0.0f;
    if (input.GetKeyDown(platform::Key::Q))
        degrees += step;
    // Not an else: Q and E pressed in the same frame cancel to 0.
    if (input.GetKeyDown(platform::Key::E))
        degrees -= step;
    return degrees;
}

}  // namespace game
