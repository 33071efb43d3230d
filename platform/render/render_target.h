#pragma once
// An off-screen picture to draw into (a GL frame buffer with an RGBA colour texture), for
// screen capture, headless runs and golden-picture tests. Read it back with
// GlRenderer::ReadPixels after GlRenderer::BindTarget, or with ReadInto below.

#include <memory>
#include <string>

#include "core/texture.h"
#include "platform/render/gl_api.h"

namespace platform {

class GlRenderer;

class RenderTarget {
  public:
    // Returns nullptr and sets *error when the size is out of range or GL refuses the buffer.
    static std::unique_ptr<RenderTarget> Create(GlRenderer& renderer, int width, int height,
                                                std::string* error = nullptr);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    GLuint framebuffer() const { return framebuffer_; }
    GLuint colorTexture() const { return color_; }

    // Binds this target on the renderer and copies all of it into out (row 0 at the bottom).
    void ReadInto(Texture& out);

  private:
    RenderTarget(GlRenderer& renderer, int width, int height)
        : renderer_(renderer), width_(width), height_(height) {}

    GlRenderer& renderer_;
    int width_, height_;
    GLuint framebuffer_ = 0;
    GLuint color_ = 0;
};

}  // namespace platform
