/*
 * Builds the draw-list quads for pictures and labels. Both work out a rectangle in canvas units,
 * have Quad map its corners to the screen, and take their colour from DrawColor, which mixes in
 * the tint and the inherited alpha. An image may shrink to keep its sprite's proportions. A label
 * keeps its rendered picture between frames and renders again only when an input it compares has
 * changed.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/text/text_renderer.h"

namespace platform {

Color Graphic::DrawColor(const UiDrawContext& ctx) const {
    Color c = color * tint_;
    c.a *= ctx.alpha;
    return c;
}

UiDrawItem Graphic::Quad(const UiDrawContext& ctx, const Rect& r) {
    UiDrawItem item;
    item.corners = {ctx.toScreen.Apply({r.x, r.y}), ctx.toScreen.Apply({r.xMax(), r.y}),
                    ctx.toScreen.Apply({r.xMax(), r.yMax()}), ctx.toScreen.Apply({r.x, r.yMax()})};
    return item;
}

void Image::AppendQuads(const UiDrawContext& ctx, UiDrawList& out) const {
    Rect r = ctx.rect;
    // Without a sprite or texture the image is still drawn, as a plain coloured rectangle.
    const Texture* tex = sprite ? sprite->texture.get() : nullptr;
    if (tex && preserveAspect && sprite->rect.width > 0 && sprite->rect.height > 0) {
        float aspect = sprite->rect.width / sprite->rect.height;
        // Shrinks the side that is too long and centres the rest: a square sprite in a 200 x 100
        // rectangle becomes 100 wide, moved right by 50.
        if (r.width / std::max(r.height, 1e-6f) > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    UiDrawItem item = Quad(ctx, r);
    item.color = DrawColor(ctx);
    if (tex && tex->width() > 0 && tex->height() > 0) {
        item.texture = sprite->texture;
        float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
        // The sprite's rectangle is in texture pixels; uv wants fractions, so x = 64 in a 256-wide
        // texture gives 0.25.
        item.uv = {sprite->rect.x / w, sprite->rect.y / h, sprite->rect.width / w,
                   sprite->rect.height / h};
    }
    out.push_back(std::move(item));
}

void Text::AppendQuads(const UiDrawContext& ctx, UiDrawList& out) const {
    if (text.empty() || !ctx.text || fontSize <= 0)
        return;
    int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * ctx.canvasScale)));
    // Alignment counts row by row from the top left, three to a row: 5 is column 2, row 1, so
    // right and middle.
    int a = static_cast<int>(alignment);
    int column = a % 3, row = a / 3;
    int wrapWidth =
        wrap ? std::max(1, static_cast<int>(std::lround(ctx.rect.width * ctx.canvasScale))) : 0;
    // Colour and position are applied to the quad below, so fading or moving a label reuses the
    // picture.
    if (!cached_ || cachedText_ != text || cachedSize_ != pixelSize || cachedBy_ != ctx.text ||
        cachedWrap_ != wrapWidth) {
        static constexpr TextAlignment kAlign[] = {TextAlignment::Left, TextAlignment::Center,
                                                   TextAlignment::Right};
        cached_ = ctx.text->Render(text, pixelSize, kAlign[column], wrapWidth);
        cachedText_ = text;
        cachedSize_ = pixelSize;
        cachedBy_ = ctx.text;
        cachedWrap_ = wrapWidth;
    }
    if (!cached_ || cached_->width() == 0 || cached_->height() == 0)
        return;
    // The picture was made at screen pixels; in canvas units it is that over the scale.
    float scale = ctx.canvasScale > 0.0f ? ctx.canvasScale : 1.0f;
    float w = cached_->width() / scale, h = cached_->height() / scale;
    const Rect& r = ctx.rect;
    float x = column == 0 ? r.x : (column == 1 ? r.x + (r.width - w) * 0.5f : r.xMax() - w);
    float y = row == 0 ? r.yMax() - h : (row == 1 ? r.y + (r.height - h) * 0.5f : r.y);
    // Whole pixels keep glyphs sharp when nothing scales the label.
    Vector2 p = ctx.toScreen.Apply({x, y});
    Vector2 snapped = glm::round(p);
    // The shift is found in screen pixels and divided by the scale to get canvas units: at scale
    // 2, a corner at 10.3 snaps to 10 by moving x by -0.15.
    Rect placed{x + (snapped.x - p.x) / std::max(ctx.toScreen.scale.x, 1e-6f),
                y + (snapped.y - p.y) / std::max(ctx.toScreen.scale.y, 1e-6f), w, h};
    UiDrawItem item = Quad(ctx, placed);
    item.texture = cached_;
    item.color = DrawColor(ctx);
    out.push_back(std::move(item));
}

}  // namespace platform
