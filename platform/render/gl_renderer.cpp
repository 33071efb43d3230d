/*
 * Draws sorted textured quads and debug lines through GL with premultiplied alpha. A draw call
 * turns its input into vertices on the CPU, then UseProgram sets the GL state and uploads them,
 * and Flush issues the draws. The vertex, order and batch arrays are scratch that a draw call
 * clears before use. The frame counter raised by BeginFrame is the clock by which the texture
 * cache judges what is unused, and the size recorded by the last bind limits ReadPixels.
 */
#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/render_target.h"
#include "platform/render/shader_program.h"

namespace platform {

namespace {
// 16-bit indices reach 65,536 vertices, so quads go to GL in chunks of this many.
constexpr size_t kQuadsPerChunk = 16384;
// Frames the driver may hold queued before the game waits for the oldest.
constexpr size_t kQueuedFrames = 2;
const char* kVertexShader = R"(
attribute vec3 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform mat4 u_viewProjection;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// Texel and vertex colour are both premultiplied, so their plain product is premultiplied too,
// which the blend function in UseProgram expects.
const char* kFragmentShader = R"(
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * v_color;
}
)";

uint8_t Byte(float v) {
    return ChannelToByte(v);
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::Create(gl::ProcLoader loader,
                                               const RendererSettings& settings,
                                               std::string* error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer());
    if (!r->Init(loader, settings, error))
        return nullptr;
    return r;
}

bool GlRenderer::Init(gl::ProcLoader loader, const RendererSettings& settings, std::string* error) {
    if (!gl::Load(loader, api_, error))
        return false;
    if (api_.majorVersion < 2) {
        if (error)
            *error = "OpenGL 2.0 or later is needed, the context has " + api_.versionText;
        return false;
    }
    // The order of these names fixes the attribute locations 0, 1 and 2, which Flush uses as bare
    // numbers.
    program_ = std::make_unique<ShaderProgram>(
        api_, kVertexShader, kFragmentShader,
        std::initializer_list<const char*>{"a_position", "a_uv", "a_color"});
    if (!program_->ok()) {
        if (error)
            *error = program_->error();
        return false;
    }
    viewProjectionLocation_ = program_->Uniform("u_viewProjection");
    textureLocation_ = program_->Uniform("u_texture");
    textures_ = std::make_unique<TextureCache>(api_, settings.textures);

    std::vector<uint16_t> indices(kQuadsPerChunk * 6);
    // Each quad is two triangles sharing a diagonal: quad 1 gets 4, 5, 6, 4, 6, 7. The last quad
    // starts at vertex 65532 and ends at 65535, the largest value a 16-bit index holds.
    for (size_t q = 0; q < kQuadsPerChunk; ++q) {
        const auto base = static_cast<uint16_t>(q * 4);
        const uint16_t quad[6] = {
            base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
            base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
        std::copy(quad, quad + 6, indices.begin() + static_cast<long>(q * 6));
    }
    api_.GenBuffers(1, &indexBuffer_);
    api_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    api_.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                    static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                    GL_STATIC_DRAW);
    api_.GenBuffers(1, &vertexBuffer_);
    GLenum glError = api_.GetError();
    if (glError != GL_NO_ERROR) {
        if (error)
            *error = "OpenGL error " + std::to_string(glError) + " while setting up";
        return false;
    }
    return true;
}

GlRenderer::~GlRenderer() {
    // When loading GL failed there is no function to delete with, and Init stopped before making
    // any GL object.
    if (!api_.DeleteBuffers)
        return;
    for (gl::Sync frame : queuedFrames_)
        api_.DeleteSync(frame);
    textures_.reset();
    program_.reset();
    if (vertexBuffer_)
        api_.DeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_)
        api_.DeleteBuffers(1, &indexBuffer_);
}

void GlRenderer::BeginFrame() {
    ++frame_;
    frameStats_ = RenderStats{};
}

void GlRenderer::BindDefaultTarget(int width, int height) {
    api_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    targetWidth_ = width;
    targetHeight_ = height;
    api_.Viewport(0, 0, width, height);
}

void GlRenderer::BindTarget(RenderTarget& target) {
    api_.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
    targetWidth_ = target.width();
    targetHeight_ = target.height();
    api_.Viewport(0, 0, targetWidth_, targetHeight_);
}

void GlRenderer::Clear(const Color& c) {
    // glClear respects the scissor box, so the test goes off to reach the whole target. The colour
    // is premultiplied like the sprites': red at alpha 0.5 clears to (0.5, 0, 0, 0.5).
    api_.Disable(GL_SCISSOR_TEST);
    api_.ClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
    api_.Clear(GL_COLOR_BUFFER_BIT);
}

