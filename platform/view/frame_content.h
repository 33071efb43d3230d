#pragma once
// What one frame shows, gathered without GL: every active camera in depth order with the
// sprites it sees, and the screen overlays (the UI) over them. Its stamp sums up all of it
// (positions, pictures and their versions, colours, cameras, the screen's size), so two
// frames with equal stamps look the same and the second need not be drawn.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/math.h"
#include "platform/render/gl_renderer.h"

namespace platform {

class Engine;
class Camera;
class Renderer;

class FrameContent {
  public:
    // Screen-space quads drawn on top of the cameras (the UI), in pixels from the bottom-left.
    using OverlaySource = std::function<void(Engine&, std::vector<SpriteDrawItem>&)>;

    struct CameraPass {
        Camera* camera = nullptr;
        Matrix4 viewProjection{1.0f};
        std::vector<SpriteDrawItem> items;
        // Kept from frame to frame: the renderer of each item, (renderer, item) sorted by
        // renderer to find one, and a count of the changes to the items.
        std::vector<const Renderer*> sources;
        std::vector<std::pair<const Renderer*, uint32_t>> slots;
        uint64_t itemsHash = 0;
        uint64_t revision = 0;
    };

    // Replaces what was gathered before; the overlay's source may be empty.
    void Gather(Engine& engine, const OverlaySource& overlay, int width, int height);

    const std::vector<CameraPass>& passes() const { return passes_; }
    const std::vector<SpriteDrawItem>& overlay() const { return overlay_; }
    uint64_t stamp() const { return stamp_; }
    // Renderers the last Gather looked at: all of them when its lists were built again (the
    // objects or a camera changed), else only those that changed since the frame before.
    size_t renderersVisited() const { return renderersVisited_; }

    // The drawing stage's decision for the frame gathered last: the engine's schedule is told
    // of a change when it differs from the frame last drawn, and its decision is taken (see
    // FrameSchedule::TakeRedraw). Call Drawn once it is drawn.
    bool DecideRedraw(Engine& engine);
    void Drawn() { drawnStamp_ = stamp_; }

  private:
    // Builds a pass's lists from all the renderers, or updates the items of the renderers
    // that changed; false when a change needs the whole list (a sprite shown or hidden).
    void Rebuild(const Engine& engine, CameraPass& pass);
    bool Update(const Engine& engine, CameraPass& pass);

    std::vector<CameraPass> passes_;  // kept between frames, so their lists keep their room
    const Engine* builtFor_ = nullptr;
    uint64_t builtRevision_ = 0;
    uint64_t changesTaken_ = 0;  // the engine's count of takings when this took its last
    size_t renderersVisited_ = 0;
    // Scratch lists kept for the same reason: gathering a frame allocates nothing.
    std::vector<Camera*> cameras_;
    std::vector<const Texture*> cameraTargets_;
    std::vector<SpriteDrawItem> overlay_;
    uint64_t stamp_ = 0;
    uint64_t drawnStamp_ = 0;
};

}  // namespace platform
