#pragma once
// Turns device events into the engine's input state. Real touches fill the touches; on a
// desktop without touch the mouse acts as the first touch while its left button is held and
// the primary button follows the left button. The wheel acts as a two-finger turn (a second,
// synthetic touch circling the first for that frame) and Ctrl+wheel as a pinch, so a mouse
// player can turn pieces and zoom.

#include <vector>

#include "platform/scene/input.h"
#include "platform/window/input_events.h"

namespace platform {

class PointerMapper {
  public:
    // Degrees the synthetic second finger travels per wheel step, and its distance from the
    // first; pinch: pixels the two fingers move apart per step.
    float turnDegreesPerStep = 6.0f;
    float turnRadius = 120.0f;
    float pinchPixelsPerStep = 24.0f;

    // Call once per frame before the frame's events: lifts the synthetic fingers of the last.
    void BeginFrame(InputState& input);
    void Apply(const InputEvent& event, InputState& input);
    void Apply(const std::vector<InputEvent>& events, InputState& input) {
        for (const InputEvent& e : events)
            Apply(e, input);
    }

    static constexpr int kMouseFinger = -1;
    static constexpr int kTurnFinger = -2;
    static constexpr int kPinchFinger = -3;

  private:
    void Wheel(const InputEvent& event, InputState& input);
    void RefreshPrimary(InputState& input);
    int realTouches_ = 0;
    bool mouseDown_ = false;
    bool mouseTouchForWheel_ = false;  // the mouse finger exists only for this frame's wheel
    std::vector<int> synthetic_;
    Vector2 mouse_{0.0f};
    bool ctrl_ = false;
};

}  // namespace platform
