#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/render_target.h"
#include "platform/render/shader_program.h"

namespace platform {

namespace {
// 16-bit indices reach 65,536 vertices, so quads go to GL in chunks of this many.
constexpr size_t kQuadsPerChunk = 16384;
// Frames the driver may hold queued before the game waits for the oldest.
constexpr size_t kQueuedFrames = 2;
// A drawing call's buffer is written again only after the driver is done with it.
constexpr size_t kBuffersPerStream = kQueuedFrames + 1;
// Runs of changed vertices closer than this are sent as one.
constexpr size_t kMergeGapVertices = 64;
// The bevel's light per unit of the difference of its two taps, which stand a step apart
// on each axis: as strong as the bevel a piece was once baked with, whose light was its
// blurred outline's slope per pixel times 0.55 times the step.
constexpr float kBevelStrength = 0.55f / 2.0f;
// The shadow's taps stand this many spreads apart from its centre on each axis.
constexpr float kShadowTapSpread = 0.7f;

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

// The relief programs' vertices also carry the tile, the relief and a texel's size; the
// mip bias a shadow samples with comes from how large a texel shows on the target.
const char* kReliefVertexShader = R"(
attribute vec3 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
attribute vec4 a_tile;
attribute vec4 a_relief;
attribute vec3 a_texel;
uniform mat4 u_viewProjection;
uniform vec2 u_halfViewport;
varying vec2 v_uv;
varying vec4 v_color;
varying vec4 v_tile;
varying vec3 v_relief;
void main() {
    vec4 p = u_viewProjection * vec4(a_position, 1.0);
    vec4 q = u_viewProjection * vec4(a_position + a_texel, 1.0);
    vec2 shown = (q.xy / q.w - p.xy / p.w) * u_halfViewport;
    float level = -log2(max(length(shown), 1e-6));
    // Read at least as coarse a level as the blur is wide, and none that neighbours share.
    float bias = clamp(a_relief.z - level, 0.0, max(a_relief.w - level, 0.0));
    v_uv = a_uv;
    v_color = a_color;
    v_tile = a_tile;
    v_relief = vec3(a_relief.xy, a_relief.w < 0.0 ? a_relief.z : bias);
    gl_Position = p;
}
)";

const char* kReliefFragmentHead = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#endif
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_color;
varying vec4 v_tile;
varying vec3 v_relief;
float Outline(vec2 uv, float bias) {
    vec2 inside = step(v_tile.xy, uv) * step(uv, v_tile.zw);
    return texture2D(u_texture, uv, bias).a * inside.x * inside.y;
}
)";

// The outline's slope along the light, from the top left to the bottom right (rows count
// upwards): the colour lightens towards white where the outline faces the light and darkens
// towards black where it faces away.
const char* kBevelFragmentBody = R"(
void main() {
    vec4 c = texture2D(u_texture, v_uv);
    vec2 s = v_relief.xy;
    float slope = Outline(v_uv + vec2(s.x, -s.y), 0.0) - Outline(v_uv + vec2(-s.x, s.y), 0.0);
    float light = clamp(slope * v_relief.z, -0.45, 0.45);
    vec3 lit = light > 0.0 ? c.rgb + (vec3(c.a) - c.rgb) * light : c.rgb * (1.0 + light);
    gl_FragColor = vec4(lit, c.a) * v_color;
}
)";

// The outline blurred: four taps most of a spread apart, each read from a mip level about as
// coarse as the spread, whose averaging and filtering make up the rest of it.
const char* kShadowFragmentBody = R"(
void main() {
    vec2 s = v_relief.xy;
    float b = v_relief.z;
    float a = Outline(v_uv + s, b) + Outline(v_uv - s, b) + Outline(v_uv + vec2(-s.x, s.y), b) +
              Outline(v_uv + vec2(s.x, -s.y), b);
    gl_FragColor = v_color * (a * 0.25);
}
)";

