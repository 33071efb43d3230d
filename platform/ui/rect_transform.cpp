/*
 * Converts between anchored layout values, canvas rectangles and screen points. Place computes a
 * rectangle from its parent's, while the screen queries use the rectangle and transform last
 * stored by SetLayout, so they need a layout pass first.
 */
#include "platform/ui/rect_transform.h"

namespace platform {

// Reads the opposite corner before sizeDelta changes, so only this one moves: offsets -50..50 with
// the minimum set to -70 give size 120 and, at pivot 0.5, position -10.
void RectTransform::set_offsetMin(const Vector2& v) {
    Vector2 max = offsetMax();
    sizeDelta = max - v;
    anchoredPosition = v + sizeDelta * pivot;
}

void RectTransform::set_offsetMax(const Vector2& v) {
    Vector2 min = offsetMin();
    sizeDelta = v - min;
    anchoredPosition = min + sizeDelta * pivot;
}

void RectTransform::Stretch() {
    anchorMin = Vector2(0.0f);
    anchorMax = Vector2(1.0f);
    anchoredPosition = Vector2(0.0f);
    sizeDelta = Vector2(0.0f);
}

Rect RectTransform::Place(const Rect& parent) const {
    Vector2 parentMin{parent.x, parent.y};
    Vector2 parentSize{parent.width, parent.height};
    Vector2 aMin = parentMin + parentSize * anchorMin;
    Vector2 aMax = parentMin + parentSize * anchorMax;
    // A negative sizeDelta can exceed the anchor span, so the size stops at zero.
    Vector2 size = glm::max(aMax - aMin + sizeDelta, Vector2(0.0f));
    Vector2 pivotPoint = aMin + (aMax - aMin) * pivot + anchoredPosition;
    Vector2 min = pivotPoint - size * pivot;
    return {min.x, min.y, size.x, size.y};
}

std::array<Vector2, 4> RectTransform::ScreenCorners() const {
    return {toScreen_.Apply({rect_.x, rect_.y}), toScreen_.Apply({rect_.xMax(), rect_.y}),
            toScreen_.Apply({rect_.xMax(), rect_.yMax()}),
            toScreen_.Apply({rect_.x, rect_.yMax()})};
}

bool RectTransform::ContainsScreenPoint(const Vector2& screen) const {
    // Invert maps a collapsed axis to 0, which could fall inside the rectangle.
    if (toScreen_.scale.x == 0.0f || toScreen_.scale.y == 0.0f)
        return false;
    Vector2 p = toScreen_.Invert(screen);
    return p.x >= rect_.x && p.x <= rect_.xMax() && p.y >= rect_.y && p.y <= rect_.yMax();
}

Vector2 RectTransform::ScreenToNormalized(const Vector2& screen) const {
    Vector2 p = toScreen_.Invert(screen);
    Vector2 size = glm::max(Vector2(rect_.width, rect_.height), Vector2(1e-6f));
    return (p - Vector2(rect_.x, rect_.y)) / size;
}

}  // namespace platform
