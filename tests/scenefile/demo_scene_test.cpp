/*
 * Runs the demo scene from its files to its widgets: the fixture registers the component types,
 * reads the build list, loads the scene by name and steps the engine until it is at rest. The
 * tests then find objects by path, send touches and read the outcome from labels and component
 * state. A touch is followed by a step of the engine before its outcome is read. Paths, label
 * texts and counts repeat what the scene's data holds, so a change there has to be made here too.
 */
#include <gtest/gtest.h>

#include "core/log.h"
#include "platform/files.h"
#include "platform/scene/engine.h"
#include "platform/scene/renderer.h"
#include "platform/scenefile/engine_components.h"
#include "platform/scenefile/scene_file.h"
#include "platform/text/text_renderer.h"
#include "platform/ui/demo_panel.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_renderer.h"

namespace scenefile_test {
namespace {

using namespace platform;

// The committed demo scene, loaded through the committed build list.
struct DemoSceneTest : ::testing::Test {
    Engine engine;
    // A member, so it is already capturing when SetUp loads the scene; LoadsWithoutWarnings relies
    // on that.
    LogCapture log;
    std::shared_ptr<SceneLibrary> library;

    void SetUp() override {
        // Component types have to be known before a scene that names them is built.
        RegisterEngineComponents();
        std::string error;
        library = RegisterBuildList(engine, DataPath() / "scenes" / "build.json", error);
        ASSERT_NE(library, nullptr) << error;
        engine.scenes().LoadScene("Demo");
        // The active scene's name is checked only after this step, and the library's last error
        // tells why a load failed.
        engine.Step(0.016f);
        ASSERT_EQ(engine.scenes().activeSceneName(), "Demo") << library->lastError();
        // Let the panel's opening animation finish.
        for (int i = 0; i < 20; ++i)
            engine.Step(0.016f);
    }
    GameObject* At(const std::string& path) { return FindObjectByPath(engine, path); }
    Vector2 CentreOf(const std::string& path) {
        // Lays the canvases out first, so the corners are current; the middle of two opposite
        // corners is the centre.
        LayoutCanvases(engine);
        auto c = At(path)->GetComponent<RectTransform>()->ScreenCorners();
        return (c[0] + c[2]) * 0.5f;
    }
    void Tap(Vector2 p) {
        // Press and release get a step each, so the engine sees them in different frames.
        engine.input().TouchDown(0, p);
        engine.Step(0.016f);
        engine.input().TouchUp(0);
        engine.Step(0.016f);
    }
    std::string Label(const std::string& path) { return At(path)->GetComponent<Text>()->text; }
};

TEST_F(DemoSceneTest, LoadsWithoutWarnings) {
    for (const LogEntry& e : log.entries())
        EXPECT_EQ(e.level, LogLevel::Info) << e.text;
    EXPECT_EQ(engine.renderers().size(), 3u);
    Vector3 tilt = At("Tilted Card")->transform().localEulerAngles();
    EXPECT_NEAR(tilt.x, 55, 1e-3);
    EXPECT_NE(engine.mainCamera(), nullptr);

    TextRenderer text;
    UiDrawList list = BuildUiDrawList(engine, &text);
    int labels = 0;
    for (const UiDrawItem& item : list) {
        // A textured item that is none of these three named pictures is taken for drawn text;
        // items without a texture are not counted. A new picture in the scene has to be added
        // here, or it counts as a label.
        const bool picture =
            item.texture && (item.texture->name() == "card" || item.texture->name() == "knob" ||
                             item.texture->name() == "check");
        if (item.texture && !picture)
            ++labels;
    }
    EXPECT_EQ(labels, 5) << "title, caption and three labels";
}

TEST_F(DemoSceneTest, WidgetsDriveTheBoundOperations) {
    Tap(CentreOf("Canvas/Panel/Button"));
    Tap(CentreOf("Canvas/Panel/Button"));
    EXPECT_EQ(Label("Canvas/Panel/Clicks"), "Clicks: 2");

    Tap(CentreOf("Canvas/Panel/Toggle"));
    // The toggle starts on, so one tap turns it off. The lamp's whole object goes inactive, while
    // the checkmark only has its Image disabled.
    EXPECT_EQ(Label("Canvas/Panel/Toggle Label"), "Toggle: off");
    EXPECT_FALSE(At("Canvas/Panel/Lamp")->activeSelf());
    EXPECT_FALSE(At("Canvas/Panel/Toggle/Checkmark")->GetComponent<Image>()->enabled());

    // Drag the slider's handle to the far right.
    Vector2 from = CentreOf("Canvas/Panel/Slider/Handle");
    engine.input().TouchDown(0, from);
    engine.Step(0.016f);
    // Far enough to reach the end of the track: the value stops at 10 and the fill's right anchor
    // at 1, the full width.
    engine.input().TouchMove(0, from + Vector2(400, 0));
    engine.Step(0.016f);
    engine.input().TouchUp(0);
    engine.Step(0.016f);
    EXPECT_EQ(Label("Canvas/Panel/Value"), "Value: 10");
    EXPECT_FLOAT_EQ(At("Canvas/Panel/Slider/Fill")->GetComponent<RectTransform>()->anchorMax.x, 1);
}

}  // namespace
}  // namespace scenefile_test