// Uploads vertices_, so they must be filled first. Depth testing is off because DrawSprites
// settles what covers what by order, and culling is off so that mirrored or turned quads still
// show.
void GlRenderer::UseProgram(const Matrix4& viewProjection) {
    api_.Disable(GL_DEPTH_TEST);
    api_.Disable(GL_CULL_FACE);
    api_.Disable(GL_SCISSOR_TEST);
    api_.Enable(GL_BLEND);
    // Source colour is already multiplied by its alpha, so it is added whole and only the
    // destination is scaled down.
    api_.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    api_.UseProgram(program_->id());
    api_.UniformMatrix4fv(viewProjectionLocation_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    api_.Uniform1i(textureLocation_, 0);
    api_.ActiveTexture(GL_TEXTURE0);
    api_.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    api_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    size_t bytes = vertices_.size() * sizeof(Vertex);
    // A fresh store each time lets the driver keep drawing from the old one meanwhile.
    api_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices_.data(),
                    GL_STREAM_DRAW);
    vertexBufferBytes_ = bytes;
    for (GLuint i = 0; i < 3; ++i)
        api_.EnableVertexAttribArray(i);
}

// Starts the attribute pointers at the batch's first vertex, so one index buffer serves a batch
// anywhere in the vertex buffer. A batch at quad 20000 begins at vertex 80000, past the reach of
// 16-bit indices; with 24-byte vertices the pointers start at byte 1,920,000 and the indices again
// at 0. UseProgram must come first, as glVertexAttribPointer takes the buffer bound at that
// moment.
void GlRenderer::Flush(GLenum mode, GLuint texture, size_t firstVertex, size_t vertexCount) {
    const size_t base = firstVertex * sizeof(Vertex);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    api_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
    api_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
    api_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, r)));
    api_.BindTexture(GL_TEXTURE_2D, texture);
    if (mode == GL_TRIANGLES) {
        api_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertexCount / 4 * 6),
                          GL_UNSIGNED_SHORT, nullptr);
    } else {
        api_.DrawArrays(mode, 0, static_cast<GLsizei>(vertexCount));
    }
    ++frameStats_.drawCalls;
}

void GlRenderer::DrawSprites(std::span<const SpriteDrawItem> items, const Matrix4& viewProjection) {
    order_.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& c = items[i].corners;
        // A NaN depth would break the strict ordering std::stable_sort needs, and a non-finite
        // corner has no place on screen, so such items are left out.
        if (Finite(c[0]) && Finite(c[1]) && Finite(c[2]) && Finite(c[3]) &&
            std::isfinite(items[i].depth)) {
            order_.push_back(static_cast<uint32_t>(i));
        }
    }
    std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
        const SpriteDrawItem& x = items[a];
        const SpriteDrawItem& y = items[b];
        if (x.sortingOrder != y.sortingOrder)
            return x.sortingOrder < y.sortingOrder;
        return x.depth > y.depth;
    });

    vertices_.clear();
    batches_.clear();
    for (uint32_t index : order_) {
        const SpriteDrawItem& item = items[index];
        TextureBinding b{textures_->white()};
        if (item.texture) {
            const Rect& uv = item.uv;
            // An atlas tile has neighbours beyond its edges, so coordinates outside 0 to 1 ask the
            // cache for storage that can repeat. A uv with x = 0 and width 2 has xMax 2 and counts
            // as outside.
            bool outside = uv.x < 0.0f || uv.y < 0.0f || uv.xMax() > 1.0f || uv.yMax() > 1.0f;
            b = textures_->Acquire(*item.texture, outside, frame_);
        }
        // Maps the item's coordinates into the place the cache gave the texture: with offset 0.25
        // and scale 0.125, a uv.x of 0.5 becomes 0.3125.
        const float u0 = b.uOffset + item.uv.x * b.uScale;
        const float u1 = b.uOffset + item.uv.xMax() * b.uScale;
        const float v0 = b.vOffset + item.uv.y * b.vScale;
        const float v1 = b.vOffset + item.uv.yMax() * b.vScale;
        const Color& c = item.color;
        const float a = Clamp01(c.a);
        const uint8_t r = Byte(c.r * a), g = Byte(c.g * a), bl = Byte(c.b * a), al = Byte(a);
        const float us[4] = {u0, u1, u1, u0};
        const float vs[4] = {v0, v0, v1, v1};
        size_t quad = vertices_.size() / 4;
        for (int k = 0; k < 4; ++k) {
            const Vector3& p = item.corners[static_cast<size_t>(k)];
            vertices_.push_back(Vertex{p.x, p.y, p.z, us[k], vs[k], r, g, bl, al});
        }
        // Only neighbours in draw order may share a batch, or the sorting would be lost: textures
        // A, A, B, A give three batches. The break at multiples of kQuadsPerChunk keeps a batch
        // within the index buffer, since quad 16384 opens a new one even with the same texture.
        if (batches_.empty() || batches_.back().texture != b.texture ||
            quad % kQuadsPerChunk == 0) {
            batches_.push_back(Batch{b.texture, quad, 1});
        } else {
            ++batches_.back().quadCount;
        }
    }
    frameStats_.sprites += static_cast<int>(order_.size());
    if (vertices_.empty())
        return;
    UseProgram(viewProjection);
    for (const Batch& batch : batches_) {
        Flush(GL_TRIANGLES, batch.texture, batch.firstQuad * 4, batch.quadCount * 4);
    }
}

