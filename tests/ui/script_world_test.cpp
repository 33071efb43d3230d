// What a running input script sees of the UI: the centre of a shown element, on any screen
// size, a reason when the element is missing, hidden, faded out or not a UI element, and
// whether a wait for it is over.

#include <gtest/gtest.h>

#include "platform/runtime/engine_script_world.h"
#include "ui/ui_fixture.h"

namespace {

using namespace ui_test;

TEST_F(UiFixture, ScriptClicksFindTheCentreOfAShownElementOnlyWhileItIsShown) {
    Button* button = Widget<Button>("Level1", {100, -50}, {200, 80});
    // The label inside is what a click on a button with only text would find.
    GameObject* labelled = Box("Continue", {-300, 200}, {120, 40});
    Box("Caption", {0, 0}, {120, 40}, labelled)->AddComponent<Text>()->text = "Continue";
    GameObject* faded = Box("Faded", {0, 0}, {50, 50});
    faded->AddComponent<Image>()->color.a = 0.0f;
    engine.CreateObject("NotUi");
    EngineScriptWorld world(engine);
    std::string why;

    auto centre = world.ElementCentre("Level1", why);
    ASSERT_TRUE(centre) << why;
    EXPECT_EQ(*centre, At(100, -50));
    centre = world.ElementCentre("Continue", why);
    ASSERT_TRUE(centre) << why;
    EXPECT_EQ(*centre, At(-300, 200));

    struct Case {
        const char* name;
        const char* why;
    };
    button->gameObject().SetActive(false);
    const Case cases[] = {{"Level1", "it is hidden or not a UI element"},
                          {"Faded", "it is hidden or not a UI element"},
                          {"NotUi", "it is hidden or not a UI element"},
                          {"Nowhere", "there is no object of that name"}};
    for (const Case& c : cases) {
        EXPECT_FALSE(world.ElementCentre(c.name, why)) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
    }
    EXPECT_FALSE(world.IsShown("Level1"));
    EXPECT_TRUE(world.IsShown("Continue"));
    // A wait ends when the click after it can press: an element that is active but not yet
    // drawn (a panel fading in) is not shown, an object that is no UI element is shown while
    // it is active.
    EXPECT_FALSE(world.IsShown("Faded"));
    faded->GetComponent<Image>()->color.a = 0.05f;
    EXPECT_TRUE(world.IsShown("Faded"));
    EXPECT_TRUE(world.ElementCentre("Faded", why)) << why;
    EXPECT_TRUE(world.IsShown("NotUi"));
    engine.Find("NotUi")->SetActive(false);
    EXPECT_FALSE(world.IsShown("NotUi"));
    EXPECT_FALSE(world.IsShown("Nowhere"));

    // A larger screen scales the canvas: the centre follows.
    button->gameObject().SetActive(true);
    engine.SetScreenSize(2560, 1440);
    centre = world.ElementCentre("Level1", why);
    ASSERT_TRUE(centre) << why;
    EXPECT_EQ(*centre, Vector2(1280.0f + 200.0f, 720.0f - 100.0f));
}

}  // namespace
