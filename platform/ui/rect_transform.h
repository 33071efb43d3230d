#pragma once
// Anchored rectangles of the user interface. Each RectTransform places its rectangle inside
// its parent's: the anchors mark points of the parent (0..1 on each axis), the rectangle
// stretches between them by the parent's size plus sizeDelta, and its pivot sits at
// anchoredPosition from the anchors' reference point. Units are pixels of the canvas's
// reference resolution; the canvas scales them to the screen, so a layout keeps its shape
// as the window changes size. The object's Transform scale (x, y) scales the rectangle and
// its children about the pivot.

#include <array>

#include "core/math.h"
#include "platform/scene/component.h"

namespace platform {

struct ComponentType;

// Canvas units to screen pixels: p * scale + offset.
struct UiAffine {
    Vector2 scale{1.0f};
    Vector2 offset{0.0f};
    Vector2 Apply(const Vector2& p) const { return p * scale + offset; }
    // Screen to canvas units; an axis scaled to nothing maps to 0.
    Vector2 Invert(const Vector2& p) const {
        Vector2 d = p - offset;
        return {scale.x != 0.0f ? d.x / scale.x : 0.0f, scale.y != 0.0f ? d.y / scale.y : 0.0f};
    }
    UiAffine Then(const UiAffine& inner) const {
        return {scale * inner.scale, scale * inner.offset + offset};
    }
};

class RectTransform : public ComponentBase<RectTransform> {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "RectTransform";
    static void Bind(ComponentType& t);

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0.0f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // Offsets of the rectangle's lower-left and upper-right corners from their anchors.
    Vector2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vector2 offsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1.0f) - pivot); }
    void set_offsetMin(const Vector2& v);
    void set_offsetMax(const Vector2& v);
    // Anchors at the parent's corners, offsets zero: fills the parent.
    void Stretch();

    // The rectangle inside a parent rectangle, before this object's own scale.
    Rect Place(const Rect& parent) const;

    // From the most recent layout pass (the event system and the draw list run one each
    // frame; LayoutCanvases runs one on demand).
    const Rect& rect() const { return rect_; }
    const UiAffine& toScreen() const { return toScreen_; }
    // Corners on screen: bottom-left, bottom-right, top-right, top-left.
    std::array<Vector2, 4> ScreenCorners() const;
    bool ContainsScreenPoint(const Vector2& screen) const;
    // A screen point as fractions of the rectangle (0..1 inside).
    Vector2 ScreenToNormalized(const Vector2& screen) const;

    void SetLayout(const Rect& rect, const UiAffine& toScreen) {
        rect_ = rect;
        toScreen_ = toScreen;
    }

  private:
    Rect rect_;
    UiAffine toScreen_;
};

}  // namespace platform
