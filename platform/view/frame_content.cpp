#include "platform/view/frame_content.h"

#include <algorithm>
#include <type_traits>

#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/view/scene_view.h"

namespace platform {

namespace {
// FNV-1a over the bytes of each value: cheap, and any changed bit shows.
class Stamp {
  public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value_ ^= p[i];
            value_ *= 0x100000001b3ull;
        }
    }
    template <class T>
    void Add(const T& v) {
        // Plain values only: their bytes are the value (floats and integers, no padding).
        static_assert(std::is_standard_layout_v<T>);
        Bytes(&v, sizeof v);
    }
    uint64_t value() const { return value_; }

  private:
    uint64_t value_ = 0xcbf29ce484222325ull;
};

// A camera's own picture is read back after every drawing of it, which bumps its version:
// what it shows is stamped through its camera's sprites instead.
void AddItems(Stamp& stamp, const std::vector<SpriteDrawItem>& items,
              const std::vector<const Texture*>& cameraTargets) {
    stamp.Add(items.size());
    for (const SpriteDrawItem& item : items) {
        if (item.texture) {
            stamp.Add(item.texture->id());
            if (std::find(cameraTargets.begin(), cameraTargets.end(), item.texture) ==
                cameraTargets.end())
                stamp.Add(item.texture->version());
        } else {
            stamp.Add(uint64_t{0});
        }
        stamp.Add(item.uv);
        stamp.Add(item.corners);
        stamp.Add(item.color);
        stamp.Add(item.sortingOrder);
        stamp.Add(item.depth);
        stamp.Add(item.relief);
    }
}
}  // namespace

void FrameContent::Gather(Engine& engine, const OverlaySource& overlay, int width, int height) {
    std::vector<Camera*>& cams = cameras_;
    cams.clear();
    for (Camera* c : engine.cameras()) {
        if (c->isActiveAndEnabled())
            cams.push_back(c);
    }
    // A stable order by depth; a scene has a few cameras, which an insertion sort orders
    // without the buffer a stable sort takes.
    for (size_t i = 1; i < cams.size(); ++i) {
        for (size_t k = i; k > 0 && cams[k]->depth < cams[k - 1]->depth; --k)
            std::swap(cams[k], cams[k - 1]);
    }
    passes_.resize(cams.size());
    std::vector<const Texture*>& cameraTargets = cameraTargets_;
    cameraTargets.clear();
    for (size_t i = 0; i < cams.size(); ++i) {
        CameraPass& pass = passes_[i];
        pass.camera = cams[i];
        pass.viewProjection = SceneView::ViewProjection(*cams[i]);
        pass.items.clear();
        SceneView::CollectSprites(engine, *cams[i], pass.items);
        if (cams[i]->targetTexture)
            cameraTargets.push_back(cams[i]->targetTexture.get());
    }
    overlay_.clear();
    if (overlay)
        overlay(engine, overlay_);

    Stamp stamp;
    stamp.Add(width);
    stamp.Add(height);
    stamp.Add(cams.size());
    for (size_t i = 0; i < cams.size(); ++i) {
        const CameraPass& pass = passes_[i];
        const Camera& c = *pass.camera;
        stamp.Add(&c);
        stamp.Add(pass.viewProjection);
        stamp.Add(c.backgroundColor);
        stamp.Add(c.targetTexture ? c.targetTexture->id() : uint64_t{0});
        AddItems(stamp, pass.items, cameraTargets);
    }
    AddItems(stamp, overlay_, cameraTargets);
    stamp_ = stamp.value();
}

}  // namespace platform

namespace platform {

bool FrameContent::DecideRedraw(Engine& engine) {
    if (stamp_ != drawnStamp_ || engine.debugOverlay())
        engine.frames().MarkChanged();
    return engine.frames().TakeRedraw();
}

}  // namespace platform
