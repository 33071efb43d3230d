/*
 * Drives toggles, sliders, buttons and canvas groups through a real engine and checks what their
 * listeners hear. Values are either set directly, which takes effect at once, or changed by
 * feeding touches, mouse state or wheel turns into the engine's input, which reach a widget when a
 * frame is stepped. Listeners append to a local list or counter, so an expectation covers
 * everything heard since the test began and the order of the steps matters. The later tests cover
 * input that is easily counted twice or lost: a press outliving its event system, a tap inside one
 * frame, and a wheel turn that also arrives as touches.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/pointer_mapper.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using WidgetTest = UiFixture;

// The toggle is never set before the first step, so that step also relies on a new toggle being
// on.
TEST_F(WidgetTest, ToggleNotifiesOnlyWhenItsValueChanges) {
    auto* toggle = Widget<Toggle>("Toggle", {0, 0}, {40, 40});
    auto* check = Box("Check", {0, 0}, {20, 20}, &toggle->gameObject())->AddComponent<Image>();
    toggle->graphic = Ref<Graphic>(check);
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });

    // expected is the whole history heard up to and including the step, not what the step itself
    // adds.
    struct Step {
        const char* what;
        bool value;
        bool notify;
        std::vector<bool> expected;
    };
    // The steps share one toggle and cannot be reordered. The silent "on" leaves the history at
    // {false} but does change the value, so "on again" is no change and stays unheard; the last
    // "off" is a change and makes it {false, false}.
    const Step steps[] = {
        {"set to the value it has", true, true, {}}, {"set off", false, true, {false}},
        {"set off again", false, true, {false}},     {"on without notify", true, false, {false}},
        {"on again", true, true, {false}},           {"off", false, true, {false, false}},
    };
    for (const Step& s : steps) {
        if (s.notify)
            toggle->set_isOn(s.value);
        else
            toggle->SetIsOnWithoutNotify(s.value);
        EXPECT_EQ(toggle->isOn(), s.value) << s.what;
        // The check mark must follow the value after a silent set too, though no listener is told.
        EXPECT_EQ(check->enabled(), s.value) << s.what;
        EXPECT_EQ(heard, s.expected) << s.what;
    }
}

TEST_F(WidgetTest, ToggleFlipsOnTap) {
    auto* toggle = Widget<Toggle>("Toggle", {0, 0}, {40, 40});
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    Tap(At(0, 0));
    Tap(At(0, 0));
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(WidgetTest, SliderClampsAndRoundsItsValue) {
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    // The last two rows have min above max: the range then runs between the two in either order,
    // so 3 stays 3 and 9 stops at 5. Clamping to min first and max second would turn that 3 into 5
    // and then 1.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, -3, 0},   {0, 1, false, 7, 1},
        {2, 10, true, 5.4f, 5},      {2, 10, true, 5.5f, 6}, {2, 10, true, 11, 10},
        {2, 10, true, -1, 2},        {5, 1, false, 3, 3},    {5, 1, false, 9, 5},
    };
    auto* slider = Widget<Slider>("Slider", {0, 0}, {200, 20});
    // One slider serves all the cases, so limits and rounding are set anew each time, and before
    // the value, which is fitted to the limits in force when it is set.
    for (const Case& c : cases) {
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        slider->SetValueWithoutNotify(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.expected)
            << c.min << ".." << c.max << (c.whole ? " whole" : "") << " set " << c.set;
    }
}

TEST_F(WidgetTest, SliderNotifiesOnChangeOnly) {
    auto* slider = Widget<Slider>("Slider", {0, 0}, {200, 20});
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    std::vector<float> heard;
    // Change is judged on the rounded and clamped value: 2.9 becomes 3, which the slider already
    // holds. The silent 4 shows in value() but not in this list.
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    slider->set_value(3.2f);   // 3
    slider->set_value(2.9f);   // 3 again: nobody hears
    slider->set_value(20.0f);  // 10
    slider->SetValueWithoutNotify(4.0f);
    EXPECT_EQ(heard, (std::vector<float>{3, 10}));
    EXPECT_FLOAT_EQ(slider->value(), 4);
}

TEST_F(WidgetTest, SliderFollowsADragAlongItsRect) {
    // 200 wide, centred: x from -100 to +100 around the screen centre.
    auto* slider = Widget<Slider>("Slider", {0, 0}, {200, 20});
    // The fill starts with no size; the slider shows its value by moving the fill's anchorMax.x,
    // as a fraction of the range.
    GameObject* fill = Box("Fill", {0, 0}, {0, 0}, &slider->gameObject());
    slider->fillRect = Ref<RectTransform>(fill->GetComponent<RectTransform>());
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    Press(At(-50, 0));                    // a quarter along
    EXPECT_FLOAT_EQ(slider->value(), 3);  // 2.5 rounds up
    // x = 50 is 150 of 200 along, so 7.5, which rounds to 8. The height of 30 lies outside the 20
    // high rect, but a drag that began on the slider keeps it.
    Move(At(50, 30));                     // off the rect vertically still drags
    EXPECT_FLOAT_EQ(slider->value(), 8);
    Move(At(400, 0));  // past the end
    EXPECT_FLOAT_EQ(slider->value(), 10);
    Release();
    // A drag still alive would take the value to 0 here.
    Move(At(-100, 0));  // no longer pressed
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_EQ(heard, (std::vector<float>{3, 8, 10}));
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->anchorMax.x, 1.0f);
}

TEST_F(WidgetTest, ButtonClicksOnlyWhenReleasedOverIt) {
    auto* button = Widget<Button>("Button", {0, 0}, {100, 50});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    Tap(At(10, 10));
    EXPECT_EQ(clicks, 1) << "press and release over it";

    // The button spans x -50 to 50, so the move to 300 leaves it with the finger still down.
    Press(At(10, 10));
    EXPECT_TRUE(button->pressed());
    Move(At(300, 0));
    Release();
    EXPECT_EQ(clicks, 1) << "released elsewhere";
    EXPECT_FALSE(button->pressed());

    Press(At(300, 0));
    Move(At(0, 0));
    Release();
    EXPECT_EQ(clicks, 1) << "pressed elsewhere";

    button->interactable = false;
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 1) << "not interactable";
}

// A scene change between press and release replaces the event system: the press on a widget
// kept across the change (the advert's close button) still clicks when released over it,
// while a widget of the new scene under a press it never saw go down stays unclicked.
TEST_F(WidgetTest, APressGoesOnUnderTheEventSystemThatComesNext) {
    auto* kept = Widget<Button>("Kept", {0, 0}, {100, 50});
    int keptClicks = 0;
    kept->onClick.AddListener([&] { ++keptClicks; });
    auto* system = engine.Find("EventSystem");
    Press(At(10, 10));
    engine.Destroy(system);
    engine.CreateObject("EventSystem2")->AddComponent<EventSystem>();
    // The new event system gets a frame with the finger still down before the release comes.
    Frame();
    Release();
    EXPECT_EQ(keptClicks, 1) << "the close button closes at the first release";

    // A fresh widget under a press that began before the new event system: no click.
    auto* fresh = Widget<Button>("Fresh", {300, 0}, {100, 50});
    int freshClicks = 0;
    fresh->onClick.AddListener([&] { ++freshClicks; });
    // This press goes down on Fresh itself before the swap, so it is carried over like the one on
    // Kept.
    Press(At(300, 0));
    engine.Destroy(engine.Find("EventSystem2"));
    engine.CreateObject("EventSystem3")->AddComponent<EventSystem>();
    Frame();
    Release();
    EXPECT_EQ(freshClicks, 1) << "its own press, carried on";
    // The press starts on Kept and ends on Fresh, with a swap between; neither may count it, so
    // both totals stay at 1.
    Press(At(10, 10));
    engine.Destroy(engine.Find("EventSystem3"));
    engine.CreateObject("EventSystem4")->AddComponent<EventSystem>();
    Move(At(300, 0));
    Release();
    EXPECT_EQ(freshClicks, 1) << "pressed on the other widget";
    EXPECT_EQ(keptClicks, 1);
}

TEST_F(WidgetTest, MouseClicksLikeATouch) {
    auto* button = Widget<Button>("Button", {0, 0}, {100, 50});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    engine.input().set_mousePosition(At(0, 0));
    engine.input().SetPrimary(true);
    Frame();
    engine.input().SetPrimary(false);
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, PressAndReleaseWithinOneFrameIsAClick) {
    auto* button = Widget<Button>("Button", {0, 0}, {100, 50});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // A finger down and up before the frame runs.
    engine.input().TouchDown(0, At(0, 0));
    // Tap is no use here, because it steps a frame between down and up.
    engine.input().TouchUp(0);
    Frame();
    EXPECT_EQ(clicks, 1) << "tap";
    Frame();
    EXPECT_EQ(clicks, 1) << "the ended touch counts once";
    // The mouse the way the desktop maps it: its button makes a touch as well.
    engine.input().set_mousePosition(At(0, 0));
    // One click is reported twice over, as touch -1 and as the primary button, yet the total may
    // rise by one only, from 1 to 2.
    engine.input().TouchDown(-1, At(0, 0));
    engine.input().SetPrimary(true);
    engine.input().TouchUp(-1);
    engine.input().SetPrimary(false);
    Frame();
    EXPECT_EQ(clicks, 2) << "click";
    EXPECT_FALSE(button->pressed());
}

TEST_F(WidgetTest, ButtonBehindAnotherWidgetGetsNothing) {
    auto* back = Widget<Button>("Back", {0, 0}, {100, 50});
    // Front spans x -30 to 70 and Back -50 to 50, so x = 0 lies on both and x = -45 on Back alone.
    auto* front = Widget<Button>("Front", {20, 0}, {100, 50});
    int backClicks = 0, frontClicks = 0;
    back->onClick.AddListener([&] { ++backClicks; });
    front->onClick.AddListener([&] { ++frontClicks; });
    Tap(At(0, 0));    // both cover it; the later sibling is on top
    Tap(At(-45, 0));  // the back one only
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 1);
}

TEST_F(WidgetTest, PointerOverUiFollowsRaycastTargets) {
    Widget<Button>("Button", {0, 0}, {100, 50});
    GameObject* label = Box("Label", {300, 0}, {100, 50});
    label->AddComponent<Text>()->text = "not a target";
    GameObject* hidden = Box("Hidden", {-300, 0}, {100, 50});
    hidden->AddComponent<Image>();
    hidden->SetActive(false);

    struct Case {
        const char* what;
        Vector2 at;
        bool over;
    };
    // The button reaches 50 across and 25 up from its centre, so (50, 25) is its very corner and
    // counts as over it, while (0, 40) is 15 above its top.
    const Case cases[] = {
        {"over the button", At(0, 0), true},
        {"over its edge", At(50, 25), true},
        {"beside it", At(0, 40), false},
        {"over a label", At(300, 0), false},
        {"over an inactive image", At(-300, 0), false},
    };
    for (const Case& c : cases) {
        engine.input().set_mousePosition(c.at);
        Frame();
        EXPECT_TRUE(engine.input().hasEventSystem());
        EXPECT_EQ(engine.input().pointerOverUI(), c.over) << c.what;
    }
    // No frame is stepped after this, so both answers must be right as soon as the event system's
    // object is inactive.
    engine.Find("EventSystem")->SetActive(false);
    EXPECT_FALSE(engine.input().hasEventSystem());
    EXPECT_FALSE(engine.input().pointerOverUI());
}

TEST_F(WidgetTest, CanvasGroupStopsInteraction) {
    auto* button = Widget<Button>("Button", {0, 0}, {100, 50});
    // The group sits on the canvas, the button's parent, so its switches must reach down to
    // children.
    auto* group = canvas->AddComponent<CanvasGroup>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    group->interactable = false;
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 0);
    // Interaction is switched back on so that blocksRaycasts alone is what stops the second tap.
    group->interactable = true;
    group->blocksRaycasts = false;
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(engine.input().pointerOverUI());
}

}  // namespace
}  // namespace ui_test

namespace ui_test {

TEST_F(WidgetTest, SliderMovesOneStepPerWheelNotchUnderThePointer) {
    auto* slider = Widget<Slider>("Slider", {0, 0}, {200, 20});
    slider->minValue = 2;
    slider->maxValue = 35;
    slider->wholeNumbers = true;
    slider->SetValueWithoutNotify(6);
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    auto wheel = [&](float notches, Vector2 at) {
        engine.input().set_mousePosition(at);
        engine.input().AddWheel(notches);
        Frame();
    };
    wheel(1, At(0, 0));
    EXPECT_FLOAT_EQ(slider->value(), 7);
    wheel(-3, At(0, 0));
    EXPECT_FLOAT_EQ(slider->value(), 4);
    // Less than a whole notch is raised to a full step, or whole-number rounding would swallow it:
    // 4.2 would go back to 4.
    wheel(0.2f, At(0, 0));  // a touchpad's fraction still moves one step
    EXPECT_FLOAT_EQ(slider->value(), 5);
    wheel(-10, At(0, 0));  // stops at the end
    EXPECT_FLOAT_EQ(slider->value(), 2);
    wheel(1, At(0, 200));  // not over it
    EXPECT_FLOAT_EQ(slider->value(), 2);
    // Four entries for five turns: the one beside the slider changed nothing, and the starting 6
    // was set silently.
    EXPECT_EQ(heard, (std::vector<float>{7, 4, 5, 2}));

    // Without whole numbers a notch is a tenth of the range.
    slider->wholeNumbers = false;
    slider->minValue = 0;
    slider->maxValue = 1;
    slider->SetValueWithoutNotify(0.5f);
    // Two notches of 0.1 each take 0.5 to 0.7.
    wheel(2, At(0, 0));
    EXPECT_NEAR(slider->value(), 0.7f, 1e-6f);
}

TEST_F(WidgetTest, WheelOverAWidgetNeitherClicksNorDragsIt) {
    // The wheel reaches the board as a made-up two-finger turn; over a button or slider that
    // must not count as a press.
    auto* button = Widget<Button>("Button", {0, -100}, {100, 50});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto* slider = Widget<Slider>("Slider", {0, 100}, {200, 20});
    slider->minValue = 2;
    slider->maxValue = 35;
    slider->wholeNumbers = true;
    slider->SetValueWithoutNotify(6);
    PointerMapper mapper;
    // The wheel turns in the first frame only. The two frames after it carry just mouse moves,
    // giving any touches the mapper made up time to play out and show a false click or drag.
    auto wheelAt = [&](Vector2 at, float notches) {
        for (int frame = 0; frame < 3; ++frame) {
            mapper.BeginFrame(engine.input());
            InputEvent move;
            move.type = InputEventType::MouseMove;
            move.position = at;
            mapper.Apply(move, engine.input());
            if (frame == 0) {
                InputEvent wheel;
                wheel.type = InputEventType::MouseWheel;
                wheel.position = at;
                wheel.wheel = {0.0f, notches};
                mapper.Apply(wheel, engine.input());
            }
            Frame();
        }
    };
    wheelAt(At(0, -100), 1);
    wheelAt(At(0, -100), -2);
    EXPECT_EQ(clicks, 0);
    // x = 90 is 190 of 200 along, so a press would give 2 + 0.95 * 33, about 33; the one notch
    // gives 6 + 1 = 7.
    wheelAt(At(90, 100), 1);  // near the slider's end: a press would jump there
    EXPECT_FLOAT_EQ(slider->value(), 7);
}

}  // namespace ui_test
