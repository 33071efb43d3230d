/*
 * Pointer input changes a widget's state here, and the state decides what is shown. Clicks, drags
 * and wheel notches first pass the interactable check, then go through the same public methods
 * that code calls. The notifying setters store the value, update the linked graphic or rectangles
 * and notify last, so a handler already sees the new state. The WithoutNotify setters stop before
 * that last step.
 */
#include "platform/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace platform {

bool Selectable::IsInteractable() const {
    if (!interactable)
        return false;
    // Asked for every widget each frame: the components are walked in place, not listed.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        // The walk starts at the widget's own object, so a group beside the widget counts too. One
        // enabled group that is not interactable is enough to refuse.
        for (const auto& c : t->gameObject().components()) {
            const auto* g = c->destroyed() ? nullptr : dynamic_cast<const CanvasGroup*>(c.get());
            if (g && g->enabled() && !g->interactable)
                return false;
        }
    }
    return true;
}

Color Selectable::CurrentTint() const {
    if (!IsInteractable())
        return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

// ---- Button

void Button::Press() {
    if (isActiveAndEnabled() && IsInteractable())
        onClick.Invoke();
}

// ---- Toggle

void Toggle::set_isOn(bool on) {
    if (on == isOn_)
        return;
    // The state is stored before anyone is told, so a handler that sets the same value again meets
    // the early return instead of looping.
    isOn_ = on;
    ShowState();
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowState();
}

void Toggle::ShowState() {
    if (Graphic* g = graphic.get())
        g->set_enabled(isOn_);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (isActiveAndEnabled() && IsInteractable())
        set_isOn(!isOn_);
}

// ---- Slider

float Slider::Constrain(float v) const {
    // minValue may be the larger one. Clamp needs ordered bounds, while the normalised value keeps
    // the signed span: from 10 to 0, a value of 2.5 is at (2.5 - 10) / -10 = 0.75.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v))
        v = lo;
    v = Clamp(v, lo, hi);
    // Rounding can step outside the range, hence the second clamp: with a range of 0 to 2.5, 2.5
    // rounds to 3 and comes back to 2.
    if (wholeNumbers)
        v = Clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

void Slider::set_value(float v) {
    // Read through Constrain, so a change is measured against what callers could see, not against
    // a stored value that the range has since cut.
    float before = value();
    value_ = Constrain(v);
    ShowValue();
    if (value_ != before)
        onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = Constrain(v);
    ShowValue();
}

float Slider::normalizedValue() const {
    float span = maxValue - minValue;
    return span == 0.0f ? 0.0f : Clamp01((value() - minValue) / span);
}

void Slider::set_normalizedValue(float t) {
    set_value(minValue + (maxValue - minValue) * Clamp01(t));
}

void Slider::FollowPointer(const Vector2& screen) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt)
        return;
    Vector2 n = rt->ScreenToNormalized(screen);
    float t = 0.0f;
    switch (direction) {
        case Direction::LeftToRight:
            t = n.x;
            break;
        case Direction::RightToLeft:
            t = 1.0f - n.x;
            break;
        case Direction::BottomToTop:
            t = n.y;
            break;
        case Direction::TopToBottom:
            t = 1.0f - n.y;
            break;
    }
    set_normalizedValue(t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable())
        FollowPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (IsInteractable())
        FollowPointer(e.position);
}

void Slider::OnScroll(float notches) {
    if (!IsInteractable() || notches == 0.0f)
        return;
    // A touchpad sends fractions of a notch; each event still moves at least one step.
    const float steps = std::copysign(std::max(1.0f, std::round(std::abs(notches))), notches);
    // With a range of 0 to 5, a turn of -0.3 notches rounds to 0, is raised to one step and gets
    // its sign back, so the value moves by -0.5.
    const float step = wholeNumbers ? 1.0f : (maxValue - minValue) / 10.0f;
    set_value(value() + steps * step);
}

void Slider::ShowValue() {
    float t = normalizedValue();
    bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = vertical ? 1 : 0;
    if (RectTransform* fill = fillRect.get()) {
        // At t = 0.25 a reversed fill covers 0.75 to 1 and the handle sits at 0.75. The other axis
        // keeps its anchors.
        fill->anchorMin[axis] = reversed ? 1.0f - t : 0.0f;
        fill->anchorMax[axis] = reversed ? 1.0f : t;
    }
    if (RectTransform* handle = handleRect.get()) {
        float at = reversed ? 1.0f - t : t;
        handle->anchorMin[axis] = at;
        handle->anchorMax[axis] = at;
    }
}

}  // namespace platform
