#include "platform/ui/window_animation.h"

#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace platform {

float WindowAnimation::progress() const {
    if (Duration() <= 0.0f)
        return 1.0f;
    return Clamp01(elapsed_ / Duration());
}

void WindowAnimation::OnCreate() {
    restScale_ = transform().localScale();
    if (!GetComponent<CanvasGroup>())
        gameObject().AddComponent<CanvasGroup>();
}

void WindowAnimation::OnActivate() {
    elapsed_ = 0.0f;
    playing_ = true;
    Apply(progress());
}

void WindowAnimation::OnDeactivate() {
    // Hidden half-way: the next showing starts from the rest pose.
    playing_ = false;
    Apply(1.0f);
}

void WindowAnimation::OnFrame() {
    if (!playing_)
        return;
    elapsed_ += engine().time().unscaledDeltaTime;
    float t = progress();
    Apply(t);
    if (t >= 1.0f)
        playing_ = false;
    else
        engine().frames().KeepStepping();
}

void WindowAnimation::Apply(float t) {
    // Ease out: quick at first, settling gently.
    float e = 1.0f - (1.0f - t) * (1.0f - t);
    const float scale0 = clip ? clip->fromScale : fromScale;
    const float alpha0 = clip ? clip->fromAlpha : fromAlpha;
    float s = scale0 + (1.0f - scale0) * e;
    transform().set_localScale(restScale_ * s);
    if (auto* group = GetComponent<CanvasGroup>())
        group->alpha = alpha0 + (1.0f - alpha0) * e;
    // The slide moves the panel off its own place and back; whatever else moved it since
    // the last step keeps its move.
    if (auto* rect = GetComponent<RectTransform>()) {
        Vector2 offset = clip ? clip->fromOffset * (1.0f - e) : Vector2(0.0f);
        rect->anchoredPosition += offset - appliedOffset_;
        appliedOffset_ = offset;
    }
}

}  // namespace platform
