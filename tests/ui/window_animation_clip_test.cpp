// Window animation clips: what their files may hold, and a panel sliding in from the clip's
// offset back to its own place each time it is shown.
#include <gtest/gtest.h>

#include "platform/ui/window_animation.h"
#include "platform/ui/window_animation_clip.h"
#include "ui/ui_fixture.h"

namespace {

using namespace ui_test;

// Every key may be left out, but one that is present needs the right type and range: a duration of
// 0 passes, while -1, 61 and a quoted number do not. A refused file must also give a reason.
TEST(WindowAnimationClip, FileTable) {
    struct Case {
        const char* json;
        bool ok;
    };
    const Case cases[] = {
        {R"({"duration": 0.3, "fromScale": 0.9, "fromAlpha": 0, "fromOffset": [0, -70]})", true},
        {R"({})", true},
        {R"({"duration": 0})", true},
        {R"({"duration": -1})", false},
        {R"({"duration": 61})", false},
        {R"({"duration": "0.3"})", false},
        {R"({"fromAlpha": 1.5})", false},
        {R"({"fromScale": 11})", false},
        {R"({"fromOffset": [1]})", false},
        {R"({"fromOffset": [1, "2"]})", false},
        {R"({"fromOffset": [1e9, 0]})", false},
        {R"([0.3])", false},
        {R"({"duration": 0.3)", false},
        {"", false},
    };
    for (const Case& c : cases) {
        std::string error;
        auto clip = platform::ParseWindowAnimationClip(c.json, error);
        EXPECT_EQ(clip.has_value(), c.ok) << c.json << ": " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty()) << c.json;
        }
    }
    std::string error;
    auto clip = platform::ParseWindowAnimationClip(R"({"fromOffset": [3, -70]})", error);
    ASSERT_TRUE(clip);
    // The file names only the offset, so the duration keeps its default of 0.2.
    EXPECT_FLOAT_EQ(clip->duration, 0.2f);
    EXPECT_FLOAT_EQ(clip->fromOffset.x, 3.0f);
    EXPECT_FLOAT_EQ(clip->fromOffset.y, -70.0f);
}

TEST_F(UiFixture, AClipSlidesThePanelInFromItsOffset) {
    GameObject* panel = Box("Panel", {10, 20}, {100, 50});
    auto* rect = panel->GetComponent<RectTransform>();
    auto* anim = panel->AddComponent<WindowAnimation>();
    auto clip = std::make_shared<WindowAnimationClip>();
    clip->duration = 0.5f;
    clip->fromScale = 1.0f;
    clip->fromOffset = {0, -60};
    anim->clip = clip;
    // The animation was added to a panel already shown, so each round hides it first to start
    // afresh with the clip. The second round must start from 20 - 60 = -40 again: the offset
    // counts from the panel's own place and does not add up.
    for (int round = 0; round < 2; ++round) {
        panel->SetActive(false);
        panel->SetActive(true);
        EXPECT_NEAR(rect->anchoredPosition.y, 20.0f - 60.0f, 1e-3f);
        engine.Step(0.25f);
        EXPECT_GT(rect->anchoredPosition.y, -40.0f);
        EXPECT_LT(rect->anchoredPosition.y, 20.0f);
        // 0.25 + 0.3 = 0.55 s is past the clip's 0.5 s, so the slide is over.
        engine.Step(0.3f);
        EXPECT_FALSE(anim->playing());
        EXPECT_NEAR(rect->anchoredPosition.y, 20.0f, 1e-3f);
        EXPECT_NEAR(rect->anchoredPosition.x, 10.0f, 1e-3f);
    }
    // Hidden half way, it is back in place at once.
    panel->SetActive(false);
    panel->SetActive(true);
    engine.Step(0.1f);
    // Only 0.1 of 0.5 s has passed, and no step follows the hiding. The place must be restored
    // right here, or the next showing could take the half-way position for the panel's own.
    panel->SetActive(false);
    EXPECT_NEAR(rect->anchoredPosition.y, 20.0f, 1e-3f);
}

}  // namespace
