// A frame of the user interface takes no memory once its lists have grown: the event system's
// layout and the draw list are kept from frame to frame, and the layout walks each object's
// components in place.

#include <gtest/gtest.h>

#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_renderer.h"
#include "support/allocation_count.h"
#include "ui_fixture.h"

namespace ui_test {
namespace {

using FrameAllocationTest = UiFixture;

TEST_F(FrameAllocationTest, AFrameOfTheInterfaceTakesNoMemoryOnceItsListsHaveGrown) {
    // A bar of buttons, one of them faded by a canvas group, and a panel of images.
    GameObject* bar = Box("Bar", {0, 300}, {1200, 80});
    bar->AddComponent<Image>();
    for (int k = 0; k < 8; ++k) {
        auto* button =
            Widget<Button>("Button" + std::to_string(k),
                           {-500.0f + 120.0f * static_cast<float>(k), 300.0f}, {100, 60});
        if (k == 3)
            button->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    }
    GameObject* panel = Box("Panel", {0, 0}, {400, 300});
    panel->AddComponent<Image>();
    for (int k = 0; k < 6; ++k)
        Box("Tile" + std::to_string(k), {-150.0f + 60.0f * static_cast<float>(k), 0.0f}, {50, 50},
            panel)
            ->AddComponent<Image>();

    UiLayout layout;
    UiDrawList list;
    auto frame = [&] {
        Move(At(10, 300));
        BuildUiDrawList(engine, nullptr, layout, list);
    };
    for (int k = 0; k < 3; ++k)
        frame();
    ASSERT_GT(list.size(), 10u);
    test_support::ResetCountedAllocations();
    test_support::CountAllocations(true);
    for (int k = 0; k < 10; ++k)
        frame();
    test_support::CountAllocations(false);
    EXPECT_EQ(test_support::CountedAllocations(), 0u);
}

}  // namespace
}  // namespace ui_test
