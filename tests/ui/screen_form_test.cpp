#include <gtest/gtest.h>

#include "platform/text/text_renderer.h"
#include "platform/ui/screen_form.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_renderer.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

TEST(ScreenForm, EachScreenGetsItsFormAndScale) {
    struct Case {
        int w, h;
        float ratio;
        ScreenForm form;
        float scale;
    };
    const Case cases[] = {
        // Desktop sizes keep the 1280 x 720 design, shrunk to fit.
        {1280, 720, 1.0f, ScreenForm::Wide, 1.0f},
        {800, 600, 1.0f, ScreenForm::Wide, 0.625f},
        {1920, 1080, 1.0f, ScreenForm::Wide, 1.5f},
        // Phones count in points.
        {390, 844, 1.0f, ScreenForm::Upright, 1.0f},
        {360, 800, 1.0f, ScreenForm::Upright, 1.0f},
        {844, 390, 1.0f, ScreenForm::Sideways, 1.0f},
        // A sharp phone: three pixels a point, the same layout three times as fine.
        {1170, 2532, 3.0f, ScreenForm::Upright, 3.0f},
        {2532, 1170, 3.0f, ScreenForm::Sideways, 3.0f},
        // A tablet upright grows the phone's layout rather than shrinking the desktop's.
        {780, 1024, 1.0f, ScreenForm::Upright, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + "@" +
                     std::to_string(c.ratio));
        EXPECT_EQ(FormOf(c.w, c.h, c.ratio), c.form);
        EXPECT_NEAR(UiScale(c.w, c.h, c.ratio), c.scale, 1e-4);
        // A button of the phone's least size is that many points on the device.
        if (c.form != ScreenForm::Wide) {
            EXPECT_GE(kMinTouchPoints * UiScale(c.w, c.h, c.ratio) / c.ratio, kMinTouchPoints);
        }
    }
}

TEST(ScreenForm, ACanvasFollowingTheFormKeepsItsOwnModeOnTheDesktop) {
    Canvas canvas;
    canvas.scaleMode = Canvas::ScaleMode::FollowScreenForm;
    canvas.screenMatchMode = Canvas::ScreenMatchMode::Shrink;
    EXPECT_NEAR(canvas.ScaleFor(1280, 720), 1.0f, 1e-5);
    EXPECT_NEAR(canvas.ScaleFor(800, 600), 0.625f, 1e-5);
    // The design would be shrunk to a third upright: the canvas counts in points instead.
    EXPECT_NEAR(canvas.ScaleFor(390, 844), 1.0f, 1e-5);
    EXPECT_NEAR(canvas.ScaleFor(1170, 2532, 3.0f), 3.0f, 1e-5);
    canvas.scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    EXPECT_NEAR(canvas.ScaleFor(390, 844), 390.0f / 1280.0f, 1e-5);
}

