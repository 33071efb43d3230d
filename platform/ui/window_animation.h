#pragma once
// A short scale-and-fade played each time its panel object is shown: the panel grows from
// fromScale to its own scale and fades in from fromAlpha over duration seconds of real
// (unscaled) time, so it plays while the game is paused. A clip, when set, says how instead
// of the fields below (and may slide the panel in from an offset too).

#include <memory>

#include "core/math.h"
#include "platform/scene/component.h"
#include "platform/ui/window_animation_clip.h"

namespace platform {

struct ComponentType;

class WindowAnimation : public ComponentBase<WindowAnimation> {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "WindowAnimation";
    static void Bind(ComponentType& t);

    float duration = 0.2f;
    float fromScale = 0.8f;
    float fromAlpha = 0.0f;
    std::shared_ptr<WindowAnimationClip> clip;

    bool playing() const { return playing_; }
    // 0 at the start, 1 when finished.
    float progress() const;

  protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrame() override;

  private:
    void Apply(float t);
    float Duration() const { return clip ? clip->duration : duration; }
    Vector3 restScale_{1.0f};
    Vector2 appliedOffset_{0.0f};
    float elapsed_ = 0.0f;
    bool playing_ = false;
};

}  // namespace platform
