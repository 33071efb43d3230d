#include "platform/scene/renderer.h"

#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"

namespace platform {

MaterialPtr DefaultSpriteMaterial() {
    static MaterialPtr m = [] {
        auto mat = std::make_shared<Material>();
        mat->name = "Sprites-Default";
        return mat;
    }();
    return m;
}

Renderer::Renderer() : material_(DefaultSpriteMaterial()) {}

// A copy shares the original's material unless the original had its own, which is copied.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      material_(other.ownMaterial_ && other.material_ ? std::make_shared<Material>(*other.material_)
                                                      : other.material_),
      ownMaterial_(other.ownMaterial_),
      sortingOrder_(other.sortingOrder_) {}

void Renderer::MarkChanged() {
    if (attached())
        engine().MarkRendererChanged(*this);
}

void Renderer::set_sharedMaterial(MaterialPtr m) {
    material_ = std::move(m);
    ownMaterial_ = false;
    MarkChanged();
}

Material& Renderer::material() {
    // The caller may change it through what it gets.
    MarkChanged();
    if (!ownMaterial_) {
        material_ =
            material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
        material_->name += " (Instance)";
        ownMaterial_ = true;
    }
    return *material_;
}

std::array<Vector3, 4> SpriteRenderer::WorldCorners() const {
    Refresh();
    return cachedCorners_;
}

Bounds SpriteRenderer::bounds() const {
    Refresh();
    return cachedBounds_;
}

// Corners and bounds are worked out again only when the transform or the sprite changed: a
// board's frame asks for every piece's, and most pieces lie still.
void SpriteRenderer::Refresh() const {
    uint64_t stamp = transform().worldStamp();
    if (stamp == cachedStamp_ && cachedSprite_ == sprite_.get())
        return;
    Vector2 mn(0.0f), mx(0.0f);
    if (sprite_) {
        mn = sprite_->localMin();
        mx = sprite_->localMax();
    }
    const Matrix4& m = transform().localToWorldMatrix();
    auto at = [&](float x, float y) { return Vector3(m * Vector4(x, y, 0.0f, 1.0f)); };
    cachedCorners_ = {at(mn.x, mn.y), at(mx.x, mn.y), at(mx.x, mx.y), at(mn.x, mx.y)};
    Vector3 lo = cachedCorners_[0], hi = cachedCorners_[0];
    for (const Vector3& c : cachedCorners_) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    cachedBounds_.SetMinMax(lo, hi);
    cachedStamp_ = stamp;
    cachedSprite_ = sprite_.get();
}

}  // namespace platform