uint8_t Byte(float v) {
    return ChannelToByte(v);
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool SameVertex(const void* a, const void* b, size_t size) {
    return std::memcmp(a, b, size) == 0;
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
    const std::string reliefHead = kReliefFragmentHead;
    const std::initializer_list<const char*> attributes{"a_position", "a_uv",     "a_color",
                                                        "a_tile",     "a_relief", "a_texel"};
    programs_[kPlain].program =
        std::make_unique<ShaderProgram>(api_, kVertexShader, kFragmentShader, attributes);
    programs_[kBevel].program = std::make_unique<ShaderProgram>(
        api_, kReliefVertexShader, reliefHead + kBevelFragmentBody, attributes);
    programs_[kShadow].program = std::make_unique<ShaderProgram>(
        api_, kReliefVertexShader, reliefHead + kShadowFragmentBody, attributes);
    for (ProgramSlot& slot : programs_) {
        if (!slot.program->ok()) {
            if (error)
                *error = slot.program->error();
            return false;
        }
        slot.viewProjection = slot.program->Uniform("u_viewProjection");
        slot.texture = slot.program->Uniform("u_texture");
        slot.halfViewport = slot.program->Uniform("u_halfViewport");
    }
    textures_ = std::make_unique<TextureCache>(api_, settings.textures);

    std::vector<uint16_t> indices(kQuadsPerChunk * 6);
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
    GLenum glError = api_.GetError();
    if (glError != GL_NO_ERROR) {
        if (error)
            *error = "OpenGL error " + std::to_string(glError) + " while setting up";
        return false;
    }
    return true;
}

GlRenderer::~GlRenderer() {
    if (!api_.DeleteBuffers)
        return;
    for (gl::Sync frame : queuedFrames_)
        api_.DeleteSync(frame);
    textures_.reset();
    for (ProgramSlot& slot : programs_)
        slot.program.reset();
    for (Stream& stream : streams_) {
        if (!stream.buffers.empty())
            api_.DeleteBuffers(static_cast<GLsizei>(stream.buffers.size()), stream.buffers.data());
    }
    if (indexBuffer_)
        api_.DeleteBuffers(1, &indexBuffer_);
}

void GlRenderer::BeginFrame() {
    ++frame_;
    // Before this frame's textures go up: a scene's that died with it leave their atlas room,
    // and the pages they alone filled, to those of the scene that replaced it.
    textures_->EvictUnused(frame_);
    frameStats_ = RenderStats{};
    streamIndex_ = 0;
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

void GlRenderer::UseProgram(Program program, const Matrix4& viewProjection) {
    const ProgramSlot& slot = programs_[program];
    api_.UseProgram(slot.program->id());
    api_.UniformMatrix4fv(slot.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    api_.Uniform1i(slot.texture, 0);
    if (slot.halfViewport >= 0) {
        api_.Uniform2f(slot.halfViewport, 0.5f * static_cast<float>(targetWidth_),
                       0.5f * static_cast<float>(targetHeight_));
    }
}

void GlRenderer::SendVertices() {
    api_.Disable(GL_DEPTH_TEST);
    api_.Disable(GL_CULL_FACE);
    api_.Disable(GL_SCISSOR_TEST);
    api_.Enable(GL_BLEND);
    api_.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    api_.ActiveTexture(GL_TEXTURE0);
    if (streamIndex_ >= streams_.size()) {
        Stream stream;
        stream.buffers.resize(kBuffersPerStream);
        stream.sent.resize(kBuffersPerStream);
        stream.capacity.resize(kBuffersPerStream, 0);
        api_.GenBuffers(static_cast<GLsizei>(kBuffersPerStream), stream.buffers.data());
        streams_.push_back(std::move(stream));
    }
    Stream& stream = streams_[streamIndex_++];
    const size_t slot = frame_ % kBuffersPerStream;
    std::vector<Vertex>& sent = stream.sent[slot];
    api_.BindBuffer(GL_ARRAY_BUFFER, stream.buffers[slot]);
    api_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    const size_t n = vertices_.size();
    if (n > stream.capacity[slot]) {
        // Room to grow, so a board that gains a few sprites keeps its buffer.
        stream.capacity[slot] = std::max(n, stream.capacity[slot] * 2);
        api_.BufferData(GL_ARRAY_BUFFER,
                        static_cast<GLsizeiptr>(stream.capacity[slot] * sizeof(Vertex)), nullptr,
                        GL_DYNAMIC_DRAW);
        sent.clear();
    }
    auto send = [&](size_t from, size_t to) {
        api_.BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(from * sizeof(Vertex)),
                           static_cast<GLsizeiptr>((to - from) * sizeof(Vertex)),
                           vertices_.data() + from);
        frameStats_.vertexBytesSent += (to - from) * sizeof(Vertex);
        std::copy(vertices_.begin() + static_cast<long>(from),
                  vertices_.begin() + static_cast<long>(to),
                  sent.begin() + static_cast<long>(from));
    };
    const size_t held = std::min(sent.size(), n);
    sent.resize(n);
    size_t runStart = n, lastChanged = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i < held && SameVertex(&vertices_[i], &sent[i], sizeof(Vertex)))
            continue;
        if (runStart == n) {
            runStart = i;
        } else if (i - lastChanged > kMergeGapVertices) {
            send(runStart, lastChanged + 1);
            runStart = i;
        }
        lastChanged = i;
    }
    if (runStart != n)
        send(runStart, lastChanged + 1);
    for (GLuint i = 0; i < 6; ++i)
        api_.EnableVertexAttribArray(i);
}

