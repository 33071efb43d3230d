/*
 * Replaces the textures of UI images that are drawn much smaller than they are stored with copies
 * scaled to the drawn size. One function works out the target size in whole pixels. The other
 * walks the laid-out canvases, asks it for each image's size and swaps in a new sprite, leaving
 * the original sprite and texture unchanged.
 */
#include "shell/shown_size_pictures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "imaging/texture_utility.h"
#include "platform/scene/engine.h"
#include "platform/scene/sprite.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_layout.h"

namespace game {

PictureSize ShownPictureSize(int width, int height, float shownWidth, float shownHeight,
                             bool preserveAspect) {
    // An empty picture has no scale to compute, and the divisions below need nonzero sides.
    if (width < 1 || height < 1)
        return {std::max(width, 0), std::max(height, 0)};
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    float sx = std::max(shownWidth, 0.0f) / w;
    float sy = std::max(shownHeight, 0.0f) / h;
    // The smaller scale fits both sides: 400x200 shown in 100x100 takes 0.25 and gives 100x50.
    if (preserveAspect)
        sx = sy = std::min(sx, sy);
    // Rounds up, but forgives float noise: 100.0004 gives 100, not 101. The clamp keeps a side at
    // 1 or more and never enlarges the picture.
    auto side = [](float scaled, int most) {
        return std::clamp(static_cast<int>(std::ceil(scaled - 1e-3f)), 1, most);
    };
    return {side(w * sx, width), side(h * sy, height)};
}

int FitPicturesToShownSize(platform::Engine& engine) {
    std::map<std::pair<uint64_t, std::pair<int, int>>, platform::SpritePtr> copies;
    int fitted = 0;
    for (const platform::UiGraphicEntry& entry : platform::LayoutCanvases(engine)) {
        auto* image = dynamic_cast<platform::Image*>(entry.graphic);
        if (!image || !image->sprite || !image->sprite->texture)
            continue;
        const platform::Sprite& sprite = *image->sprite;
        const platform::Texture& picture = *sprite.texture;
        // A sprite of a part of its texture (a sheet) is drawn from that part only.
        if (sprite.rect.x != 0.0f || sprite.rect.y != 0.0f ||
            sprite.rect.width != static_cast<float>(picture.width()) ||
            sprite.rect.height != static_cast<float>(picture.height()))
            continue;
        const PictureSize size = ShownPictureSize(
            picture.width(), picture.height(), entry.rect.width * entry.canvasScale,
            entry.rect.height * entry.canvasScale, image->preserveAspect);
        // Skipped only when neither side is oversized enough; one such side is sufficient for a
        // copy.
        if (static_cast<float>(picture.width()) <= kShrinkAbove * static_cast<float>(size.width) &&
            static_cast<float>(picture.height()) <= kShrinkAbove * static_cast<float>(size.height))
            continue;
        // Images showing the same texture at the same size share one copy within this call.
        platform::SpritePtr& copy = copies[{picture.id(), {size.width, size.height}}];
        if (!copy) {
            platform::TexturePtr scaled = TextureUtility::Scale(picture, size.width, size.height);
            if (!scaled)
                continue;
            scaled->set_name(picture.name());
            scaled->set_wrapMode(picture.wrapMode());
            scaled->set_filterMode(picture.filterMode());
            // Pixels per unit shrink with the width, so the sprite keeps its size in units: 512
            // pixels at 100 and 128 at 25 both span 5.12.
            copy = platform::Sprite::Create(
                scaled,
                {0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)},
                sprite.pivot,
                sprite.pixelsPerUnit * static_cast<float>(size.width) /
                    static_cast<float>(picture.width()));
            copy->name = sprite.name;
        }
        image->sprite = copy;
        ++fitted;
    }
    return fitted;
}

}  // namespace game
