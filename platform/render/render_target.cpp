/*
 * Creates an off-screen RGBA texture with a frame buffer around it, deletes both, and reads the
 * picture back through the renderer. Creation and destruction both go through the renderer's
 * function table, so the renderer must outlive its targets. Create ends with frame buffer 0 bound
 * and does not touch the size the renderer has recorded, so bind a target on the renderer before
 * drawing next.
 */
#include "platform/render/render_target.h"

#include "platform/render/gl_renderer.h"

namespace platform {

std::unique_ptr<RenderTarget> RenderTarget::Create(GlRenderer& renderer, int width, int height,
                                                   std::string* error) {
    const gl::Api& api = renderer.api();
    GLint maxSize = 0;
    api.GetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width <= 0 || height <= 0 || (maxSize > 0 && (width > maxSize || height > maxSize))) {
        if (error) {
            *error = "render target size " + std::to_string(width) + " x " +
                     std::to_string(height) + " is out of range";
        }
        return nullptr;
    }
    std::unique_ptr<RenderTarget> t(new RenderTarget(renderer, width, height));
    api.GenTextures(1, &t->color_);
    api.BindTexture(GL_TEXTURE_2D, t->color_);
    api.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists, so a mipmapping minification filter would leave the texture incomplete.
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    api.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    api.GenFramebuffers(1, &t->framebuffer_);
    api.BindFramebuffer(GL_FRAMEBUFFER, t->framebuffer_);
    api.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->color_, 0);
    GLenum status = api.CheckFramebufferStatus(GL_FRAMEBUFFER);
    api.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // On failure t's destructor deletes the texture and frame buffer made above.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (error)
            *error = "off-screen frame buffer incomplete (status " + std::to_string(status) + ")";
        return nullptr;
    }
    return t;
}

RenderTarget::~RenderTarget() {
    const gl::Api& api = renderer_.api();
    if (framebuffer_)
        api.DeleteFramebuffers(1, &framebuffer_);
    if (color_)
        api.DeleteTextures(1, &color_);
}

// The target stays bound on the renderer afterwards.
void RenderTarget::ReadInto(Texture& out) {
    renderer_.BindTarget(*this);
    renderer_.ReadPixels(0, 0, width_, height_, out);
}

}  // namespace platform
