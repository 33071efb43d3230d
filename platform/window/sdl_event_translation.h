#pragma once
// SDL event -> platform InputEvent. Kept apart from Window so tests can feed it events.

#include <optional>

#include <SDL.h>

#include "platform/window/input_events.h"

namespace platform {

// Sizes needed to turn SDL's coordinates (points from the top-left, or 0..1 for touches)
// into drawable pixels from the bottom-left.
struct PixelMapping {
    int windowWidth = 1, windowHeight = 1;  // points
    int pixelWidth = 1, pixelHeight = 1;    // drawable pixels
};

// The event, or nothing for events the game does not use (including the mouse events SDL
// makes up from touches, which would otherwise count every finger twice).
std::optional<InputEvent> TranslateSdlEvent(const SDL_Event& event, const PixelMapping& mapping);

Key KeyFromSdl(SDL_Keycode key);

}  // namespace platform
