// The keyboard's focus over the widgets shown: reading order, Tab and Shift+Tab with wrapping,
// Return and Space pressing the focused widget, an outline drawn round it, and a focus that
// stands aside while a game step claims the keys, and leaves with a hidden panel.

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/focus_order.h"
#include "platform/ui/ui_renderer.h"
#include "ui_fixture.h"

namespace {

using namespace ui_test;

TEST(FocusOrder, RowsFromTheTopDownEachFromLeftToRight) {
    // A top bar of three (slightly uneven), a panel of two rows, a wide button below.
    const std::vector<FocusBox> boxes = {
        {{600, 700}, {100, 40}}, {{100, 690}, {100, 40}}, {{350, 702}, {100, 40}},
        {{700, 400}, {200, 50}}, {{400, 400}, {200, 50}}, {{550, 300}, {400, 50}},
    };
    EXPECT_EQ(ReadingOrder(boxes), (std::vector<size_t>{1, 2, 0, 4, 3, 5}));
    struct Case {
        int current;
        bool back;
        int expected;
    };
    for (const Case c :
         {Case{-1, false, 1}, Case{-1, true, 5}, Case{1, false, 2}, Case{0, false, 4},
          Case{5, false, 1}, Case{1, true, 5}, Case{4, true, 0}, Case{7, false, 1}}) {
        EXPECT_EQ(NextFocus(boxes, c.current, c.back), c.expected)
            << "from " << c.current << (c.back ? " back" : " on");
    }
    EXPECT_EQ(NextFocus({}, -1, false), -1);
}

struct KeyboardFocusTest : UiFixture {
    void Key(platform::Key key) {
        engine.input().KeyDown(key);
        Frame();
        engine.input().KeyUp(key);
        Frame();
    }
    Selectable* Focused() { return engine.FindObjectOfType<EventSystem>()->focused(); }
};

TEST_F(KeyboardFocusTest, TabWalksTheShownWidgetsAndReturnOrSpacePresses) {
    auto* left = Widget<Button>("Left", {-200, 0}, {120, 50});
    auto* right = Widget<Button>("Right", {200, 0}, {120, 50});
    auto* toggle = Widget<Toggle>("Toggle", {0, -200}, {40, 40});
    auto* off = Widget<Button>("Off", {0, 200}, {120, 50});
    off->interactable = false;
    int leftClicks = 0, rightClicks = 0;
    left->onClick.AddListener([&] { ++leftClicks; });
    right->onClick.AddListener([&] { ++rightClicks; });
    Frame();
    EXPECT_EQ(Focused(), nullptr) << "no focus before the first Tab";

    Key(platform::Key::Tab);
    EXPECT_EQ(Focused(), left);
    EXPECT_TRUE(left->focused());
    Key(platform::Key::Return);
    EXPECT_EQ(leftClicks, 1);
    Key(platform::Key::Tab);
    EXPECT_EQ(Focused(), right);
    EXPECT_FALSE(left->focused());
    Key(platform::Key::Space);
    EXPECT_EQ(rightClicks, 1);
    Key(platform::Key::Tab);
    EXPECT_EQ(Focused(), toggle) << "the disabled button is passed over";
    const bool wasOn = toggle->isOn();
    Key(platform::Key::Return);
    EXPECT_NE(toggle->isOn(), wasOn);
    Key(platform::Key::Tab);
    EXPECT_EQ(Focused(), left) << "round again";
    engine.input().KeyDown(platform::Key::LeftShift);
    Key(platform::Key::Tab);
    engine.input().KeyUp(platform::Key::LeftShift);
    Frame();
    EXPECT_EQ(Focused(), toggle) << "Shift+Tab goes back";

    // The focused widget is outlined: four more quads than without the focus.
    const size_t outlined = BuildUiDrawList(engine, nullptr).size();
    toggle->gameObject().SetActive(false);
    Frame();
    EXPECT_EQ(Focused(), nullptr) << "a hidden widget loses the focus";
    toggle->gameObject().SetActive(true);
    Frame();
    EXPECT_EQ(BuildUiDrawList(engine, nullptr).size() + 4, outlined);
}

TEST_F(KeyboardFocusTest, ClaimedKeysAndThePointerTakeTheFocusAway) {
    auto* button = Widget<Button>("Button", {0, 0}, {120, 50});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Key(platform::Key::Tab);
    ASSERT_EQ(Focused(), button);

    // A game step playing with the keys: Tab and Return are its own.
    engine.input().ClaimKeys();
    Key(platform::Key::Return);
    EXPECT_EQ(Focused(), nullptr);
    EXPECT_EQ(clicks, 0);
    engine.input().ClaimKeys();
    Key(platform::Key::Tab);
    EXPECT_EQ(Focused(), nullptr);
    // Unclaimed once nobody renews the claim.
    Key(platform::Key::Tab);
    EXPECT_EQ(Focused(), button);

    Tap(At(300, 300));
    EXPECT_EQ(Focused(), nullptr) << "a press of the pointer ends the keyboard's focus";
    EXPECT_FALSE(button->focused());
}

}  // namespace
