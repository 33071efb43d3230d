/*
 * Draws text into textures and keeps recent results for reuse. The constructor finds a font file
 * and proves it opens; until then ok_ is false and the public drawing and measuring calls give
 * empty results. Render looks for a finished texture under a normalised key and calls Draw on a
 * miss. The cache is a hash map paired with a list in order of use, and the two must change
 * together, because each map entry holds an iterator into the list.
 */
#include "platform/text/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/log.h"

namespace platform {

namespace {
bool Readable(const std::string& path) {
    SDL_RWops* f = SDL_RWFromFile(path.c_str(), "rb");
    if (!f)
        return false;
    SDL_RWclose(f);
    return true;
}

int TtfAlign(TextAlignment a) {
    switch (a) {
        case TextAlignment::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextAlignment::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_LEFT;
    }
}
}  // namespace

// Mixes all four fields that equality compares. Different keys may still collide, such as
// alignment 1 with width 0 and alignment 0 with width 7919 for the same text and size; equality
// then tells them apart.
size_t TextRenderer::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<std::string>()(k.text);
    h ^= std::hash<int>()(k.size) + 0x9e3779b9 + (h << 6) + (h >> 2);
    h ^= std::hash<int>()(static_cast<int>(k.alignment) * 7919 + k.wrapWidth) + (h << 6);
    return h;
}

TextRenderer::TextRenderer(std::string fontPath, size_t cacheCapacity)
    : capacity_(std::max<size_t>(cacheCapacity, 1)) {
    if (TTF_Init() != 0) {
        error_ = std::string("the font library could not start: ") + TTF_GetError();
        Log::Error("Text: " + error_);
        return;
    }
    ttfStarted_ = true;
    std::vector<std::string> candidates;
    // A path given by the caller is the only candidate, with no fall back to the default fonts.
    if (!fontPath.empty()) {
        candidates.push_back(fontPath);
    } else {
        candidates = {kDefaultFont, kFallbackFont};
    }
    for (const std::string& path : candidates) {
        if (Readable(path)) {
            fontPath_ = path;
            break;
        }
    }
    if (fontPath_.empty()) {
        error_ = "no font found (tried";
        for (const std::string& path : candidates)
            error_ += " " + path;
        error_ += "; install fonts-dejavu-core)";
        Log::Error("Text: " + error_);
        return;
    }
    // Being readable does not make a file a font, so one size is opened as a trial. It stays in
    // fonts_ for later use.
    if (!Font(16)) {
        error_ = "font " + fontPath_ + " could not be opened: " + TTF_GetError();
        Log::Error("Text: " + error_);
        return;
    }
    ok_ = true;
}

// Fonts must be closed while the library is still running, so TTF_Quit comes last, and only if
// TTF_Init succeeded.
TextRenderer::~TextRenderer() {
    for (auto& [size, font] : fonts_)
        TTF_CloseFont(font);
    if (ttfStarted_)
        TTF_Quit();
}

// Opens each size once and keeps it. A failure is not stored, so the next call tries again.
TTF_Font* TextRenderer::Font(int size) {
    size = std::clamp(size, 1, 512);
    auto it = fonts_.find(size);
    if (it != fonts_.end())
        return it->second;
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), size);
    if (!font)
        return nullptr;
    fonts_.emplace(size, font);
    return font;
}

int TextRenderer::LineHeight(int size) {
    TTF_Font* font = ok_ ? Font(size) : nullptr;
    return font ? TTF_FontLineSkip(font) : 0;
}

// Decodes UTF-8 by hand: the lead byte gives the length and the top bits, and each following byte
// adds six. For "é", bytes C3 A9, that is 3 * 64 + 41 = 233. Each missing character is listed
// once, in order of first appearance; without a font, every character but the line break counts as
// missing.
std::u32string TextRenderer::MissingGlyphs(std::string_view text) {
    std::u32string missing;
    TTF_Font* font = ok_ ? Font(16) : nullptr;
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1   ? lead
                     : length == 2 ? lead & 0x1F
                     : length == 3 ? lead & 0x0F
                                   : lead & 0x07;
        for (int k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        if (c == '\n')
            continue;
        if ((!font || !TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) &&
            missing.find(c) == std::u32string::npos)
            missing.push_back(c);
    }
    return missing;
}

Vector2 TextRenderer::Measure(const std::string& text, int size) {
    TTF_Font* font = ok_ ? Font(size) : nullptr;
    int w = 0, h = 0;
    if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
        return {0, 0};
    return {static_cast<float>(w), static_cast<float>(h)};
}

std::shared_ptr<Texture> TextRenderer::Render(const std::string& text, int size,
                                              TextAlignment alignment, int wrapWidth) {
    if (!ok_)
        return nullptr;
    // Limits are applied before the lookup, so sizes 0 and 1, or widths -5 and 0, share one entry.
    Key key{text, std::clamp(size, 1, 512), alignment, std::max(wrapWidth, 0)};
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        // Splicing moves the list node without invalidating iterators, so the stored place stays
        // right.
        order_.splice(order_.begin(), order_, it->second.place);
        return it->second.texture;
    }
    std::shared_ptr<Texture> texture = Draw(key.text, key.size, alignment, key.wrapWidth);
    if (!texture)
        return nullptr;
    // The key goes in front first, so that order_.begin() is its own place. A failed draw never
    // gets here and is tried again next time.
    order_.push_front(key);
    cache_.emplace(key, Cached{texture, order_.begin()});
    if (cache_.size() > capacity_) {
        // The map entry goes first, while the key in the list still exists. Callers holding the
        // evicted texture keep it alive through their shared_ptr.
        cache_.erase(order_.back());
        order_.pop_back();
    }
    return texture;
}

std::shared_ptr<Texture> TextRenderer::Draw(const std::string& text, int size,
                                            TextAlignment alignment, int wrapWidth) {
    TTF_Font* font = Font(size);
    if (!font) {
        Log::Error(std::string("Text: font size ") + std::to_string(size) +
                   " could not be opened: " + TTF_GetError());
        return nullptr;
    }
    if (text.empty()) {
        auto empty = std::make_shared<Texture>(0, TTF_FontLineSkip(font), false);
        empty->Apply();
        return empty;
    }
    // The alignment is a setting of the font, which all texts of this size share, so it is set
    // before each drawing.
    TTF_SetFontWrappedAlign(font, TtfAlign(alignment));
    SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(
        font, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth));
    if (!drawn) {
        Log::Error("Text: \"" + text + "\" could not be drawn: " + TTF_GetError());
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) {
        Log::Error(std::string("Text: conversion failed: ") + SDL_GetError());
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(rgba->w, rgba->h, false);
    texture->set_name(text);
    texture->set_wrapMode(TextureWrapMode::Clamp);
    auto& pixels = texture->mutablePixels32();
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // SDL's rows run from the top; textures start at the bottom.
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) +
                          static_cast<size_t>(rgba->h - 1 - y) * static_cast<size_t>(rgba->pitch);
        Color32* dst = &pixels[static_cast<size_t>(y) * static_cast<size_t>(rgba->w)];
        // RGBA32 stores bytes as R, G, B, A on every platform, so pixel 2 has its alpha at byte
        // 11. Only alpha is taken; the colour is written as plain white.
        for (int x = 0; x < rgba->w; ++x)
            dst[x] = Color32{255, 255, 255, src[x * 4 + 3]};
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    texture->Apply();
    return texture;
}

void TextRenderer::ClearCache() {
    cache_.clear();
    order_.clear();
}

}  // namespace platform
