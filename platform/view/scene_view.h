#pragma once
// Draws the engine's scene: every active camera in depth order, each with the sprite
// renderers it sees, into the window or into the camera's target texture; then the screen
// overlays (UI) and, while the debug overlay is on, the debug lines.

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/render/gl_renderer.h"
#include "platform/render/render_target.h"
#include "platform/view/frame_content.h"

namespace platform {

class Engine;
class Camera;
class Renderer;

class SceneView {
  public:
    explicit SceneView(GlRenderer& renderer) : renderer_(renderer) {}

    // Queued textures (Engine::textureUploads) are uploaded in steps of this many pixels
    // until this much of the frame is spent: the frame stays short on a slow machine, and a
    // fast one takes more a frame.
    static constexpr size_t kUploadPixelsPerStep = size_t{1} << 18;
    static constexpr double kUploadMillisecondsPerFrame = 12.0;

    // Uploads, gathers and draws one frame into the default target of width x height pixels.
    void Render(Engine& engine, int width, int height);

    // The steps of Render, for a loop that draws only frames that changed: a share of the
    // queued textures (uploaded whether or not the frame is drawn), what the frame shows (no
    // GL; its stamp tells whether it differs from the last), and the drawing of it.
    void UploadQueued(Engine& engine);
    FrameContent& Gather(Engine& engine, int width, int height);
    void Draw(Engine& engine, int width, int height);

    // Screen-space quads drawn on top of the cameras (the UI), in pixels from the bottom-left.
    using OverlaySource = FrameContent::OverlaySource;
    void set_overlay(OverlaySource source) { overlay_ = std::move(source); }

    // The sprites a camera sees, in the order they are handed to the renderer; no GL needed.
    // sources, when given, gets the renderer of each item.
    static void CollectSprites(const Engine& engine, const Camera& camera,
                               std::vector<SpriteDrawItem>& out,
                               std::vector<const Renderer*>* sources = nullptr);
    // What a camera sees of one renderer: false when it draws nothing there (not a sprite,
    // inactive, without a picture, or far off an orthographic camera's view).
    static bool SpriteItem(const Renderer& renderer, const Camera& camera, SpriteDrawItem& out);
    static Matrix4 ViewProjection(const Camera& camera);

    // Draws the cameras in the order given into an off-screen picture of out's size (the
    // first clears it with its colour), copies it into out with full alpha and leaves the
    // window bound again at width x height. No overlay is drawn.
    bool Capture(Engine& engine, const std::vector<Camera*>& cameras, Texture& out, int width,
                 int height, std::string& error);

  private:
    void RenderCamera(const FrameContent::CameraPass& pass, int width, int height);
    // Draws a large texture once, small and out of sight, as soon as it is uploaded: a
    // software GL compiles its drawing code for a new kind of texture on first use, and this
    // keeps that out of the frame that first shows the texture.
    void WarmUp(const Texture& texture);

    GlRenderer& renderer_;
    OverlaySource overlay_;
    FrameContent content_;
    std::vector<SpriteDrawItem> items_;
    std::map<const Camera*, std::unique_ptr<RenderTarget>> targets_;
    std::unique_ptr<RenderTarget> warmTarget_;
};

}  // namespace platform
