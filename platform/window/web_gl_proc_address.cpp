#include <SDL.h>

#include <cstdint>
#include <cstring>

#include "platform/render/gl_api.h"
#include "platform/window/window.h"

// WebGL 2's fences, straight from emscripten's GL (the ES 2 headers the engine reads have none).
extern "C" {
platform::gl::Sync glFenceSync(GLenum condition, GLbitfield flags);
GLenum glClientWaitSync(platform::gl::Sync sync, GLbitfield flags, uint64_t timeout);
void glDeleteSync(platform::gl::Sync sync);
}

namespace platform {
namespace {

// Pointers to emscripten's own GL entry points do not keep the types a C caller expects for
// the fences (the 64-bit timeout travels as two halves), so the engine gets these. WebGL
// allows no timeout but 0, and the browser paces the frames itself: a wait only asks whether
// the fence has passed.
gl::Sync FenceSyncNow(GLenum condition, GLbitfield flags) {
    return glFenceSync(condition, flags);
}

GLenum ClientWaitSyncNow(gl::Sync sync, GLbitfield flags, uint64_t) {
    return glClientWaitSync(sync, flags, 0);
}

void DeleteSyncNow(gl::Sync sync) {
    glDeleteSync(sync);
}

}  // namespace

void* Window::GetProcAddress(const char* name) {
    if (std::strcmp(name, "glFenceSync") == 0)
        return reinterpret_cast<void*>(&FenceSyncNow);
    if (std::strcmp(name, "glClientWaitSync") == 0)
        return reinterpret_cast<void*>(&ClientWaitSyncNow);
    if (std::strcmp(name, "glDeleteSync") == 0)
        return reinterpret_cast<void*>(&DeleteSyncNow);
    return SDL_GL_GetProcAddress(name);
}

}  // namespace platform
