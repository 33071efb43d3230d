// Framing the picture beside a panel: whole, in the largest free part of the screen below
// the top bar, never under the panel.
#include <gtest/gtest.h>

#include <cmath>

#include "play/win_view.h"

namespace {

using platform::Bounds;
using platform::Vector2;
using platform::Vector3;

// The picture's box on a width x height screen under the view, pixels from the bottom-left.
game::ScreenBox Shown(const game::ViewFit& fit, const Bounds& picture, int width, int height) {
    const float unitsPerPixel = 2.0f * fit.orthographicSize / static_cast<float>(height);
    auto toScreen = [&](Vector3 p) {
        return Vector2((p.x - fit.position.x) / unitsPerPixel + 0.5f * width,
                       (p.y - fit.position.y) / unitsPerPixel + 0.5f * height);
    };
    return {toScreen(picture.min()), toScreen(picture.max())};
}

TEST(FitViewBeside, ThePictureFillsTheLargestFreePartAndStaysOffThePanel) {
    const Bounds picture(Vector3(-3, 4, 0), Vector3(8, 6, 0));
    struct Case {
        const char* what;
        int width, height;
        game::ScreenBox panel;
        game::ScreenBox expectedArea;  // where the picture must lie
    };
    const Case cases[] = {
        {"panel on the right", 1280, 720, {{716, 105}, {1256, 575}}, {{0, 0}, {716, 656}}},
        {"panel on the left", 1280, 720, {{24, 105}, {564, 575}}, {{564, 0}, {1280, 656}}},
        {"panel along the bottom", 800, 600, {{0, 0}, {800, 300}}, {{0, 300}, {800, 560}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float topBar = static_cast<float>(c.height) - c.expectedArea.max.y;
        const game::ViewFit fit =
            game::FitViewBeside(picture, c.width, c.height, topBar, 12.0f, c.panel);
        const game::ScreenBox shown = Shown(fit, picture, c.width, c.height);
        EXPECT_GE(shown.min.x, c.expectedArea.min.x + 11.9f);
        EXPECT_GE(shown.min.y, c.expectedArea.min.y + 11.9f);
        EXPECT_LE(shown.max.x, c.expectedArea.max.x - 11.9f);
        EXPECT_LE(shown.max.y, c.expectedArea.max.y - 11.9f);
        // As large as the area allows: it touches the margin across or down.
        const Vector2 room = c.expectedArea.max - c.expectedArea.min - Vector2(24.0f);
        const Vector2 size = shown.max - shown.min;
        EXPECT_TRUE(std::abs(size.x - room.x) < 0.5f || std::abs(size.y - room.y) < 0.5f);
    }
}

// Widgets along the bottom (a banner) take their strip from every free part.
TEST(FitViewBeside, TheBottomStripStaysFree) {
    const Bounds picture(Vector3(0, 0, 0), Vector3(4, 3, 0));
    const game::ViewFit fit =
        game::FitViewBeside(picture, 1280, 720, 64.0f, 12.0f, {{716, 105}, {1256, 575}}, 56.0f);
    const game::ScreenBox shown = Shown(fit, picture, 1280, 720);
    EXPECT_GE(shown.min.y, 56.0f + 11.9f);
    EXPECT_LE(shown.max.y, 720.0f - 64.0f - 11.9f);
    EXPECT_LE(shown.max.x, 716.0f - 11.9f);
}

// A panel over the whole screen leaves no room beside it: the picture fits the screen.
TEST(FitViewBeside, APanelOverEverythingGivesThePlainFit) {
    const Bounds picture(Vector3(0, 0, 0), Vector3(4, 3, 0));
    const game::ViewFit beside =
        game::FitViewBeside(picture, 800, 600, 40.0f, 10.0f, {{0, 0}, {800, 600}});
    const game::ViewFit plain = game::FitView(picture, 800, 600, 40.0f, 10.0f);
    EXPECT_FLOAT_EQ(beside.orthographicSize, plain.orthographicSize);
    EXPECT_FLOAT_EQ(beside.position.x, plain.position.x);
    EXPECT_FLOAT_EQ(beside.position.y, plain.position.y);
}

}  // namespace
