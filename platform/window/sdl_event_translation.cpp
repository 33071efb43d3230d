/*
 * Turns SDL events into the platform's input values, one event at a time and with no state kept
 * between calls. TranslateSdlEvent switches on the event type and fills an InputEvent through the
 * small helpers, which convert coordinates, buttons, keys and modifiers. SDL's y axis points down
 * and ours up, so positions are subtracted from the drawable height and movements change sign. The
 * results are only as good as the sizes in the PixelMapping, so the caller has to keep those
 * current.
 */
#include "platform/window/sdl_event_translation.h"

namespace platform {

namespace {
// The KMOD masks hold both the left and the right key's bit, so either side sets the flag.
KeyModifiers Modifiers(Uint16 mod) {
    return KeyModifiers{(mod & KMOD_CTRL) != 0, (mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0};
}

MouseButton ButtonFromSdl(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MouseButton::Left;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::Middle;
        case SDL_BUTTON_RIGHT:
            return MouseButton::Right;
        default:
            return MouseButton::Other;
    }
}

// Drawable pixels per window point on each axis: a window 800 points wide with 1600 pixels gives
// 2. A window size of 0 is taken as 1 to avoid dividing by zero.
Vector2 Scale(const PixelMapping& m) {
    return {static_cast<float>(m.pixelWidth) / static_cast<float>(std::max(m.windowWidth, 1)),
            static_cast<float>(m.pixelHeight) / static_cast<float>(std::max(m.windowHeight, 1))};
}

// The centre of the pixel under a mouse position given in points from the top-left.
Vector2 MousePixel(int x, int y, const PixelMapping& m) {
    // Half a point is added before scaling to reach the centre. With a scale of 1 and a height of
    // 600, y = 0 becomes 599.5 and y = 599 becomes 0.5, so the result stays inside the drawable.
    Vector2 s = Scale(m);
    return {(static_cast<float>(x) + 0.5f) * s.x,
            static_cast<float>(m.pixelHeight) - (static_cast<float>(y) + 0.5f) * s.y};
}

// Touches come as fractions of the window, so they need the pixel size alone and no half-pixel
// step: y = 0.25 on a height of 1200 gives 0.75 * 1200 = 900.
Vector2 TouchPixel(float x, float y, const PixelMapping& m) {
    return {x * static_cast<float>(m.pixelWidth), (1.0f - y) * static_cast<float>(m.pixelHeight)};
}

InputEvent Simple(InputEventType type) {
    InputEvent e;
    e.type = type;
    return e;
}
}  // namespace

// The three ranges rely on letters, digits and F1 to F12 being consecutive both in SDL's keycodes
// and in Key: SDLK_c is SDLK_a + 2, which gives Key::A + 2, Key::C. Reordering Key inside a range
// breaks this without a compile error. Keypad digits have keycodes of their own and end as
// Key::Other.
Key KeyFromSdl(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Num0) + (key - SDLK_0));
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (key - SDLK_F1));
    }
    switch (key) {
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_LCTRL:
            return Key::LeftCtrl;
        case SDLK_RCTRL:
            return Key::RightCtrl;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        // The Android back button arrives as AC_BACK and means the same as Escape.
        case SDLK_AC_BACK:
            return Key::Escape;
        default:
            return Key::Other;
    }
}

