#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "platform/text/text_renderer.h"
#include "platform/text/translator.h"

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

namespace {

// The widest run of text between spaces and line breaks: what wrapping cannot make narrower.
int WidestWord(TextRenderer& renderer, std::string_view text, int size) {
    int widest = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(" \n", start);
        if (end == std::string_view::npos)
            end = text.size();
        if (end > start)
            widest = std::max(
                widest,
                static_cast<int>(
                    renderer.Measure(std::string(text.substr(start, end - start)), size).x));
        start = end + 1;
    }
    return widest;
}

}  // namespace

void Text::AppendQuads(const UiDrawContext& ctx, UiDrawList& out) const {
    drawnSize_ = {0.0f, 0.0f};
    if (text.empty() || !ctx.text || fontSize <= 0)
        return;
    int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * ctx.canvasScale)));
    int a = static_cast<int>(alignment);
    int column = a % 3, row = a / 3;
    int boxWidth = static_cast<int>(std::lround(ctx.rect.width * ctx.canvasScale));
    int boxHeight = static_cast<int>(std::lround(ctx.rect.height * ctx.canvasScale));
    int wrapWidth = wrap ? std::max(1, boxWidth) : 0;
    std::uint64_t language = ctx.translator ? ctx.translator->revision() + 1 : 0;
    if (!cached_ || cachedText_ != text || cachedSize_ != pixelSize || cachedBy_ != ctx.text ||
        cachedWrap_ != wrapWidth || cachedLanguage_ != language || cachedBoxWidth_ != boxWidth ||
        cachedBoxHeight_ != boxHeight || cachedMinSize_ != ctx.minTextPixels) {
        static constexpr TextAlignment kAlign[] = {TextAlignment::Left, TextAlignment::Center,
                                                   TextAlignment::Right};
        std::string shown(ctx.translator ? ctx.translator->Translate(text)
                                         : std::string_view(text));
        // A text longer than its box (a long word, a language that says more) is drawn
        // smaller until it fits, never cut or spilling out; a single line is never shrunk for
        // height, so a box drawn tighter than its font keeps its look.
        int size = pixelSize;
        // On a phone no label is drawn below the readable size; what still does not fit there
        // loses its end to an ellipsis.
        const int smallest = std::max({6, pixelSize / 2, std::min(pixelSize, ctx.minTextPixels)});
        const int lineLimit = std::max(boxHeight, ctx.text->LineHeight(pixelSize));
        auto fits = [&](const std::string& t) {
            const int width = wrap ? WidestWord(*ctx.text, t, size) : cached_->width();
            return width <= boxWidth + 1 && cached_->height() <= lineLimit + 1;
        };
        while (true) {
            cached_ = ctx.text->Render(shown, size, kAlign[column], wrapWidth);
            if (!cached_ || boxWidth <= 0 || fits(shown))
                break;
            if (size <= smallest) {
                if (ctx.minTextPixels > 0) {
                    std::string cut = shown;
                    while (!cut.empty()) {
                        // Whole characters go: a UTF-8 lead byte ends the cut.
                        while (!cut.empty()) {
                            const unsigned char c = static_cast<unsigned char>(cut.back());
                            cut.pop_back();
                            if ((c & 0xC0) != 0x80)
                                break;
                        }
                        cached_ = ctx.text->Render(cut + "\u2026", size, kAlign[column], wrapWidth);
                        if (!cached_ || fits(cut + "\u2026"))
                            break;
                    }
                }
                break;
            }
            size = std::max(smallest, size * 9 / 10);
        }
        fittedSize_ = size;
        cachedMinSize_ = ctx.minTextPixels;
        cachedText_ = text;
        cachedSize_ = pixelSize;
        cachedBy_ = ctx.text;
        cachedWrap_ = wrapWidth;
        cachedLanguage_ = language;
        cachedBoxWidth_ = boxWidth;
        cachedBoxHeight_ = boxHeight;
    }
    if (!cached_ || cached_->width() == 0 || cached_->height() == 0)
        return;
    // The picture was made at screen pixels; in canvas units it is that over the scale.
    float scale = ctx.canvasScale > 0.0f ? ctx.canvasScale : 1.0f;
    float w = cached_->width() / scale, h = cached_->height() / scale;
    drawnSize_ = {w, h};
    const Rect& r = ctx.rect;
    float x = column == 0 ? r.x : (column == 1 ? r.x + (r.width - w) * 0.5f : r.xMax() - w);
    float y = row == 0 ? r.yMax() - h : (row == 1 ? r.y + (r.height - h) * 0.5f : r.y);
    // Whole pixels keep glyphs sharp when nothing scales the label.
    Vector2 p = ctx.toScreen.Apply({x, y});
    Vector2 snapped = glm::round(p);
    Rect placed{x + (snapped.x - p.x) / std::max(ctx.toScreen.scale.x, 1e-6f),
                y + (snapped.y - p.y) / std::max(ctx.toScreen.scale.y, 1e-6f), w, h};
    UiDrawItem item = Quad(ctx, placed);
    item.texture = cached_;
    item.color = DrawColor(ctx);
    out.push_back(std::move(item));
}

}  // namespace platform
