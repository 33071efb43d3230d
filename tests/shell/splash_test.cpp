// The splash: fading in, staying, fading out, done, then the next scene of the build order;
// without a picture the next scene opens on the first frame; a tap, click or key skips it.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/engine.h"
#include "platform/ui/graphic.h"
#include "shell/splash.h"

namespace {

using game::Splash;

constexpr float kStep = 0.1f;

struct SplashScenes {
    platform::Engine engine;
    Splash* splash = nullptr;
    platform::Image* picture = nullptr;

    explicit SplashScenes(bool withPicture, float animationTime = 1.0f, float stayTime = 2.0f) {
        engine.scenes().AddScene("Splash", [=, this](platform::Engine& e) {
            splash = e.CreateObject("Splash")->AddComponent<Splash>();
            splash->animationTime = animationTime;
            splash->stayTime = stayTime;
            if (withPicture) {
                picture = e.CreateObject("SplashPicture")->AddComponent<platform::Image>();
                picture->color = platform::Color{0.8f, 0.6f, 0.4f, 1.0f};
                splash->splashTexture = picture;
            }
        });
        engine.scenes().AddScene("MainMenu", [](platform::Engine& e) { e.CreateObject("Menu"); });
        engine.scenes().LoadScene(0);
        engine.scenes().ProcessPendingLoads();
    }
    const std::string& scene() { return engine.scenes().activeSceneName(); }
};

TEST(Splash, WithoutAPictureTheNextSceneOpensAfterTheFirstFrame) {
    SplashScenes s(false);
    s.engine.Step(kStep);
    EXPECT_EQ(s.scene(), "MainMenu");
}

TEST(Splash, FadesInStaysFadesOutAndOpensTheNextScene) {
    SplashScenes s(true);
    s.engine.time().timeScale = 0.0f;  // left paused by an earlier scene
    s.engine.Step(kStep);
    EXPECT_FLOAT_EQ(s.engine.time().timeScale, 1.0f);
    // The picture's own colour is kept; only its alpha moves, from 0.
    EXPECT_FLOAT_EQ(s.picture->color.r, 0.8f);
    EXPECT_FLOAT_EQ(s.picture->color.b, 0.4f);

    std::vector<int> states;
    std::vector<float> alphas;
    float peak = 0.0f;
    for (int frame = 0; frame < 80 && s.scene() == "Splash"; ++frame) {
        states.push_back(s.splash->state());
        alphas.push_back(s.picture->color.a);
        peak = std::max(peak, s.picture->color.a);
        s.engine.Step(kStep);
    }
    EXPECT_EQ(s.scene(), "MainMenu");
    // Each state in order, none skipped.
    std::vector<int> order;
    for (int st : states) {
        if (order.empty() || order.back() != st)
            order.push_back(st);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    // Fully shown after about a second, invisible again about a second after the stay.
    EXPECT_NEAR(peak, 1.0f, 0.11f);
    EXPECT_NEAR(alphas.back(), 0.0f, 0.11f);
    // About 1 s in, 2 s staying, 1 s out, a frame done: four seconds in all.
    EXPECT_NEAR(static_cast<float>(states.size()) * kStep, 4.0f, 0.45f);
}

TEST(Splash, ALongerFadeOvershootsOpaqueAndIsNotClamped) {
    SplashScenes s(true, 2.0f, 0.5f);
    float peak = 0.0f;
    for (int frame = 0; frame < 80 && s.scene() == "Splash"; ++frame) {
        s.engine.Step(kStep);
        if (s.picture && s.scene() == "Splash")
            peak = std::max(peak, s.picture->color.a);
    }
    EXPECT_NEAR(peak, 2.0f, 0.15f);
    EXPECT_EQ(s.scene(), "MainMenu");
}

TEST(Splash, ATapAClickOrAKeyOpensTheNextSceneAtOnce) {
    using Press = std::function<void(platform::InputState&)>;
    const std::vector<std::pair<const char*, Press>> presses = {
        {"click", [](platform::InputState& in) { in.SetPrimary(true); }},
        {"tap", [](platform::InputState& in) { in.TouchDown(3, platform::Vector2(40, 40)); }},
        {"key", [](platform::InputState& in) { in.KeyDown(platform::Key::Space); }},
    };
    // Fading in, and staying.
    for (const int framesBefore : {2, 15}) {
        for (const auto& [name, press] : presses) {
            SCOPED_TRACE(std::string(name) + " after " + std::to_string(framesBefore));
            SplashScenes s(true);
            for (int i = 0; i < framesBefore; ++i)
                s.engine.Step(kStep);
            ASSERT_EQ(s.scene(), "Splash");
            press(s.engine.input());
            s.engine.Step(kStep);
            EXPECT_EQ(s.scene(), "MainMenu");
        }
    }
}

TEST(Splash, TheWheelDoesNotSkipIt) {
    SplashScenes s(true);
    s.engine.Step(kStep);
    s.engine.input().TouchDown(-2, platform::Vector2(40, 40));
    s.engine.input().MarkFromWheel(-2);
    s.engine.Step(kStep);
    EXPECT_EQ(s.scene(), "Splash");
}

TEST(Splash, WhileItStaysTheLoopIsWokenForTheFadeOutOnly) {
    SplashScenes s(true);
    // 1.5 s in: staying until 3 s.
    for (int i = 0; i < 15; ++i)
        s.engine.Step(kStep);
    ASSERT_EQ(s.splash->state(), Splash::Staying);
    const std::optional<double> due = s.engine.NextFrameDue();
    ASSERT_TRUE(due);
    EXPECT_NEAR(*due - s.engine.time().unscaledTime, 1.5, 0.15);
}

}  // namespace
