#pragma once
// Renderers: components that draw something at their object's transform and report its world
// box. SpriteRenderer draws one sprite as a textured quad.

#include <array>

#include "platform/scene/component.h"
#include "platform/scene/material.h"
#include "platform/scene/sprite.h"

namespace platform {

struct ComponentType;

class Renderer : public Component {
  public:
    Renderer();
    Renderer(const Renderer& other);

    // World-space axis-aligned box of the transformed shape.
    virtual Bounds bounds() const = 0;

    // The shared material; setting it drops any copy of this renderer's own.
    const MaterialPtr& sharedMaterial() const { return material_; }
    void set_sharedMaterial(MaterialPtr m);
    void set_material(MaterialPtr m) { set_sharedMaterial(std::move(m)); }
    // This renderer's own material: copied from the shared one on first use.
    Material& material();
    bool hasOwnMaterial() const { return ownMaterial_; }

    int sortingOrder() const { return sortingOrder_; }
    void set_sortingOrder(int order) {
        sortingOrder_ = order;
        MarkChanged();
    }

  protected:
    // Tells the engine that what this renderer draws changed, so the frame's sprite list
    // updates it (its pose tells through its transform).
    void MarkChanged();

    MaterialPtr material_;
    bool ownMaterial_ = false;
    int sortingOrder_ = 0;

  private:
    friend class Engine;
    bool changeQueued_ = false;  // in the engine's list of changed renderers
};

class SpriteRenderer : public Renderer {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "SpriteRenderer";
    static void Bind(ComponentType& t);

    SpriteRenderer() = default;
    SpriteRenderer(const SpriteRenderer&) = default;
    std::unique_ptr<Component> CloneInstance() const override {
        return std::make_unique<SpriteRenderer>(*this);
    }

    const SpritePtr& sprite() const { return sprite_; }
    void set_sprite(SpritePtr s) {
        sprite_ = std::move(s);
        cachedStamp_ = 0;
        MarkChanged();
    }
    const Color& color() const { return color_; }
    void set_color(const Color& c) {
        color_ = c;
        MarkChanged();
    }
    bool flipX() const { return flipX_; }
    bool flipY() const { return flipY_; }
    void set_flipX(bool f) {
        flipX_ = f;
        MarkChanged();
    }
    void set_flipY(bool f) {
        flipY_ = f;
        MarkChanged();
    }

    Bounds bounds() const override;
    // The quad's corners in world space: bottom-left, bottom-right, top-right, top-left.
    std::array<Vector3, 4> WorldCorners() const;

  private:
    void Refresh() const;

    SpritePtr sprite_;
    Color color_ = Color::White();
    bool flipX_ = false, flipY_ = false;
    mutable uint64_t cachedStamp_ = 0;
    mutable const Sprite* cachedSprite_ = nullptr;
    mutable Bounds cachedBounds_;
    mutable std::array<Vector3, 4> cachedCorners_{};
};

}  // namespace platform