std::optional<InputEvent> TranslateSdlEvent(const SDL_Event& ev, const PixelMapping& m) {
    switch (ev.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            InputEvent e;
            e.type = ev.type == SDL_FINGERDOWN ? InputEventType::TouchDown
                     : ev.type == SDL_FINGERUP ? InputEventType::TouchUp
                                               : InputEventType::TouchMove;
            e.fingerId = ev.tfinger.fingerId;
            e.touchDevice = ev.tfinger.touchId;
            e.position = TouchPixel(ev.tfinger.x, ev.tfinger.y, m);
            // Movements are fractions too. SDL's dy is negative for an upward move, so -0.1 on a
            // height of 1200 becomes +120.
            e.delta = {ev.tfinger.dx * static_cast<float>(m.pixelWidth),
                       -ev.tfinger.dy * static_cast<float>(m.pixelHeight)};
            e.pressure = ev.tfinger.pressure;
            return e;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The hint set in Window::Open stops only the opposite case, touches made from the
            // mouse, so this check is still needed.
            if (ev.button.which == SDL_TOUCH_MOUSEID)
                return std::nullopt;
            InputEvent e;
            e.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEventType::MouseButtonDown
                                                    : InputEventType::MouseButtonUp;
            e.button = ButtonFromSdl(ev.button.button);
            e.clicks = ev.button.clicks;
            e.position = MousePixel(ev.button.x, ev.button.y, m);
            // SDL's mouse events carry no modifiers, so the keyboard state is asked for at
            // translation time. Key events bring their own in keysym.mod.
            e.modifiers = Modifiers(static_cast<Uint16>(SDL_GetModState()));
            return e;
        }
        case SDL_MOUSEMOTION: {
            if (ev.motion.which == SDL_TOUCH_MOUSEID)
                return std::nullopt;
            InputEvent e;
            e.type = InputEventType::MouseMove;
            e.position = MousePixel(ev.motion.x, ev.motion.y, m);
            // A movement is a difference, so it takes only the scale, without the half point or
            // the height that a position needs.
            Vector2 s = Scale(m);
            e.delta = {static_cast<float>(ev.motion.xrel) * s.x,
                       -static_cast<float>(ev.motion.yrel) * s.y};
            e.modifiers = Modifiers(static_cast<Uint16>(SDL_GetModState()));
            return e;
        }
        case SDL_MOUSEWHEEL: {
            if (ev.wheel.which == SDL_TOUCH_MOUSEID)
                return std::nullopt;
            InputEvent e;
            e.type = InputEventType::MouseWheel;
            // With flipped ("natural") scrolling SDL reports the steps reversed; multiplying by -1
            // restores the sign convention of InputEvent::wheel.
            float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            e.wheel = {ev.wheel.preciseX * flip, ev.wheel.preciseY * flip};
            e.position = MousePixel(ev.wheel.mouseX, ev.wheel.mouseY, m);
            e.modifiers = Modifiers(static_cast<Uint16>(SDL_GetModState()));
            return e;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            InputEvent e;
            e.type = ev.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
            e.key = KeyFromSdl(ev.key.keysym.sym);
            e.repeat = ev.key.repeat != 0;
            e.modifiers = Modifiers(ev.key.keysym.mod);
            return e;
        }
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return Simple(InputEventType::WindowClose);
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    return Simple(InputEventType::FocusGained);
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    return Simple(InputEventType::FocusLost);
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    InputEvent e = Simple(InputEventType::Resized);
                    // The size comes from the mapping, not from the event, so it must already be
                    // the new one. Window::PollEvents does not pass this event on; it compares
                    // sizes itself once the queue is empty.
                    e.width = m.pixelWidth;
                    e.height = m.pixelHeight;
                    return e;
                }
                default:
                    return std::nullopt;
            }
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            return Simple(InputEventType::Quit);
        case SDL_APP_WILLENTERBACKGROUND:
            return Simple(InputEventType::WillEnterBackground);
        case SDL_APP_DIDENTERBACKGROUND:
            return Simple(InputEventType::DidEnterBackground);
        case SDL_APP_WILLENTERFOREGROUND:
            return Simple(InputEventType::WillEnterForeground);
        case SDL_APP_DIDENTERFOREGROUND:
            return Simple(InputEventType::DidEnterForeground);
        case SDL_TEXTINPUT: {
            InputEvent e = Simple(InputEventType::TextInput);
            e.text = ev.text.text;
            return e;
        }
        case SDL_DROPFILE: {
            InputEvent e = Simple(InputEventType::DropFile);
            // A std::string must not be built from a null pointer. The path is copied because
            // Window::PollEvents frees SDL's string right after the translation.
            if (ev.drop.file)
                e.path = ev.drop.file;
            return e;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace platform