TEST(ClipQuads, QuadsAreCutToTheBoxWithTheirTexture) {
    struct Case {
        const char* what;
        Vector2 lo, hi;
        Vector2 wantLo, wantHi;
        Rect wantUv;
    };
    // The clip box: x 0..100, y 0..100.
    const Case cases[] = {
        {"inside", {10, 10}, {90, 90}, {10, 10}, {90, 90}, {0, 0, 1, 1}},
        {"top half out", {0, 50}, {100, 150}, {0, 50}, {100, 100}, {0, 0, 1, 0.5f}},
        {"left quarter out", {-25, 0}, {75, 100}, {0, 0}, {75, 100}, {0.25f, 0, 0.75f, 1}},
        // Nothing of it is left: no area, whatever its texture.
        {"wholly below", {0, -80}, {100, -10}, {0, 0}, {100, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiDrawList items(1);
        items[0].corners = {Vector2(c.lo.x, c.lo.y), Vector2(c.hi.x, c.lo.y),
                            Vector2(c.hi.x, c.hi.y), Vector2(c.lo.x, c.hi.y)};
        ClipQuads(items, 0, {0, 0}, {100, 100});
        EXPECT_NEAR(items[0].corners[0].x, c.wantLo.x, 1e-4);
        EXPECT_NEAR(items[0].corners[0].y, c.wantLo.y, 1e-4);
        EXPECT_NEAR(items[0].corners[2].x, c.wantHi.x, 1e-4);
        EXPECT_NEAR(items[0].corners[2].y, c.wantHi.y, 1e-4);
        if (c.wantUv.width == 0.0f)
            continue;
        EXPECT_NEAR(items[0].uv.x, c.wantUv.x, 1e-4);
        EXPECT_NEAR(items[0].uv.y, c.wantUv.y, 1e-4);
        EXPECT_NEAR(items[0].uv.width, c.wantUv.width, 1e-4);
        EXPECT_NEAR(items[0].uv.height, c.wantUv.height, 1e-4);
    }
}

using RectMaskTest = UiFixture;

TEST_F(RectMaskTest, AMaskedButtonIsDrawnAndPressedOnlyInsideTheMask) {
    // A 200 x 100 window with a mask; a button of the same width sticks out 50 above it.
    GameObject* window = Box("Window", {0, 0}, {200, 100});
    window->AddComponent<RectMask>();
    GameObject* go = Box("Button", {0, 50}, {200, 100}, window);
    auto* image = go->AddComponent<Image>();
    auto* button = go->AddComponent<Button>();
    button->targetGraphic = Ref<Graphic>(image);
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    const UiDrawList list = BuildUiDrawList(engine, nullptr);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_NEAR(list[0].corners[0].y, 360.0f, 1e-3);
    EXPECT_NEAR(list[0].corners[2].y, 410.0f, 1e-3) << "cut at the window's top";

    Tap(At(0, 80));  // on the part cut off
    EXPECT_EQ(clicks, 0);
    Tap(At(0, 20));
    EXPECT_EQ(clicks, 1);
}

TEST_F(RectMaskTest, APressThatTurnsIntoAScrollClicksNothing) {
    auto* button = Widget<Button>("Button", {0, 0}, {200, 100});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Press(At(0, 0));
    EXPECT_TRUE(button->pressed());
    engine.FindObjectOfType<EventSystem>()->CancelPress();
    EXPECT_FALSE(button->pressed());
    Release();
    EXPECT_EQ(clicks, 0);
}

using PhoneLabels = UiFixture;

TEST_F(PhoneLabels, ALabelTooLongForItsBoxKeepsAReadableSizeOnAPhoneAndLosesItsEnd) {
    TextRenderer text;
    ASSERT_TRUE(text.ok()) << text.error();
    canvas->GetComponent<Canvas>()->scaleMode = Canvas::ScaleMode::FollowScreenForm;
    auto* label = Box("Label", {0, 0}, {120, 30})->AddComponent<Text>();
    label->text = "file:///home/someone/Pictures/a-very-long-name.png";
    label->fontSize = 20;
    label->wrap = false;
    // The desktop as drawn: shrunk as far as half its size, spilling out beyond that.
    BuildUiDrawList(engine, &text);
    EXPECT_EQ(label->drawnPixelSize(), 10);
    // Upright on a phone: no smaller than the readable size, and cut to its box.
    engine.SetScreenSize(390, 844);
    const UiDrawList list = BuildUiDrawList(engine, &text);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(label->drawnPixelSize(), static_cast<int>(kMinTextPoints));
    EXPECT_LE(label->drawnSize().x, 121.0f);
    EXPECT_GT(label->drawnSize().x, 60.0f) << "as much of it as fits";
    // Three pixels a point: the readable size in points.
    engine.SetScreenSize(1170, 2532);
    engine.SetScreenMetrics(3.0f, {});
    BuildUiDrawList(engine, &text);
    EXPECT_EQ(label->drawnPixelSize(), static_cast<int>(3 * kMinTextPoints));
}

}  // namespace
}  // namespace ui_test