void GlRenderer::Flush(GLenum mode, GLuint texture, size_t firstVertex, size_t vertexCount) {
    const size_t base = firstVertex * sizeof(Vertex);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    api_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, x)));
    api_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, u)));
    api_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(Vertex, r)));
    api_.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, tile)));
    api_.VertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, relief)));
    api_.VertexAttribPointer(5, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, texel)));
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
    // Sorted by sorting order, then farther first, then as given: the index in the low bits
    // keeps equal keys in their order without the buffer a stable sort would take.
    order_.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& c = items[i].corners;
        if (Finite(c[0]) && Finite(c[1]) && Finite(c[2]) && Finite(c[3]) &&
            std::isfinite(items[i].depth)) {
            order_.push_back(i);
        }
    }
    std::sort(order_.begin(), order_.end(), [&](uint64_t a, uint64_t b) {
        const SpriteDrawItem& x = items[a];
        const SpriteDrawItem& y = items[b];
        if (x.sortingOrder != y.sortingOrder)
            return x.sortingOrder < y.sortingOrder;
        if (x.depth != y.depth)
            return x.depth > y.depth;
        return a < b;
    });

    vertices_.clear();
    batches_.clear();
    for (uint64_t index : order_) {
        const SpriteDrawItem& item = items[index];
        const bool relief = item.relief.kind != ReliefKind::None && item.texture;
        TextureBinding b{textures_->white()};
        if (item.texture) {
            const Rect& uv = item.uv;
            bool outside = uv.x < 0.0f || uv.y < 0.0f || uv.xMax() > 1.0f || uv.yMax() > 1.0f;
            b = textures_->Acquire(*item.texture, outside && !relief, frame_);
        }
        const float u0 = b.uOffset + item.uv.x * b.uScale;
        const float u1 = b.uOffset + item.uv.xMax() * b.uScale;
        const float v0 = b.vOffset + item.uv.y * b.vScale;
        const float v1 = b.vOffset + item.uv.yMax() * b.vScale;
        const Color& c = item.color;
        const float a = Clamp01(c.a);
        const uint8_t r = Byte(c.r * a), g = Byte(c.g * a), bl = Byte(c.b * a), al = Byte(a);
        const float us[4] = {u0, u1, u1, u0};
        const float vs[4] = {v0, v0, v1, v1};
        Program program = kPlain;
        float reliefAttr[4] = {0, 0, 0, 0};
        Vector3 texel(0.0f);
        if (relief) {
            const float tw = static_cast<float>(std::max(1, item.texture->width()));
            const float th = static_cast<float>(std::max(1, item.texture->height()));
            const float texelU = b.uScale / tw, texelV = b.vScale / th;
            const float radius = std::max(item.relief.radius, 0.5f);
            const float across = std::fabs(item.uv.width) * tw;
            if (across > 0.0f)
                texel = (item.corners[1] - item.corners[0]) / across;
            if (item.relief.kind == ReliefKind::Bevel) {
                program = kBevel;
                // The taps stand as far out as the ramp's half width.
                const float step = radius + 0.5f;
                reliefAttr[0] = step * texelU;
                reliefAttr[1] = step * texelV;
                reliefAttr[2] = kBevelStrength;
                reliefAttr[3] = -1.0f;  // no mip bias
            } else {
                program = kShadow;
                reliefAttr[0] = kShadowTapSpread * radius * texelU;
                reliefAttr[1] = kShadowTapSpread * radius * texelV;
                reliefAttr[2] = std::log2(radius);
                reliefAttr[3] = b.cleanLevels;
            }
        }
        const float tile[4] = {b.uOffset, b.vOffset, b.uOffset + b.uScale, b.vOffset + b.vScale};
        size_t quad = vertices_.size() / 4;
        for (int k = 0; k < 4; ++k) {
            const Vector3& p = item.corners[static_cast<size_t>(k)];
            vertices_.push_back(Vertex{p.x,
                                       p.y,
                                       p.z,
                                       us[k],
                                       vs[k],
                                       r,
                                       g,
                                       bl,
                                       al,
                                       {tile[0], tile[1], tile[2], tile[3]},
                                       {reliefAttr[0], reliefAttr[1], reliefAttr[2], reliefAttr[3]},
                                       {texel.x, texel.y, texel.z}});
        }
        if (batches_.empty() || batches_.back().texture != b.texture ||
            batches_.back().program != program || quad % kQuadsPerChunk == 0) {
            batches_.push_back(Batch{b.texture, program, quad, 1});
        } else {
            ++batches_.back().quadCount;
        }
    }
    frameStats_.sprites += static_cast<int>(order_.size());
    if (vertices_.empty())
        return;
    SendVertices();
    Program current = kPrograms;
    for (const Batch& batch : batches_) {
        if (batch.program != current) {
            UseProgram(batch.program, viewProjection);
            current = batch.program;
        }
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
        Vertex v{};
        v.u = v.v = 0.5f;
        v.r = Byte(c.r * a), v.g = Byte(c.g * a), v.b = Byte(c.b * a), v.a = Byte(a);
        Vertex from = v, to = v;
        from.x = line.from.x, from.y = line.from.y, from.z = line.from.z;
        to.x = line.to.x, to.y = line.to.y, to.z = line.to.z;
        vertices_.push_back(from);
        vertices_.push_back(to);
    }
    if (vertices_.empty())
        return;
    frameStats_.lines += static_cast<int>(vertices_.size() / 2);
    SendVertices();
    UseProgram(kPlain, viewProjection);
    Flush(GL_LINES, textures_->white(), 0, vertices_.size());
}

