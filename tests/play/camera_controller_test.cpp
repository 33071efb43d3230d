/*
 * Steers a camera controller with made-up touches and checks the position and orthographic size
 * the camera ends up with. The helpers set the input first and then step the engine by one frame,
 * since the controller acts on input during a step. The fixture places the camera and steps once
 * before each test body, so that the controller has taken its initial pose by then. The last test
 * builds its own engines, to see what the controller does without a camera on its own object.
 */
#include <gtest/gtest.h>

#include "core/log.h"
#include "platform/scene/camera.h"
#include "platform/scene/debug_draw.h"
#include "platform/scene/engine.h"
#include "play/camera_controller.h"

using namespace platform;
using game::CameraController;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// A 1280 x 720 screen and an orthographic camera of size 5 at (0, 0, -10): 72 pixels make one
// world unit and the screen centre (640, 360) looks at the camera's own x and y.
struct CameraFixture : ::testing::Test {
    // The orthographic size is half the visible height, so 720 pixels cover 10 world units, which
    // gives the 72 pixels to a unit used throughout.
    Engine engine;
    Camera* camera = nullptr;
    CameraController* controller = nullptr;

    CameraFixture() {
        Log::SetQuiet(true);
        GameObject* go = engine.CreateObject("GameCamera");
        go->transform().set_position(Vector3(0.0f, 0.0f, -10.0f));
        // Camera and controller share one object, which spares the controller the search for a
        // main camera that the last test covers.
        camera = go->AddComponent<Camera>();
        controller = go->AddComponent<CameraController>();
        engine.Step(kStep);  // the controller takes its initial pose
    }

    void Frame() { engine.Step(kStep); }
    // A finger going down (with the primary button) and the frame that sees it.
    void Press(Vector2 p) {
        // Touch and primary button are both set before the frame, so the controller never sees one
        // without the other.
        engine.input().TouchDown(0, p);
        engine.input().SetPrimary(true);
        Frame();
    }
    void MoveTo(Vector2 p) {
        engine.input().TouchMove(0, p);
        Frame();
    }
    void Release() {
        engine.input().TouchUp(0);
        engine.input().SetPrimary(false);
        Frame();
    }
    // Takes two frames, so two taps in a row are over in four frames, about 0.07 seconds, quick
    // enough for a double tap.
    void Tap(Vector2 p) {
        Press(p);
        Release();
    }
    Vector3 position() const { return camera->transform().position(); }
};

TEST_F(CameraFixture, SetUpTakesTheInitialPose) {
    EXPECT_FLOAT_EQ(controller->initialZoomValue(), 5.0f);
    EXPECT_EQ(controller->initialPositionValue(), Vector3(0.0f, 0.0f, -10.0f));
    EXPECT_FALSE(controller->IsCameraMoved());
}

