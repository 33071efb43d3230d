/*
 * Fills an Api table with GL entry points through the caller's loader, then reads the context's
 * version from it. The required functions come first, since the version query goes through one of
 * them, and the version in turn decides whether texture storage is offered. A false return can
 * leave the table partly filled.
 */
#include "platform/render/gl_api.h"

#include <cstdio>
#include <cstring>

namespace platform::gl {

namespace {
void* LoadOne(ProcLoader loader, const char* name) {
    void* p = loader(name);
    if (!p) {
        // Tried only when the plain name gives null: glBindFramebuffer becomes
        // glBindFramebufferEXT.
        std::string ext = std::string(name) + "EXT";
        p = loader(ext.c_str());
    }
    return p;
}
}  // namespace

bool Load(ProcLoader loader, Api& api, std::string* error) {
    if (!loader) {
        if (error)
            *error = "no GL function loader given";
        return false;
    }
#define JIGSAW_GL_LOAD(type, name)                                  \
    api.name = reinterpret_cast<type>(LoadOne(loader, "gl" #name)); \
    if (!api.name) {                                                \
        if (error)                                                  \
            *error = "OpenGL function gl" #name " is missing";      \
        return false;                                               \
    }
    JIGSAW_GL_FUNCTIONS(JIGSAW_GL_LOAD)
#undef JIGSAW_GL_LOAD
    api.FenceSync = reinterpret_cast<FenceSyncProc>(loader("glFenceSync"));
    api.ClientWaitSync = reinterpret_cast<ClientWaitSyncProc>(loader("glClientWaitSync"));
    api.DeleteSync = reinterpret_cast<DeleteSyncProc>(loader("glDeleteSync"));
    // All three or none: the renderer tests FenceSync alone before it calls the other two.
    if (!api.FenceSync || !api.ClientWaitSync || !api.DeleteSync) {
        api.FenceSync = nullptr;
        api.ClientWaitSync = nullptr;
        api.DeleteSync = nullptr;
    }

    const char* version = reinterpret_cast<const char*>(api.GetString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(api.GetString(GL_RENDERER));
    // glGetString gives null when no context is current.
    if (!version) {
        if (error)
            *error = "no current OpenGL context";
        return false;
    }
    api.versionText = version;
    api.rendererText = renderer ? renderer : "";
    // ES contexts report "OpenGL ES 3.2 Mesa ..."; desktop ones start with the number.
    const char* numbers = version;
    if (std::strncmp(version, "OpenGL ES", 9) == 0) {
        api.es = true;
        numbers = version + 9;
        while (*numbers && (*numbers < '0' || *numbers > '9'))
            ++numbers;
    }
    // "OpenGL ES 3.2 Mesa" gives 3 and 2; text without two numbers counts as 2.0, which still
    // meets the renderer's minimum.
    if (std::sscanf(numbers, "%d.%d", &api.majorVersion, &api.minorVersion) != 2) {
        api.majorVersion = 2;
        api.minorVersion = 0;
    }
    // A loader may hand out entry points the context does not have: the version decides.
    const int version10 = api.majorVersion * 10 + api.minorVersion;
    // ES 3.2 gives 32 and passes 30; desktop 2.1 gives 21, below 42, so the pointer is not loaded.
    if (version10 >= (api.es ? 30 : 42))
        api.TexStorage2D = reinterpret_cast<TexStorage2DProc>(loader("glTexStorage2D"));
    return true;
}

}  // namespace platform::gl