void GlRenderer::EndFrame() {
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
    // A few fences in a list that keeps its room: a frame takes no memory for them.
    queuedFrames_.reserve(kQueuedFrames + 1);
    queuedFrames_.push_back(api_.FenceSync(gl::kSyncGpuCommandsComplete, 0));
    while (queuedFrames_.size() > kQueuedFrames) {
        // A second at most: a lost fence must not hang the game.
        api_.ClientWaitSync(queuedFrames_.front(), gl::kSyncFlushCommandsBit, 1'000'000'000ull);
        api_.DeleteSync(queuedFrames_.front());
        queuedFrames_.erase(queuedFrames_.begin());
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

bool GlRenderer::ReadTexture(const Texture& texture, int x, int y, int width, int height,
                             std::vector<Color32>& out) {
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > texture.width() ||
        y + height > texture.height())
        return false;
    GLuint glTexture = 0;
    int tx = 0, ty = 0;
    if (!textures_->LevelZeroOf(texture, glTexture, tx, ty))
        return false;
    // An error left by an earlier call would read as this one's.
    for (int i = 0; i < 8 && api_.GetError() != GL_NO_ERROR; ++i) {
    }
    GLint bound = 0;
    api_.GetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    GLuint framebuffer = 0;
    api_.GenFramebuffers(1, &framebuffer);
    api_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    api_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, glTexture, 0);
    bool read = api_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    std::vector<Color32> pixels;
    if (read) {
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        api_.PixelStorei(GL_PACK_ALIGNMENT, 4);
        api_.ReadPixels(tx + x, ty + y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        read = api_.GetError() == GL_NO_ERROR &&
               std::all_of(pixels.begin(), pixels.end(), [](Color32 p) { return p.a == 255; });
    }
    api_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    api_.DeleteFramebuffers(1, &framebuffer);
    if (!read)
        return false;
    // Opaque, the premultiplied colour is the colour itself.
    out = std::move(pixels);
    return true;
}

RenderStats GlRenderer::stats() const {
    RenderStats s = frameStats_;
    s.textures = textures_->stats();
    return s;
}

}  // namespace platform
