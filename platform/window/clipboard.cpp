/*
 * Reads and writes the desktop's clipboard through SDL, answering empty or false while SDL's video
 * is not running.
 */
#include "platform/window/clipboard.h"

#include <SDL.h>

namespace platform {

std::string ClipboardText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_HasClipboardText() != SDL_TRUE)
        return {};
    char* text = SDL_GetClipboardText();
    if (!text)
        return {};
    // SDL allocated the text, so it is copied before being freed.
    std::string out(text);
    SDL_free(text);
    return out;
}

bool SetClipboardText(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

}  // namespace platform
