// The real game run headless: the demo scene's frame against a golden picture, and a
// replayed click and slider drag reaching the operations the scene binds them to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/headless_run.h"
#include "formats/picture_codec.h"
#include "platform/scene/engine.h"
#include "platform/ui/demo_panel.h"
#include "platform/ui/selectable.h"
#include "shell/game_main.h"
#include "support/mesa_driver_kept.h"

using namespace platform;

namespace {

std::filesystem::path TempDir(const std::string& name) {
    return e2e::TempDir("demo", name);
}

AppOptions Headless(const std::filesystem::path& dir, long long frames) {
    return e2e::HeadlessRun("Demo", dir / "data", frames);
}

TEST(DemoScene, FrameMatchesTheGoldenPicture) {
    auto dir = TempDir("golden");
    AppOptions o = Headless(dir, 10);
    o.screenshot = (dir / "shot.png").string();
    ASSERT_EQ(game::RunGame(o), 0);
    DecodedImage shot = LoadImageFile(o.screenshot);
    DecodedImage golden =
        LoadImageFile(std::string(JIGSAW_SOURCE_DIR) + "/tests/golden/demo_scene.png");
    ASSERT_TRUE(shot) << shot.error;
    ASSERT_TRUE(golden) << golden.error;
    ASSERT_EQ(shot.texture->width(), golden.texture->width());
    ASSERT_EQ(shot.texture->height(), golden.texture->height());
    const auto& a = shot.texture->pixels32();
    const auto& b = golden.texture->pixels32();
    size_t off = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int d = std::max(
            {std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
        if (d > 24)
            ++off;
    }
    // Small differences in rasterisation between GL drivers are allowed; a moved or missing
    // widget is not.
    EXPECT_LT(static_cast<double>(off) / static_cast<double>(a.size()), 0.005)
        << off << " pixels differ; the frame is in " << o.screenshot;
}

TEST(DemoScene, ReplayedClickAndSliderDragReachTheBoundOperations) {
    auto dir = TempDir("script");
    // Pixels from the bottom-left of a 1280 x 720 screen: the button's centre, then the
    // slider's handle dragged past its right end.
    std::ofstream(dir / "input.txt") << "@ 3\n"
                                        "mouse down 490 250\n"
                                        "+ 2\n"
                                        "mouse up 490 250\n"
                                        "+ 2\n"
                                        "drag 410 90 700 90 10\n";
    AppOptions o = Headless(dir, 30);
    o.script = (dir / "input.txt").string();
    int clicks = -1;
    float value = -1, maxValue = 0;
    game::GameRunHooks hooks;
    hooks.onFinish = [&](Engine& e) {
        if (auto* panel = e.FindObjectOfType<DemoPanel>())
            clicks = panel->clicks();
        if (auto* slider = e.FindObjectOfType<Slider>()) {
            value = slider->value();
            maxValue = slider->maxValue;
        }
    };
    ASSERT_EQ(game::RunGame(o, hooks), 0);
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(maxValue, 0);
    EXPECT_FLOAT_EQ(value, maxValue);
}

}  // namespace
