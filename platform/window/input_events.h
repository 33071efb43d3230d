#pragma once
// Input as plain values, translated from SDL's events by Window::PollEvents, so the engine's
// input state (and recorded scripts) never see SDL.
//
// Positions are in the drawable's pixels measured from the bottom-left: (0, 0) is the
// bottom-left corner of the bottom-left pixel and y grows upward; a mouse position is the
// centre of the pixel under the pointer. Movements use the same axes (up is positive y).

#include <cstdint>
#include <string>
#include <string_view>

#include "core/math.h"

namespace platform {

enum class InputEventType : uint8_t {
    TouchDown,
    TouchMove,
    TouchUp,
    MouseButtonDown,
    MouseButtonUp,
    MouseMove,
    MouseWheel,
    KeyDown,
    KeyUp,
    WindowClose,  // the close button of the window
    Quit,         // the system asks the application to end
    FocusGained,
    FocusLost,
    WillEnterBackground,  // the application is about to be hidden (phones)
    DidEnterBackground,
    WillEnterForeground,
    DidEnterForeground,
    DropFile,   // a file was dropped on the window
    TextInput,  // text typed or pasted (UTF-8)
    Resized,    // the drawable size changed
};

enum class MouseButton : uint8_t { Left, Middle, Right, Other };

// Keys the game and its tools name; anything else arrives as Key::Other.
enum class Key : uint8_t {
    Other,
    Escape,
    Return,
    Space,
    Tab,
    Backspace,
    Delete,
    Left,
    Right,
    Up,
    Down,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    LeftCtrl,
    RightCtrl,
    LeftShift,
    RightShift,
    LeftAlt,
    RightAlt,
    PageUp,
    PageDown,
    Home,
    End,
};

// The key's name as scripts write it ("Escape", "F11", "A", "0", ...).
std::string_view KeyName(Key key);
// The key of a name (case-insensitive); Key::Other when unknown.
Key KeyFromName(std::string_view name);

struct KeyModifiers {
    bool ctrl = false, shift = false, alt = false;
};

struct InputEvent {
    InputEventType type = InputEventType::MouseMove;
    // Touches: finger id (unique among the fingers down on one device) and the device.
    int64_t fingerId = 0;
    int64_t touchDevice = 0;
    // Touches and mouse: where, in pixels from the bottom-left.
    Vector2 position{0.0f};
    // TouchMove and MouseMove: movement since the previous event, in pixels, up positive.
    Vector2 delta{0.0f};
    float pressure = 0;  // touches, 0..1
    MouseButton button = MouseButton::Left;
    int clicks = 0;  // 1 for a single click, 2 for a double click
    // MouseWheel: steps; y > 0 away from the user (scroll up), x > 0 to the right.
    Vector2 wheel{0.0f};
    // Mouse and key events: modifier keys held at the time.
    KeyModifiers modifiers;
    Key key = Key::Other;
    bool repeat = false;  // key auto-repeat
    std::string path;     // DropFile
    std::string text;     // TextInput
    // Resized: the new drawable size in pixels.
    int width = 0, height = 0;
};

}  // namespace platform
