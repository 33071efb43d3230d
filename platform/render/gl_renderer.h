#pragma once
// Batched sprite and debug-line drawing on OpenGL ES 2 level GL (also desktop GL 2.1+).
//
// Each frame: BeginFrame, bind the window or a RenderTarget, Clear, DrawSprites (and
// DrawLines for the debug overlay), EndFrame. Sprites are sorted by sortingOrder, then by
// depth (farther first); items with equal keys keep the order they were given in. Drawing
// uses premultiplied alpha: textures are premultiplied on upload, so transparent edges
// filter cleanly and a render target's alpha ends up right.
//
// Vertices stay in the driver's buffers between frames: the n-th drawing call of a frame
// writes into its own buffers (one per frame the driver may still be drawing from), and only
// the runs of vertices that differ from what that buffer already holds are sent again, so a
// board at rest costs no vertex traffic and a drag sends the pieces that moved.
//
// The renderer needs a current GL context when it is created, used and destroyed; destroy
// it (and every RenderTarget) before the context.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/texture.h"
#include "platform/render/gl_api.h"
#include "platform/render/sprite_relief.h"
#include "platform/render/texture_cache.h"

namespace platform {

class RenderTarget;
class ShaderProgram;

// One textured quad in world space.
struct SpriteDrawItem {
    // nullptr draws the colour alone. Read only during DrawSprites.
    const Texture* texture = nullptr;
    // Part of the texture, normalised, v = 0 at the bottom row.
    Rect uv{0, 0, 1, 1};
    // Corners after the full transform: bottom-left, bottom-right, top-right, top-left (in the
    // sprite's own frame), so a quad tilted about x or y is drawn foreshortened.
    std::array<Vector3, 4> corners{};
    // Material colour times renderer colour, straight (not premultiplied) alpha.
    Color color = Color::White();
    int sortingOrder = 0;
    // Distance from the camera along its view direction; larger is drawn first.
    float depth = 0;
    // Drawn from the texture's alpha; with a relief, uv may reach past the texture, which
    // then counts as transparent there.
    SpriteRelief relief;
};

struct DebugLine {
    Vector3 from{0.0f}, to{0.0f};
    Color color = Color::White();
};

struct RendererSettings {
    TextureCacheSettings textures;
};

// Counts for the frame since BeginFrame, plus the texture cache's totals.
struct RenderStats {
    int sprites = 0;
    int drawCalls = 0;
    int lines = 0;
    // Vertex bytes handed to the driver this frame.
    size_t vertexBytesSent = 0;
    TextureCacheStats textures;
};

class GlRenderer {
  public:
    // Loads GL through loader (for example SDL_GL_GetProcAddress) from the current context.
    // Returns nullptr and sets *error when GL is unusable (missing functions, shader errors).
    static std::unique_ptr<GlRenderer> Create(gl::ProcLoader loader,
                                              const RendererSettings& settings = {},
                                              std::string* error = nullptr);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    const gl::Api& api() const { return api_; }

    // Starts a frame: resets the frame's counters.
    void BeginFrame();
    // Draws into the window's (or headless surface's) frame buffer of this size in pixels.
    void BindDefaultTarget(int width, int height);
    // Draws into an off-screen target.
    void BindTarget(RenderTarget& target);
    int targetWidth() const { return targetWidth_; }
    int targetHeight() const { return targetHeight_; }
    void Clear(const Color& color);
    void DrawSprites(std::span<const SpriteDrawItem> items, const Matrix4& viewProjection);
    void DrawLines(std::span<const DebugLine> lines, const Matrix4& viewProjection);
    // Ends a frame: textures not drawn for a while are dropped from the cache, and older
    // frames still queued in the driver are waited for (see PaceFrames).
    void EndFrame();
    // Waits until the GPU has finished everything (benchmarks).
    void Finish();
    // Reads a block of the bound target into a texture (resized to fit), row 0 at the
    // bottom, alpha made straight again. Returns false when the block lies outside.
    bool ReadPixels(int x, int y, int width, int height, Texture& out);
    // Reads the block (x, y, width, height) of an opaque texture's first level as it was
    // uploaded into out (row 0 at the bottom): the GPU then holds the only copy of a large
    // picture. False when the texture is not up whole, the block lies outside it, a pixel
    // read is not opaque (premultiplied colour is exact only there) or the context cannot
    // read a texture back; out is then left as it was.
    bool ReadTexture(const Texture& texture, int x, int y, int width, int height,
                     std::vector<Color32>& out);

    // The owner of a texture that is gone (or replaced for good) may say so here; otherwise
    // its copy goes once it has not been drawn for a while.
    void ForgetTexture(uint64_t textureId) { textures_->Forget(textureId); }
    TextureCache& textures() { return *textures_; }
    // Uploads a texture ahead of its first drawing, about pixelBudget pixels of it this call.
    PreloadProgress PreloadTexture(const Texture& texture, size_t pixelBudget) {
        return textures_->Preload(texture, frame_, pixelBudget);
    }
    bool PreloadMakesStorage(const Texture& texture, size_t pixelBudget) const {
        return textures_->MakesStorage(texture, pixelBudget);
    }
    uint64_t frame() const { return frame_; }
    RenderStats stats() const;

  private:
    GlRenderer() = default;
    bool Init(gl::ProcLoader loader, const RendererSettings& settings, std::string* error);

    struct Vertex {
        float x, y, z;
        float u, v;
        uint8_t r, g, b, a;
        // The picture's tile on its page (u0, v0, u1, v1): a relief reads nothing beyond it.
        float tile[4];
        // Bevel: one step of its taps (u, v), its strength, -1 (no mip bias). Shadow: its
        // taps' offset (u, v), log2 of its spread in texels, the mip levels it may read.
        float relief[4];
        // One texel along u, in the world: how large a texel shows picks the mip level.
        float texel[3];
    };
    enum Program { kPlain, kBevel, kShadow, kPrograms };
    struct Batch {
        GLuint texture;
        Program program;
        size_t firstQuad, quadCount;
    };
    // One drawing call's place in every frame: a buffer for each frame in flight, and a copy
    // of what each holds, which the next vertices are compared with.
    struct Stream {
        std::vector<GLuint> buffers;
        std::vector<std::vector<Vertex>> sent;
        std::vector<size_t> capacity;
    };

    void UseProgram(Program program, const Matrix4& viewProjection);
    // Brings the current drawing call's buffer up to vertices_ and binds it.
    void SendVertices();
    void Flush(GLenum mode, GLuint texture, size_t firstVertex, size_t vertexCount);
    void PaceFrames();

    gl::Api api_;
    std::unique_ptr<TextureCache> textures_;
    struct ProgramSlot {
        std::unique_ptr<ShaderProgram> program;
        GLint viewProjection = -1, texture = -1, halfViewport = -1;
    };
    ProgramSlot programs_[kPrograms];
    GLuint indexBuffer_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<uint64_t> order_;
    std::vector<Batch> batches_;
    std::vector<Stream> streams_;
    size_t streamIndex_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    uint64_t frame_ = 0;
    // Ends of the frames still queued, oldest first.
    std::vector<gl::Sync> queuedFrames_;
    RenderStats frameStats_;
};

}  // namespace platform
