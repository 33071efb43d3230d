#pragma once
// The OpenGL ES 2 entry points the renderer uses, loaded at run time through a loader such as
// SDL_GL_GetProcAddress, so no GL loading library is needed and the same code runs on a
// desktop GL 2.1+ compatibility context, a GLES 2/3 context and Mesa's EGL contexts.

#define GL_GLES_PROTOTYPES 0
#include <GLES2/gl2.h>

#include <cstdint>
#include <string>

namespace platform::gl {

// Fence syncs (desktop GL 3.2, ARB_sync, ES 3) are not in the ES 2 headers.
using Sync = struct __GLsync*;
using FenceSyncProc = Sync(GL_APIENTRYP)(GLenum condition, GLbitfield flags);
using ClientWaitSyncProc = GLenum(GL_APIENTRYP)(Sync sync, GLbitfield flags, uint64_t timeout);
using DeleteSyncProc = void(GL_APIENTRYP)(Sync sync);
// Immutable texture storage (desktop GL 4.2, ES 3): every level made in one call.
using TexStorage2DProc = void(GL_APIENTRYP)(GLenum target, GLsizei levels, GLenum internalFormat,
                                            GLsizei width, GLsizei height);
constexpr GLenum kRgba8 = 0x8058;
constexpr GLenum kSyncGpuCommandsComplete = 0x9117;
constexpr GLbitfield kSyncFlushCommandsBit = 0x00000001;
constexpr GLenum kTimeoutExpired = 0x911B;
constexpr GLenum kWaitFailed = 0x911D;

// Looks up one GL function by name; returns nullptr when it is missing.
using ProcLoader = void* (*)(const char* name);

// One list drives both the member declarations and the loading, so they cannot drift apart.
#define JIGSAW_GL_FUNCTIONS(X)                                   \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                     \
    X(PFNGLATTACHSHADERPROC, AttachShader)                       \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)           \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                           \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                 \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                         \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                             \
    X(PFNGLBUFFERDATAPROC, BufferData)                           \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                     \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)   \
    X(PFNGLCLEARPROC, Clear)                                     \
    X(PFNGLCLEARCOLORPROC, ClearColor)                           \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                     \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                     \
    X(PFNGLCREATESHADERPROC, CreateShader)                       \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                     \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)           \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                     \
    X(PFNGLDELETESHADERPROC, DeleteShader)                       \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                   \
    X(PFNGLDISABLEPROC, Disable)                                 \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                           \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                       \
    X(PFNGLENABLEPROC, Enable)                                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLFINISHPROC, Finish)                                   \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)       \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                           \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                 \
    X(PFNGLGENTEXTURESPROC, GenTextures)                         \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                   \
    X(PFNGLGETERRORPROC, GetError)                               \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                         \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)             \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                       \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)               \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                         \
    X(PFNGLGETSTRINGPROC, GetString)                             \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)           \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                         \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                         \
    X(PFNGLREADPIXELSPROC, ReadPixels)                           \
    X(PFNGLSCISSORPROC, Scissor)                                 \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                       \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                           \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                     \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                     \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                             \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                             \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)               \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                           \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)         \
    X(PFNGLVIEWPORTPROC, Viewport)

struct Api {
#define JIGSAW_GL_DECLARE(type, name) type name = nullptr;
    JIGSAW_GL_FUNCTIONS(JIGSAW_GL_DECLARE)
#undef JIGSAW_GL_DECLARE

    // Optional: null when the context has no fence syncs.
    FenceSyncProc FenceSync = nullptr;
    ClientWaitSyncProc ClientWaitSync = nullptr;
    DeleteSyncProc DeleteSync = nullptr;
    // Optional: null when the context cannot make immutable storage.
    TexStorage2DProc TexStorage2D = nullptr;

    // True when the context is OpenGL ES (shaders then need precision statements).
    bool es = false;
    int majorVersion = 0;
    int minorVersion = 0;
    std::string versionText;
    std::string rendererText;
};

// Loads every entry point. Frame-buffer functions fall back to their EXT names (old desktop
// drivers). Returns false and names the first missing function in *error; the optional ones
// stay null when missing.
bool Load(ProcLoader loader, Api& api, std::string* error);

}  // namespace platform::gl
