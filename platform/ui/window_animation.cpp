#include "platform/ui/window_animation.h"

#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"

namespace platform {

float WindowAnimation::progress() const {
    if (duration <= 0.0f)
        return 1.0f;
    return Clamp01(elapsed_ / duration);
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
}

void WindowAnimation::Apply(float t) {
    // Ease out: quick at first, settling gently.
    float e = 1.0f - (1.0f - t) * (1.0f - t);
    float s = fromScale + (1.0f - fromScale) * e;
    transform().set_localScale(restScale_ * s);
    if (auto* group = GetComponent<CanvasGroup>())
        group->alpha = fromAlpha + (1.0f - fromAlpha) * e;
}

}  // namespace platform
