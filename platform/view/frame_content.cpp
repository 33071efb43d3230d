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

// What an item shows but its picture's version (a camera's own picture is read back after
// every drawing of it, which bumps its version: that is stamped through its camera's sprites).
void AddItem(Stamp& stamp, const SpriteDrawItem& item) {
    stamp.Add(item.texture ? item.texture->id() : uint64_t{0});
    stamp.Add(item.uv);
    stamp.Add(item.corners);
    stamp.Add(item.color);
    stamp.Add(item.sortingOrder);
    stamp.Add(item.depth);
    stamp.Add(item.relief);
}

uint64_t ItemHash(const SpriteDrawItem& item) {
    Stamp stamp;
    AddItem(stamp, item);
    return stamp.value();
}

// The pictures' versions: one read a sprite, so a picture changed in place shows.
void AddVersions(Stamp& stamp, const std::vector<SpriteDrawItem>& items,
                 const std::vector<const Texture*>& cameraTargets) {
    for (const SpriteDrawItem& item : items) {
        if (item.texture &&
            (cameraTargets.empty() || std::find(cameraTargets.begin(), cameraTargets.end(),
                                                item.texture) == cameraTargets.end()))
            stamp.Add(item.texture->version());
    }
}
}  // namespace

void FrameContent::Rebuild(const Engine& engine, CameraPass& pass) {
    pass.items.clear();
    pass.sources.clear();
    SceneView::CollectSprites(engine, *pass.camera, pass.items, &pass.sources);
    renderersVisited_ += engine.renderers().size();
    pass.slots.clear();
    for (size_t i = 0; i < pass.sources.size(); ++i)
        pass.slots.emplace_back(pass.sources[i], static_cast<uint32_t>(i));
    std::sort(pass.slots.begin(), pass.slots.end());
    Stamp stamp;
    stamp.Add(pass.items.size());
    for (const SpriteDrawItem& item : pass.items)
        AddItem(stamp, item);
    if (stamp.value() != pass.itemsHash || pass.itemsHash == 0)
        ++pass.revision;
    pass.itemsHash = stamp.value();
}

bool FrameContent::Update(const Engine& engine, CameraPass& pass) {
    SpriteDrawItem item;
    for (const Renderer* r : engine.changedRenderers()) {
        ++renderersVisited_;
        const bool shown = SceneView::SpriteItem(*r, *pass.camera, item);
        const auto slot = std::lower_bound(pass.slots.begin(), pass.slots.end(),
                                           std::pair<const Renderer*, uint32_t>(r, 0));
        const bool listed = slot != pass.slots.end() && slot->first == r;
        if (shown != listed)
            return false;
        if (!shown)
            continue;
        SpriteDrawItem& kept = pass.items[slot->second];
        if (ItemHash(kept) == ItemHash(item))
            continue;
        kept = item;
        ++pass.revision;
        // The whole list's hash is no longer known: the next rebuild counts as a change.
        pass.itemsHash = 0;
    }
    return true;
}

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
    // The lists are built again when objects, their activity or components changed, or when
    // another reader took the engine's changes; else only the renderers that changed are
    // looked at.
    const bool rebuild = builtFor_ != &engine || builtRevision_ != engine.hierarchyRevision() ||
                         changesTaken_ != engine.changedRenderersTaken();
    renderersVisited_ = 0;
    passes_.resize(cams.size());
    std::vector<const Texture*>& cameraTargets = cameraTargets_;
    cameraTargets.clear();
    for (size_t i = 0; i < cams.size(); ++i) {
        CameraPass& pass = passes_[i];
        const Matrix4 viewProjection = SceneView::ViewProjection(*cams[i]);
        const bool moved = pass.camera != cams[i] || pass.viewProjection != viewProjection;
        pass.camera = cams[i];
        pass.viewProjection = viewProjection;
        if (rebuild || moved || !Update(engine, pass))
            Rebuild(engine, pass);
        if (cams[i]->targetTexture)
            cameraTargets.push_back(cams[i]->targetTexture.get());
    }
    engine.ClearChangedRenderers();
    builtFor_ = &engine;
    builtRevision_ = engine.hierarchyRevision();
    changesTaken_ = engine.changedRenderersTaken();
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
        stamp.Add(pass.revision);
        AddVersions(stamp, pass.items, cameraTargets);
    }
    stamp.Add(overlay_.size());
    for (const SpriteDrawItem& item : overlay_)
        AddItem(stamp, item);
    AddVersions(stamp, overlay_, cameraTargets);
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