void GlRenderer::DrawLines(std::span<const DebugLine> lines, const Matrix4& viewProjection) {
    vertices_.clear();
    for (const DebugLine& line : lines) {
        if (!Finite(line.from) || !Finite(line.to))
            continue;
        const Color& c = line.color;
        const float a = Clamp01(c.a);
        // Sampling the middle of the white texture leaves the line's colour unchanged, so lines
        // can go through the sprite shader.
        const Vertex v{0, 0, 0, 0.5f, 0.5f, Byte(c.r * a), Byte(c.g * a), Byte(c.b * a), Byte(a)};
        Vertex from = v, to = v;
        from.x = line.from.x, from.y = line.from.y, from.z = line.from.z;
        to.x = line.to.x, to.y = line.to.y, to.z = line.to.z;
        vertices_.push_back(from);
        vertices_.push_back(to);
    }
    if (vertices_.empty())
        return;
    frameStats_.lines += static_cast<int>(vertices_.size() / 2);
    UseProgram(viewProjection);
    Flush(GL_LINES, textures_->white(), 0, vertices_.size());
}

void GlRenderer::EndFrame() {
    textures_->EvictUnused(frame_);
    PaceFrames();
}

// Nothing else throttles a headless surface or a window without vsync, and a driver that
// draws on its own threads (llvmpipe) queues every frame it is given, each holding its
// command bins and the vertex stores it draws from: a game running at hundreds of frames a
// second piled up more than a gigabyte that way. Waiting for all but the newest frames keeps
// the driver busy while the next frame is built, and bounds what it holds.
void GlRenderer::PaceFrames() {
    if (!api_.FenceSync) {
        api_.Finish();
        return;
    }
    queuedFrames_.push_back(api_.FenceSync(gl::kSyncGpuCommandsComplete, 0));
    // Once the third frame's fence is pushed, the loop waits for the first one, leaving two
    // queued.
    while (queuedFrames_.size() > kQueuedFrames) {
        // A second at most: a lost fence must not hang the game.
        api_.ClientWaitSync(queuedFrames_.front(), gl::kSyncFlushCommandsBit, 1'000'000'000ull);
        api_.DeleteSync(queuedFrames_.front());
        queuedFrames_.pop_front();
    }
}

void GlRenderer::Finish() {
    api_.Finish();
}

bool GlRenderer::ReadPixels(int x, int y, int width, int height, Texture& out) {
    // Until a bind has recorded a size both limits are 0, and every block is refused.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > targetWidth_ ||
        y + height > targetHeight_) {
        return false;
    }
    if (out.width() != width || out.height() != height)
        out.Reinitialize(width, height);
    auto& pixels = out.mutablePixels32();
    // RGBA rows are a multiple of 4 bytes, so at this alignment GL writes them without gaps.
    api_.PixelStorei(GL_PACK_ALIGNMENT, 4);
    api_.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (Color32& p : pixels) {
        // Alpha 0 would divide by zero, and at 255 the colours are the same either way.
        if (p.a == 0 || p.a == 255)
            continue;
        // Divides by alpha with rounding: 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap
        // at 255 catches channels that exceed their alpha.
        auto straight = [a = p.a](uint8_t v) {
            return static_cast<uint8_t>(
                std::min(255u, (static_cast<unsigned>(v) * 255 + a / 2) / a));
        };
        p = Color32{straight(p.r), straight(p.g), straight(p.b), p.a};
    }
    out.Apply();
    return true;
}

RenderStats GlRenderer::stats() const {
    RenderStats s = frameStats_;
    s.textures = textures_->stats();
    return s;
}

}  // namespace platform