TEST_F(CameraFixture, DragKeepsThePictureUnderTheFinger) {
    Press({640.0f, 360.0f});
    EXPECT_TRUE(controller->IsCameraMoved());
    // 144 px to the right and 72 px down are 2 units and 1 unit. The camera goes the opposite way,
    // to (-2, 1), because screen y grows upwards here.
    MoveTo({640.0f + 144.0f, 360.0f - 72.0f});
    EXPECT_NEAR(position().x, -2.0f, 1e-4f);
    EXPECT_NEAR(position().y, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(position().z, -10.0f);
    Release();
    EXPECT_FALSE(controller->IsCameraMoved());
}

TEST_F(CameraFixture, TinyMovementsAddUpPastTheThreshold) {
    // 0.05 px is about 0.0007 world units: below the threshold alone, above it twice.
    Press({640.0f, 360.0f});
    MoveTo({640.05f, 360.0f});
    EXPECT_FLOAT_EQ(position().x, 0.0f);
    MoveTo({640.10f, 360.0f});
    // The camera makes up the whole 0.10 px and not just the last 0.05. A movement below the
    // threshold must therefore leave the point the drag is measured from where it was.
    EXPECT_NEAR(position().x, -0.1f / 72.0f, 1e-5f);
}

TEST_F(CameraFixture, PanStaysInsideItsLimitsAndComesBackAtOnce) {
    Press({100.0f, 100.0f});
    // Asks for -15 and -9 units, but the camera stops at -10 and -8.
    MoveTo({100.0f + 72.0f * 15.0f, 100.0f + 72.0f * 9.0f});
    EXPECT_NEAR(position().x, -10.0f, 1e-4f);
    EXPECT_NEAR(position().y, -8.0f, 1e-4f);
    // One unit back moves the camera at once, from -10 to -9. If the 5 units of overshoot were
    // kept, the finger would first have to undo them.
    MoveTo({100.0f + 72.0f * 14.0f, 100.0f + 72.0f * 9.0f});
    EXPECT_NEAR(position().x, -9.0f, 1e-4f);
}

TEST_F(CameraFixture, PinchZoomsByOneUnitPerHundredPixels) {
    engine.input().TouchDown(0, {500.0f, 360.0f});
    engine.input().TouchDown(1, {700.0f, 360.0f});
    engine.input().SetPrimary(true);
    Frame();
    // Fingers 100 px further apart: zoom in by one unit.
    engine.input().TouchMove(0, {450.0f, 360.0f});
    // The distance grows from 200 to 300 px, so the size goes from 5 to 4.
    engine.input().TouchMove(1, {750.0f, 360.0f});
    Frame();
    EXPECT_NEAR(camera->orthographicSize, 4.0f, 1e-4f);
    // Closing far beyond the limit stops at the most zoomed-out size.
    engine.input().TouchMove(0, {0.0f, 360.0f});
    engine.input().TouchMove(1, {1200.0f, 360.0f});
    Frame();
    engine.input().TouchMove(0, {600.0f, 360.0f});
    // The distance falls from 1200 to 1 px, which asks for almost 12 units of zooming out; the
    // size stops at 8.
    engine.input().TouchMove(1, {601.0f, 360.0f});
    Frame();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 8.0f);
    EXPECT_EQ(position(), Vector3(0.0f, 0.0f, -10.0f));
}

TEST_F(CameraFixture, PanAfterPinchStartsFromTheRemainingFinger) {
    engine.input().TouchDown(0, {500.0f, 360.0f});
    engine.input().TouchDown(1, {700.0f, 360.0f});
    engine.input().SetPrimary(true);
    Frame();
    engine.input().TouchUp(1);
    Frame();
    // Two frames with a resting finger: going from two fingers to one must not make the camera
    // jump.
    Frame();
    EXPECT_EQ(position(), Vector3(0.0f, 0.0f, -10.0f));
    MoveTo({572.0f, 360.0f});
    // The 72 px are counted from the remaining finger at 500. Counted from the middle of the pinch
    // at 600, the camera would have moved the other way.
    EXPECT_NEAR(position().x, -1.0f, 1e-4f);
}

TEST_F(CameraFixture, DoubleTapZoomsInOnThePointThenOut) {
    // The tapped point lies outside the pan rectangle: the tap is not bounded.
    Vector2 far{640.0f + 72.0f * 6.0f, 360.0f + 72.0f * 4.5f};
    Tap(far);
    Tap(far);
    // The tapped point is 432 px right of the centre and 324 px above it, which is 6 and 4.5
    // units.
    EXPECT_NEAR(position().x, 6.0f, 1e-4f);
    EXPECT_NEAR(position().y, 4.5f, 1e-4f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 2.0f);
    // Zoomed in: a double tap restores the size and leaves the position.
    Tap({100.0f, 100.0f});
    Tap({100.0f, 100.0f});
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.0f);
    // The second double tap was at (100, 100), yet the camera stays where the first one put it.
    EXPECT_NEAR(position().x, 6.0f, 1e-4f);
}

TEST_F(CameraFixture, SlowTapsAndPausedTapsDoNotZoom) {
    Tap({100.0f, 100.0f});
    for (int i = 0; i < 20; ++i)
        Frame();  // a third of a second
    // 20 frames of a sixtieth are 0.33 seconds, too long for the two taps to count as a pair.
    Tap({100.0f, 100.0f});
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.0f);
    EXPECT_EQ(position(), Vector3(0.0f, 0.0f, -10.0f));

    engine.time().timeScale = 0.0f;
    for (int i = 0; i < 20; ++i)
        Frame();
    Tap({100.0f, 100.0f});
    // This pair is as quick as the one that zooms in the double tap test, but the game's time
    // stands still.
    Tap({100.0f, 100.0f});
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.0f);
}

