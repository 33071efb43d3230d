// The browser's clipboard: a copy goes to the page's clipboard (navigator.clipboard, which a
// page may write after the player's press), a paste comes from SDL's text as on the desktop.
#include <SDL.h>
#include <emscripten.h>

#include "platform/window/clipboard.h"

namespace platform {

namespace {

// clang-format off
EM_JS(int, jigsaw_copy_to_clipboard, (const char* text), {
    if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
    navigator.clipboard.writeText(UTF8ToString(text)).catch(
        (e) => console.log("The clipboard refused the text: " + e));
    return 1;
});
// clang-format on

}  // namespace

std::string ClipboardText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_HasClipboardText() != SDL_TRUE)
        return {};
    char* text = SDL_GetClipboardText();
    if (!text)
        return {};
    std::string out(text);
    SDL_free(text);
    return out;
}

bool SetClipboardText(const std::string& text) {
    return jigsaw_copy_to_clipboard(text.c_str()) != 0;
}

}  // namespace platform
