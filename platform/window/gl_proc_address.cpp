/*
 * Hands the lookup of GL functions by name to SDL.
 */
#include <SDL.h>

#include "platform/window/window.h"

namespace platform {

void* Window::GetProcAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

}  // namespace platform
