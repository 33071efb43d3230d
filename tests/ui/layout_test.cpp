/*
 * Checks where the layout puts rectangles on the screen and what the draw list makes of them.
 * Tests build small trees of objects, run LayoutCanvases or BuildUiDrawList, and compare corners,
 * colours, textures and order with numbers worked out by hand. Screen coordinates grow to the
 * right and upwards. A UiLayout kept between calls lets later frames pass over objects outside the
 * canvases until a change affects which canvases there are.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/text_renderer.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_renderer.h"
#include "platform/ui/window_animation.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using LayoutTest = UiFixture;

// Corners 0 and 2 are the bottom-left and top-right ones, which are enough to settle an unrotated
// rectangle.
void ExpectCorners(const RectTransform& rt, Vector2 min, Vector2 max, const std::string& what) {
    auto c = rt.ScreenCorners();
    EXPECT_NEAR(c[0].x, min.x, 1e-3) << what;
    EXPECT_NEAR(c[0].y, min.y, 1e-3) << what;
    EXPECT_NEAR(c[2].x, max.x, 1e-3) << what;
    EXPECT_NEAR(c[2].y, max.y, 1e-3) << what;
}

TEST_F(LayoutTest, AnchoredRectanglesKeepTheirPlaceAsTheScreenResizes) {
    // A 200 x 100 box hung 20 units inside the top-right corner, and a bar stretched along
    // the bottom with 10-unit margins.
    auto* corner = Box("Corner", {-20, -20}, {200, 100})->GetComponent<RectTransform>();
    // With anchors and pivot all at the top-right, the box's (-20, -20) places its top-right
    // corner: at 1280 x 720 that is (1260, 700), and taking off 200 x 100 gives (1060, 600).
    corner->anchorMin = corner->anchorMax = corner->pivot = Vector2(1, 1);
    auto* bar = Box("Bar", {0, 0}, {0, 0})->GetComponent<RectTransform>();
    bar->anchorMin = {0, 0};
    bar->anchorMax = {1, 0};
    bar->pivot = {0.5f, 0};
    // Offsets are measured from the anchors: left 0 + 10, right 1280 - 10 = 1270, bottom 10 and
    // top 50 above the lower edge.
    bar->set_offsetMin({10, 10});
    bar->set_offsetMax({-10, 50});

    struct Case {
        int w, h;
        Vector2 cornerMin, cornerMax, barMin, barMax;
    };
    // Reference 1280 x 720, fitted: scale min(w / 1280, h / 720).
    const Case cases[] = {
        {1280, 720, {1060, 600}, {1260, 700}, {10, 10}, {1270, 50}},
        {640, 360, {530, 300}, {630, 350}, {5, 5}, {635, 25}},
        {1920, 720, {1700, 600}, {1900, 700}, {10, 10}, {1910, 50}},  // wider: scale 1
        {1280, 1440, {1060, 1320}, {1260, 1420}, {10, 10}, {1270, 50}},
    };
    // At 640 x 360 the scale is 0.5, so the corner box has a margin of 10 and a size of 100 x 50:
    // from (530, 300) to (630, 350).
    for (const Case& c : cases) {
        engine.SetScreenSize(c.w, c.h);
        LayoutCanvases(engine);
        std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        ExpectCorners(*corner, c.cornerMin, c.cornerMax, what + " corner");
        ExpectCorners(*bar, c.barMin, c.barMax, what + " bar");
    }
}

TEST_F(LayoutTest, AFrameLayoutWalksTheCanvasesAloneUntilTheObjectsChange) {
    // A board's worth of objects that are no interface, and a few that are.
    for (int i = 0; i < 500; ++i)
        engine.CreateObject("Piece" + std::to_string(i));
    Box("Panel", {0, 0}, {400, 300})->AddComponent<Image>();
    GameObject* other = engine.CreateObject("OtherCanvas");
    other->AddComponent<RectTransform>();
    other->AddComponent<Canvas>()->sortingOrder = 1;
    engine.CreateObject("Label", other)->AddComponent<RectTransform>();
    UiLayout layout;
    LayoutCanvases(engine, layout);
    EXPECT_GE(layout.objectsVisited, engine.objects().size());
    const std::vector<UiGraphicEntry> first = layout.entries;
    // The next frames walk the two canvases' trees only and lay out the same.
    LayoutCanvases(engine, layout);
    EXPECT_EQ(layout.objectsVisited, 4u);  // Canvas, Panel, OtherCanvas, Label
    ASSERT_EQ(layout.entries.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(layout.entries[i].graphic, first[i].graphic);
    // Each change that can bring or take a canvas makes it look at every object again.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a canvas switched off", [&] { other->GetComponent<Canvas>()->set_enabled(false); }},
        {"a canvas made inactive", [&] { canvas->SetActive(false); }},
        {"a canvas made active", [&] { canvas->SetActive(true); }},
        {"a canvas put under another", [&] { other->transform().SetParent(&canvas->transform()); }},
        {"a new canvas", [&] { engine.CreateObject("New")->AddComponent<Canvas>(); }},
    };
    // The changes add up, each starting from the state the one before left, so their order
    // matters: the canvas has to be made inactive before it can be made active again.
    for (const auto& [name, change] : changes) {
        change();
        LayoutCanvases(engine, layout);
        EXPECT_GE(layout.objectsVisited, engine.objects().size()) << name;
        // A layout made from nothing is the reference: the kept one must hold the same graphics in
        // the same order after the change.
        const std::vector<UiGraphicEntry> fresh = LayoutCanvases(engine);
        ASSERT_EQ(layout.entries.size(), fresh.size()) << name;
        for (size_t i = 0; i < fresh.size(); ++i)
            EXPECT_EQ(layout.entries[i].graphic, fresh[i].graphic) << name;
    }
}

TEST_F(LayoutTest, CanvasScaleModes) {
    auto* c = canvas->GetComponent<Canvas>();
    struct Case {
        Canvas::ScaleMode mode;
        Canvas::ScreenMatchMode match;
        float blend;
        int w, h;
        float expected;
    };
    using M = Canvas::ScreenMatchMode;
    // Against 1280 x 720 the width ratio is 2 and the height ratio 1. Shrink takes the smaller and
    // Expand the larger; the blend runs from width at 0 to height at 1, and 0.5 gives 2^0.5 x
    // 1^0.5 = 1.414, a geometric mean and not the arithmetic 1.5.
    const Case cases[] = {
        {Canvas::ScaleMode::ScaleWithScreenSize, M::Shrink, 0, 2560, 720, 1.0f},
        {Canvas::ScaleMode::ScaleWithScreenSize, M::Expand, 0, 2560, 720, 2.0f},
        {Canvas::ScaleMode::ScaleWithScreenSize, M::MatchWidthOrHeight, 0, 2560, 720, 2.0f},
        {Canvas::ScaleMode::ScaleWithScreenSize, M::MatchWidthOrHeight, 1, 2560, 720, 1.0f},
        {Canvas::ScaleMode::ScaleWithScreenSize, M::MatchWidthOrHeight, 0.5f, 2560, 720,
         1.41421356f},
        {Canvas::ScaleMode::ConstantPixelSize, M::Shrink, 0, 2560, 720, 1.5f},
    };
    c->scaleFactor = 1.5f;
    for (const Case& k : cases) {
        c->scaleMode = k.mode;
        c->screenMatchMode = k.match;
        c->matchWidthOrHeight = k.blend;
        EXPECT_NEAR(c->ScaleFor(k.w, k.h), k.expected, 1e-5);
    }
}

TEST_F(LayoutTest, DrawListSkipsInactiveAndKeepsHierarchyOrder) {
    GameObject* panel = Box("Panel", {0, 0}, {400, 300});
    panel->AddComponent<Image>()->color = Color(0, 0, 1, 1);
    GameObject* child = Box("Child", {0, 0}, {100, 100}, panel);
    child->AddComponent<Image>()->color = Color(1, 0, 0, 1);
    GameObject* hidden = Box("Hidden", {0, 0}, {100, 100});
    hidden->AddComponent<Image>();
    hidden->SetActive(false);
    GameObject* off = Box("Off", {0, 0}, {100, 100});
    off->AddComponent<Image>()->set_enabled(false);

    UiDrawList list = BuildUiDrawList(engine, nullptr);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].color, Color(0, 0, 1, 1));
    EXPECT_EQ(list[1].color, Color(1, 0, 0, 1));
    EXPECT_LT(list[0].order, list[1].order);
    EXPECT_EQ(list[0].texture, nullptr);
    // Child is 100 wide and high about the screen's centre (640, 360): left 640 - 50 = 590, top
    // 360 + 50 = 410.
    EXPECT_NEAR(list[1].corners[0].x, 590, 1e-3);
    EXPECT_NEAR(list[1].corners[2].y, 410, 1e-3);

    // Child is still active itself, but goes with its parent.
    panel->SetActive(false);
    EXPECT_TRUE(BuildUiDrawList(engine, nullptr).empty());
}

TEST_F(LayoutTest, ImageDrawsItsSpriteRectangle) {
    auto tex = std::make_shared<Texture>(64, 32);
    auto* image = Box("Icon", {0, 0}, {64, 64})->AddComponent<Image>();
    image->sprite = Sprite::Create(tex, Rect{16, 0, 32, 32}, {0.5f, 0.5f});
    UiDrawList list = BuildUiDrawList(engine, nullptr);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].texture, tex);
    // The sprite's pixels as fractions of the 64 x 32 texture: 16 / 64 = 0.25, 32 / 64 = 0.5, 32 /
    // 32 = 1.
    EXPECT_FLOAT_EQ(list[0].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(list[0].uv.width, 0.5f);
    EXPECT_FLOAT_EQ(list[0].uv.height, 1.0f);
}

TEST_F(LayoutTest, LabelIsDrawnWithTheTextRendererAndAligned) {
    TextRenderer text;
    ASSERT_TRUE(text.ok()) << text.error();
    auto* label = Box("Label", {0, 0}, {400, 100})->AddComponent<Text>();
    label->text = "Hello";
    label->fontSize = 30;
    label->color = Color(1, 1, 0, 1);
    label->alignment = TextAnchor::UpperLeft;
    UiDrawList list = BuildUiDrawList(engine, &text);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_NE(list[0].texture, nullptr);
    EXPECT_EQ(list[0].color, Color(1, 1, 0, 1));
    // Upper-left of the 400 x 100 box centred on the screen: x 440, top 410.
    EXPECT_NEAR(list[0].corners[3].x, 440, 1.0);
    EXPECT_NEAR(list[0].corners[3].y, 410, 1.0);
    float w = list[0].corners[1].x - list[0].corners[0].x;
    // At scale 1 the quad is as wide as its texture, one texel to a pixel, so the text is not
    // stretched.
    EXPECT_NEAR(w, list[0].texture->width(), 1e-3);

    // Half the screen: the label is made at half the pixel size.
    engine.SetScreenSize(640, 360);
    list = BuildUiDrawList(engine, &text);
    ASSERT_EQ(list.size(), 1u);
    // A full-size texture merely drawn smaller would keep its height, so this shows that the text
    // was rendered again for the new scale.
    EXPECT_LT(list[0].texture->height(), text.LineHeight(30));
    EXPECT_TRUE(BuildUiDrawList(engine, nullptr).empty()) << "no renderer, no label";
}

TEST_F(LayoutTest, WindowAnimationScalesAndFadesInOnEveryShowingWhilePaused) {
    GameObject* panel = Box("Panel", {0, 0}, {400, 300});
    panel->AddComponent<Image>();
    // Inactive before the animation is added, so that the first showing comes in the loop, after
    // duration and fromScale are set.
    panel->SetActive(false);
    auto* anim = panel->AddComponent<WindowAnimation>();
    anim->duration = 0.2f;
    anim->fromScale = 0.5f;
    engine.time().timeScale = 0.0f;

    // The second showing begins from the finished state, alpha 1 and scale 1, so it passes only if
    // the animation starts over when the panel is activated again.
    for (int showing = 0; showing < 2; ++showing) {
        panel->SetActive(true);
        auto* group = panel->GetComponent<CanvasGroup>();
        // The test adds no CanvasGroup; the animation has to supply it.
        ASSERT_NE(group, nullptr);
        EXPECT_FLOAT_EQ(group->alpha, 0.0f);
        EXPECT_FLOAT_EQ(panel->transform().localScale().x, 0.5f);
        // Half of the 0.2 seconds. The bounds below are wide, so they fix no particular easing
        // curve; with timeScale 0, scaled time could not move the animation at all.
        engine.Step(0.1f);
        EXPECT_GT(group->alpha, 0.1f);
        EXPECT_LT(group->alpha, 1.0f);
        float s = panel->transform().localScale().x;
        EXPECT_GT(s, 0.5f);
        EXPECT_LT(s, 1.0f);
        // Drawn faded and shrunk about its centre.
        UiDrawList list = BuildUiDrawList(engine, nullptr);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_NEAR(list[0].color.a, group->alpha, 1e-5);
        EXPECT_NEAR(list[0].corners[1].x - list[0].corners[0].x, 400 * s, 1e-2);
        EXPECT_NEAR((list[0].corners[1].x + list[0].corners[0].x) / 2, 640, 1e-2);
        // While it plays the frames keep coming, game time paused or not.
        EXPECT_EQ(engine.NextFrameDue(), std::optional<double>(engine.time().unscaledTime));
        // 0.1 + 0.15 = 0.25 runs past the duration, so alpha and scale must stop at 1 without
        // overshooting, and no further frame is asked for.
        engine.Step(0.15f);
        EXPECT_FALSE(anim->playing());
        EXPECT_FLOAT_EQ(group->alpha, 1.0f);
        EXPECT_FLOAT_EQ(panel->transform().localScale().x, 1.0f);
        EXPECT_EQ(engine.NextFrameDue(), std::nullopt);
        panel->SetActive(false);
    }
}

}  // namespace
}  // namespace ui_test
