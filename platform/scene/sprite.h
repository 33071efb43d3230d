#pragma once
// A sprite: a rectangle of a texture (pixels), a pivot (normalised within the rectangle) and
// how many texture pixels make one world unit.

#include <memory>

#include "core/math.h"
#include "core/texture.h"
#include "platform/render/sprite_relief.h"

namespace platform {

struct Sprite {
    TexturePtr texture;
    Rect rect;                  // pixels, from the texture's bottom-left
    Vector2 pivot{0.5f, 0.5f};  // normalised
    float pixelsPerUnit = 100.0f;
    std::string name;
    // Drawn from the picture's outline as it is drawn; the rectangle may then reach past the
    // texture (a shadow's blur), where the picture counts as transparent.
    SpriteRelief relief;

    static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect, Vector2 pivot,
                                          float pixelsPerUnit = 100.0f) {
        auto s = std::make_shared<Sprite>();
        s->texture = std::move(texture);
        s->rect = rect;
        s->pivot = pivot;
        s->pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
        return s;
    }
    // Size in world units and the quad's corners in local space.
    Vector2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    Vector2 localMin() const { return -pivot * worldSize(); }
    Vector2 localMax() const { return (Vector2(1.0f) - pivot) * worldSize(); }
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace platform
