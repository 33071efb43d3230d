#pragma once
// Things a canvas draws: images (a sprite or a solid colour) and text labels. A graphic that
// is a raycast target counts for hit tests: it is what the pointer is over.

#include <cstdint>
#include <string>

#include "core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/sprite.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_list.h"

namespace platform {

struct ComponentType;

class TextRenderer;
class Translator;

// Everything a graphic needs to append its quads.
struct UiDrawContext {
    Rect rect;          // the graphic's rectangle, canvas units
    UiAffine toScreen;  // canvas units to pixels
    float canvasScale = 1.0f;
    float alpha = 1.0f;  // of the canvas groups above it
    TextRenderer* text = nullptr;
    // The run's language; none: texts are drawn as they are written.
    const Translator* translator = nullptr;
    // Labels are never drawn smaller than this many pixels (0: as small as they must).
    int minTextPixels = 0;
};

class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    // Set by a selectable that uses this graphic to show its state.
    const Color& tint() const { return tint_; }
    void set_tint(const Color& c) { tint_ = c; }

    virtual void AppendQuads(const UiDrawContext& ctx, UiDrawList& out) const = 0;

  protected:
    Color DrawColor(const UiDrawContext& ctx) const;
    static UiDrawItem Quad(const UiDrawContext& ctx, const Rect& r);

  private:
    Color tint_ = Color::White();
};

class Image : public Graphic {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "Image";
    static void Bind(ComponentType& t);

    Image() = default;
    Image(const Image&) = default;
    std::unique_ptr<Component> CloneInstance() const override {
        return std::make_unique<Image>(*this);
    }

    SpritePtr sprite;
    // Keeps the sprite's shape, centred in the rectangle.
    bool preserveAspect = false;

    void AppendQuads(const UiDrawContext& ctx, UiDrawList& out) const override;
};

// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "Text";
    static void Bind(ComponentType& t);

    Text() { raycastTarget = false; }
    Text(const Text& other)
        : Graphic(other),
          text(other.text),
          fontSize(other.fontSize),
          alignment(other.alignment),
          wrap(other.wrap) {}
    std::unique_ptr<Component> CloneInstance() const override {
        return std::make_unique<Text>(*this);
    }

    std::string text;
    int fontSize = 24;  // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // Breaks lines to fit the rectangle's width.
    bool wrap = true;

    void SetText(std::string value) { text = std::move(value); }
    void AppendQuads(const UiDrawContext& ctx, UiDrawList& out) const override;
    // The size, in canvas units, of the text as it was last drawn (translated and fitted).
    Vector2 drawnSize() const { return drawnSize_; }
    // The pixel size of the font it was last drawn at, after fitting its box.
    int drawnPixelSize() const { return fittedSize_; }

  private:
    // The picture of the text, made again only when the text, size, wrap width or renderer
    // changes.
    mutable TexturePtr cached_;
    mutable std::string cachedText_;
    mutable int cachedSize_ = 0;
    mutable const TextRenderer* cachedBy_ = nullptr;
    mutable int cachedWrap_ = 0;
    mutable std::uint64_t cachedLanguage_ = 0;
    mutable int cachedBoxWidth_ = 0;
    mutable int cachedBoxHeight_ = 0;
    mutable Vector2 drawnSize_{0.0f, 0.0f};
    mutable int fittedSize_ = 0;
    mutable int cachedMinSize_ = 0;
};

}  // namespace platform
