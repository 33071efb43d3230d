/*
 * Turns device events into touches, mouse position, keys, text and wheel amounts in an InputState.
 * BeginFrame has to run before a frame's events, because it lifts the fingers that the last
 * frame's wheel put down; Apply then handles each event and passes wheel events to Wheel. The held
 * flag and the wheel flag together tell whether the mouse finger is down, so it is not put down
 * twice.
 */
#include "platform/input/pointer_mapper.h"

#include <cmath>

namespace platform {

void PointerMapper::BeginFrame(InputState& input) {
    for (int id : synthetic_)
        input.TouchUp(id);
    synthetic_.clear();
    if (mouseTouchForWheel_ && !mouseDown_)
        input.TouchUp(kMouseFinger);
    mouseTouchForWheel_ = false;
}

void PointerMapper::RefreshPrimary(InputState& input) {
    // Worked out from both sources each time, so lifting one of two fingers leaves the primary
    // button held.
    input.SetPrimary(realTouches_ > 0 || mouseDown_);
}

void PointerMapper::Apply(const InputEvent& e, InputState& input) {
    switch (e.type) {
        case InputEventType::TouchDown:
            ++realTouches_;
            input.TouchDown(static_cast<int>(e.fingerId), e.position);
            RefreshPrimary(input);
            break;
        case InputEventType::TouchMove:
            input.TouchMove(static_cast<int>(e.fingerId), e.position);
            break;
        case InputEventType::TouchUp:
            // A stray up must not take the count to -1, or the test for no real touches would fail
            // and the left button would be ignored.
            if (realTouches_ > 0)
                --realTouches_;
            input.TouchMove(static_cast<int>(e.fingerId), e.position);
            input.TouchUp(static_cast<int>(e.fingerId));
            RefreshPrimary(input);
            break;
        case InputEventType::MouseButtonDown:
            mouse_ = e.position;
            input.set_mousePosition(e.position);
            if (e.button == MouseButton::Left && realTouches_ == 0 && !mouseDown_) {
                mouseDown_ = true;
                // A wheel event earlier in this frame already put the mouse finger down. The press
                // takes it over, and clearing the flag keeps the next BeginFrame from lifting it
                // while the button is held.
                if (mouseTouchForWheel_) {
                    mouseTouchForWheel_ = false;
                    input.MarkFromWheel(kMouseFinger, false);
                    input.TouchMove(kMouseFinger, e.position);
                } else {
                    input.TouchDown(kMouseFinger, e.position);
                }
                RefreshPrimary(input);
            }
            break;
        case InputEventType::MouseButtonUp:
            mouse_ = e.position;
            input.set_mousePosition(e.position);
            if (e.button == MouseButton::Left && mouseDown_) {
                mouseDown_ = false;
                input.TouchMove(kMouseFinger, e.position);
                input.TouchUp(kMouseFinger);
                RefreshPrimary(input);
            }
            break;
        case InputEventType::MouseMove:
            mouse_ = e.position;
            input.set_mousePosition(e.position);
            if (mouseDown_)
                input.TouchMove(kMouseFinger, e.position);
            break;
        case InputEventType::MouseWheel:
            ctrl_ = e.modifiers.ctrl;
            Wheel(e, input);
            break;
        case InputEventType::KeyDown:
            if (!e.repeat)
                input.KeyDown(e.key);
            break;
        case InputEventType::KeyUp:
            input.KeyUp(e.key);
            break;
        case InputEventType::TextInput:
            input.AddTypedText(e.text);
            break;
        default:
            break;
    }
}

void PointerMapper::Wheel(const InputEvent& e, InputState& input) {
    float steps = e.wheel.y;
    if (steps == 0.0f)
        return;
    input.AddWheel(steps);
    // The first finger: a real touch, the held mouse, or the mouse for this frame only.
    Vector2 p0 = mouse_;
    if (realTouches_ > 0 && input.touchCount() > 0) {
        p0 = input.GetTouch(0).position;
    } else if (!mouseDown_ && !mouseTouchForWheel_) {
        input.TouchDown(kMouseFinger, mouse_);
        input.MarkFromWheel(kMouseFinger);
        mouseTouchForWheel_ = true;
    }
    if (e.modifiers.ctrl) {
        // Pinch: a second finger moving straight away from (or toward) the first.
        Vector2 dir(1.0f, 0.0f);
        Vector2 before = p0 + dir * turnRadius;
        // With the defaults one step moves the finger from 120 to 144 pixels away and one step
        // back to 96. Five steps back would reach 0; the floor of 8 keeps it from meeting or
        // crossing the first finger.
        Vector2 after = p0 + dir * std::max(8.0f, turnRadius + steps * pinchPixelsPerStep);
        input.TouchDown(kPinchFinger, before);
        input.MarkFromWheel(kPinchFinger);
        input.TouchMove(kPinchFinger, after);
        synthetic_.push_back(kPinchFinger);
        return;
    }
    // Turn: the second finger stands farther from the screen's corner than the first and
    // circles it, so a wheel step away from the user reads as a counter-clockwise turn.
    float len = std::sqrt(p0.x * p0.x + p0.y * p0.y);
    // The unit direction from the corner to the first finger: at (300, 400) it is (0.6, 0.8),
    // which puts the second finger at (372, 496). At the corner itself there is no direction to
    // divide out, so the diagonal is used.
    Vector2 out = len > 1e-3f ? p0 / len : Vector2(0.70710678f, 0.70710678f);
    Vector2 before = p0 + out * turnRadius;
    // Degrees to radians; one step of 6 degrees is about 0.105.
    float a = steps * turnDegreesPerStep * 0.01745329252f;
    Vector2 r = before - p0;
    Vector2 after =
        p0 + Vector2(r.x * std::cos(a) - r.y * std::sin(a), r.x * std::sin(a) + r.y * std::cos(a));
    input.TouchDown(kTurnFinger, before);
    input.MarkFromWheel(kTurnFinger);
    input.TouchMove(kTurnFinger, after);
    // Remembered so that the next BeginFrame lifts it.
    synthetic_.push_back(kTurnFinger);
}

}  // namespace platform
