/*
 * Parses a small JSON scene, builds it into an engine and checks the camera controller and play
 * loop that come out. The first checks read plain fields and references from the built components.
 * The later ones fetch operations from the shared component registry by name and call some on the
 * loop, looking at its state or the engine's clock afterwards.
 */
#include "platform/scenefile/engine_components.h"
#include "platform/scenefile/scene_file.h"
#include "play_fixture.h"

namespace play_test {
namespace {

// The play components as a scene file names them: fields by name, references by path, and
// the operations that buttons and toggles bind to.
TEST(PlayRegistration, SceneFileSetsFieldsAndReferences) {
    Log::SetQuiet(true);
    // The text names its component types as strings, so both sets are registered before the scene
    // is built.
    RegisterEngineComponents();
    game::RegisterPlayComponents();
    const char* text = R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
       "components": [{"type": "Camera"},
                      {"type": "CameraController",
                       "fields": {"panLimits": [4, 3], "zoomSpeed": 2, "disablePanning": true}}]},
      {"name": "Canvas", "children": [{"name": "PausePanel"}, {"name": "Hints",
       "components": [{"type": "Text"}]}]},
      {"name": "Play", "components": [{"type": "GameController", "enabled": false,
       "fields": {"timer": 90, "hintLimit": 3, "invertRules": true,
                  "backgroundTransparency": 0.4, "pauseUI": "Canvas/PausePanel",
                  "hintCounterUI": "Canvas/Hints", "gameCamera": "Main Camera"}}]}
    ]})";
    SceneDocument doc;
    SceneFileError error;
    ASSERT_TRUE(ParseSceneText(text, "play.json", doc, error)) << error.message();
    Engine engine;
    AssetCache assets;
    // Capturing starts before the build, so a warning logged while the scene is built is counted.
    LogCapture log;
    BuildScene(engine, doc, assets);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    auto* loop = engine.Find("Play")->GetComponent<GameController>();
    ASSERT_NE(loop, nullptr);
    EXPECT_FALSE(loop->enabled());
    EXPECT_FLOAT_EQ(loop->timer, 90.0f);
    EXPECT_EQ(loop->hintLimit, 3);
    EXPECT_TRUE(loop->invertRules);
    EXPECT_FLOAT_EQ(loop->backgroundTransparency, 0.4f);
    EXPECT_EQ(loop->pauseUI.get(), engine.Find("PausePanel"));
    // The JSON gives an object's path for both references: pauseUI receives the object itself,
    // hintCounterUI the Text component on it.
    EXPECT_EQ(loop->hintCounterUI.get(), engine.Find("Hints")->GetComponent<Text>());
    EXPECT_EQ(loop->gameCamera.get(), engine.mainCamera());

    auto* cam = engine.Find("Main Camera")->GetComponent<CameraController>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->panLimits, Vector2(4.0f, 3.0f));
    EXPECT_FLOAT_EQ(cam->zoomSpeed, 2.0f);
    EXPECT_TRUE(cam->disablePanning);

    const ComponentRegistry& registry = ComponentRegistry::Instance();
    for (const char* op : {"Pause", "ShowHint", "ResetPuzzle", "Restart", "LoadLevel", "Save",
                           "SetMusicActive", "SetSoundActive", "SwitchPuzzle"}) {
        // A missing name yields null, and EXPECT lets the loop go on to report the others.
        EXPECT_NE(registry.FindOperation(*loop, op), nullptr) << op;
    }
    // The aids beside the loop, reached through it by the names the scenes bind.
    for (const char* op : {"Undo", "Redo", "SetEdgePiecesOnly", "ReplaySolve", "GatherLoosePieces",
                           "FindLoosePieces", "FitViewToTable"}) {
        EXPECT_NE(registry.FindOperation(*loop, op), nullptr) << op;
    }
    const Operation* edges = registry.FindOperation(*loop, "SetEdgePiecesOnly");
    ASSERT_NE(edges, nullptr);
    (*edges)(*loop, OperationArg(true));
    // Switching on and then off shows that the argument arrives; a filter stuck at either value
    // would fail one check.
    EXPECT_TRUE(loop->aids().edgeFilter->edgePiecesOnly());
    (*edges)(*loop, OperationArg(false));
    EXPECT_FALSE(loop->aids().edgeFilter->edgePiecesOnly());
    const Operation* pause = registry.FindOperation(*loop, "Pause");
    ASSERT_NE(pause, nullptr);
    // The scene built the loop disabled, so it is switched on before Pause is called.
    loop->set_enabled(true);
    (*pause)(*loop, {});
    // No frame runs after the call, so Pause has to stop time at once.
    EXPECT_FLOAT_EQ(engine.time().timeScale, 0.0f);
    EXPECT_NE(registry.FindOperation(*cam, "ReturnCamera"), nullptr);
}

}  // namespace
}  // namespace play_test
