#pragma once
// The opening screen: one full-screen picture fades in, stays, fades out, and the next scene
// of the build order opens. The alpha rises and falls by one a second; it is not clamped, so a
// fade longer than a second overshoots (shown as opaque) and holds longer.

#include "core/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/ui/graphic.h"

namespace platform {
struct ComponentType;
}

namespace game {

class Splash : public platform::ComponentBase<Splash> {
  public:
    static constexpr const char* kTypeName = "Splash";
    static void Bind(platform::ComponentType& t);

    platform::Ref<platform::Image> splashTexture;
    // Seconds of the fade-in and of the fade-out.
    float animationTime = 1.0f;
    // Seconds the picture stays fully shown.
    float stayTime = 2.0f;

    enum State { FadingIn = 0, Staying = 1, FadingOut = 2, Done = 3 };
    int state() const { return state_; }
    const platform::Color& color() const { return color_; }

  protected:
    void OnFirstFrame() override;
    void OnFrame() override;

  private:
    void LoadNextScene();

    float stateTime_ = 0.0f;
    int state_ = FadingIn;
    platform::Color color_{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace game
