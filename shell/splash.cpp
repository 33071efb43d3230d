/*
 * Steps through the states on a game-time deadline, stateTime_. OnFirstFrame starts the fade-in,
 * and each OnFrame either continues the current state or, once its deadline has passed, enters the
 * next and sets a new deadline. Skipping jumps to Done, which asks for the next scene.
 */
#include "shell/splash.h"

#include <algorithm>

#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

namespace game {

void Splash::OnFirstFrame() {
    // The fades and deadlines use game time, which would stand still if an earlier scene had left
    // the scale at 0.
    engine().time().timeScale = 1.0f;
    if (platform::Image* image = splashTexture.get()) {
        color_ = platform::Color{image->color.r, image->color.g, image->color.b, 0.0f};
        stateTime_ = engine().time().time + animationTime;
        image->color = color_;
    } else {
        LoadNextScene();
    }
}

void Splash::OnFrame() {
    platform::Image* image = splashTexture.get();
    if (!image)
        return;
    // A tap, a click or a key skips the rest, the way its end would.
    const platform::InputState& input = engine().input();
    // Touches that stand for the mouse wheel are left out, so scrolling does not skip.
    const bool tapped =
        std::any_of(input.touches().begin(), input.touches().end(),
                    [](const platform::Touch& t) { return t.began && !t.fromWheel; });
    if (input.primaryPressed() || tapped || input.anyKeyPressed())
        state_ = Done;
    const platform::Time& time = engine().time();
    if (state_ != Done && time.time <= stateTime_) {
        // The state's number gives the direction: 1 - 0 raises alpha, 1 - 1 holds it and 1 - 2
        // lowers it, so the enum values must stay as they are.
        color_.a += time.deltaTime * static_cast<float>(1 - state_);
        image->color = color_;
        // While it stays, nothing moves until the fade-out begins.
        if (state_ == Staying)
            engine().WakeAtGameTime(stateTime_);
        return;
    }
    switch (state_) {
        case FadingIn:
            state_ = Staying;
            stateTime_ = time.time + stayTime;
            break;
        case Staying:
            state_ = FadingOut;
            stateTime_ = time.time + animationTime;
            break;
        case FadingOut:
            state_ = Done;
            break;
        default:
            // Asked again each frame until the next scene has replaced this one.
            LoadNextScene();
            break;
    }
}

void Splash::LoadNextScene() {
    platform::SceneManager& scenes = engine().scenes();
    scenes.LoadScene(scenes.activeSceneIndex() + 1);
}

void Splash::Bind(platform::ComponentType& t) {
    using S = Splash;
    platform::AddField(t, "splashTexture", &S::splashTexture);
    platform::AddField(t, "animationTime", &S::animationTime);
    platform::AddField(t, "stayTime", &S::stayTime);
}

}  // namespace game
