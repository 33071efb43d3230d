#pragma once
// Text drawn with SDL_ttf into textures: white glyphs with alpha (row 0 at the bottom), so a
// sprite's colour tints them. DejaVu Sans by default. Results are cached by text, size,
// alignment and wrap width; the cache keeps the most recently used ones.

#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/math.h"
#include "core/texture.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

enum class TextAlignment { Left, Center, Right };

class TextRenderer {
  public:
    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kFallbackFont =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // fontPath empty: DejaVu Sans, or DejaVu Sans Bold when that is missing. When no font
    // opens, ok() is false, error() says which files were tried, and Render returns nullptr.
    explicit TextRenderer(std::string fontPath = "", size_t cacheCapacity = 256);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    const std::string& fontPath() const { return fontPath_; }

    // The text (UTF-8; "\n" breaks lines) at size pixels. wrapWidth > 0 breaks lines to fit
    // that many pixels. Lines line up within the picture as alignment says. Empty text gives
    // a zero-width texture one line high. Sizes are limited to 1..512.
    std::shared_ptr<Texture> Render(const std::string& text, int size,
                                    TextAlignment alignment = TextAlignment::Left,
                                    int wrapWidth = 0);
    // Width and height in pixels the text would have on one line (newlines not broken).
    Vector2 Measure(const std::string& text, int size);
    // Height of one line at this size.
    int LineHeight(int size);
    // The characters of the text (UTF-8) the font has no glyph for; empty when it draws them
    // all. Line breaks need none.
    std::u32string MissingGlyphs(std::string_view text);

    size_t cacheSize() const { return cache_.size(); }
    void ClearCache();

  private:
    TTF_Font* Font(int size);
    std::shared_ptr<Texture> Draw(const std::string& text, int size, TextAlignment alignment,
                                  int wrapWidth);

    struct Key {
        std::string text;
        int size;
        TextAlignment alignment;
        int wrapWidth;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    using Order = std::list<Key>;
    struct Cached {
        std::shared_ptr<Texture> texture;
        Order::iterator place;
    };

    bool ok_ = false;
    bool ttfStarted_ = false;
    std::string fontPath_, error_;
    size_t capacity_;
    std::unordered_map<int, TTF_Font*> fonts_;  // owned, closed in the destructor
    Order order_;                               // most recently used first
    std::unordered_map<Key, Cached, KeyHash> cache_;
};

}  // namespace platform