TEST_F(CameraFixture, PressesOnUiControlsNeitherPanNorZoom) {
    engine.input().set_hasEventSystem(true);
    engine.input().set_pointerOverUI(true);
    Tap({100.0f, 100.0f});
    Tap({100.0f, 100.0f});
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.0f);
    Press({640.0f, 360.0f});
    engine.input().set_pointerOverUI(false);  // a slider dragged off its rect
    // What counts is where the press began. It began on a control, so leaving the control does not
    // turn it into a pan.
    MoveTo({640.0f + 144.0f, 360.0f});
    EXPECT_EQ(position(), Vector3(0.0f, 0.0f, -10.0f));
    EXPECT_FALSE(controller->IsCameraMoved());
    Release();
    // The next press on the board pans again.
    Press({640.0f, 360.0f});
    MoveTo({640.0f + 144.0f, 360.0f});
    EXPECT_NEAR(position().x, -2.0f, 1e-4f);
}

TEST_F(CameraFixture, DisabledZoomingIgnoresTwoFingersAndTheClamp) {
    controller->disableZooming = true;
    // 20 is above the usual limit of 8, so a clamp that still ran would show.
    camera->orthographicSize = 20.0f;
    engine.input().TouchDown(0, {500.0f, 360.0f});
    engine.input().TouchDown(1, {700.0f, 360.0f});
    engine.input().SetPrimary(true);
    Frame();
    engine.input().TouchMove(0, {300.0f, 300.0f});
    // The fingers go from 200 to 600 px apart and their middle drops by 60 px, so either a zoom or
    // a pan by two fingers would be noticed.
    engine.input().TouchMove(1, {900.0f, 300.0f});
    Frame();
    EXPECT_FLOAT_EQ(camera->orthographicSize, 20.0f);
    EXPECT_EQ(position(), Vector3(0.0f, 0.0f, -10.0f));
}

TEST_F(CameraFixture, ReturnCameraRestoresThePose) {
    Press({640.0f, 360.0f});
    MoveTo({712.0f, 360.0f});
    Release();
    // Set by hand to tell the two calls apart: false brings back only the position, true the size
    // as well.
    camera->orthographicSize = 3.0f;
    controller->ReturnCamera(false);
    EXPECT_EQ(position(), Vector3(0.0f, 0.0f, -10.0f));
    EXPECT_FLOAT_EQ(camera->orthographicSize, 3.0f);
    controller->ReturnCamera(true);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5.0f);
}

TEST_F(CameraFixture, DebugOutlineIsThePanRectangle) {
    DebugDraw draw;
    engine.DrawDebug(draw);
    ASSERT_EQ(draw.boxes().size(), 1u);
    EXPECT_EQ(draw.boxes()[0].center, Vector3(0.0f, 0.0f, -10.0f));
    // Twice the pan limits of 10 and 8 units, so the outline has to change together with them.
    EXPECT_EQ(draw.boxes()[0].size, Vector3(20.0f, 16.0f, 0.0f));
    EXPECT_EQ(draw.boxes()[0].color, Color(0.0f, 0.0f, 1.0f, 1.0f));
}

TEST(CameraSetUp, FallsBackToTheMainCameraThenLogsAnError) {
    Log::SetQuiet(true);
    {
        Engine engine;
        engine.CreateObject("Main")->AddComponent<Camera>();
        auto* c = engine.CreateObject("Rig")->AddComponent<CameraController>();
        // Set-up runs in the first step, so the capture has to be there before it.
        LogCapture log;
        engine.Step(kStep);
        EXPECT_TRUE(log.Contains(LogLevel::Warning,
                                 "There's no camera attached/assigned for CameraController "
                                 "component of Rig. We'll use first found Main Camera."));
        EXPECT_TRUE(c->controlledCamera);
    }
    {
        Engine engine;
        engine.CreateObject("Rig")->AddComponent<CameraController>();
        LogCapture log;
        engine.Step(kStep);
        EXPECT_TRUE(
            log.Contains(LogLevel::Error, "We can't find any camera in scene - please add it"));
        // A press that would start a pan if there were a camera. It must be ignored without
        // another error, so the count stays at 1.
        engine.input().TouchDown(0, {10.0f, 10.0f});
        engine.input().SetPrimary(true);
        engine.Step(kStep);  // later frames do nothing
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
    }
}

}  // namespace
