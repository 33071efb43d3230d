/*
 * Turns pointer input into panning and zooming of one orthographic camera. SetUp records the
 * camera's pose as home, and the pan and zoom limits are offsets from that pose. Each late frame
 * decides whether the press belongs to the UI, then pans, pinches or handles a double tap, and
 * finally clamps the view size. A followed board replaces the limits with ones derived from its
 * table, starting from the settings saved when the first board came.
 */
#include "play/camera_controller.h"

#include <cmath>

#include "core/log.h"
#include "platform/scene/debug_draw.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"
#include "play/camera_limits.h"

namespace game {

using platform::Camera;
using platform::Vector2;
using platform::Vector3;

namespace {

// The pointer is the first finger, or the mouse when no finger is down. A finger that lifted
// this frame still counts, so a release is placed where it happened.
Vector2 PointerScreenPosition(const platform::InputState& input) {
    if (!input.touches().empty())
        return input.touches().front().position;
    return input.mousePosition();
}

}  // namespace

void CameraController::OnFirstFrame() {
    SetUp();
}

void CameraController::SetUp() {
    // Set even when no camera is found; ApplyBoardLimits checks for the camera itself.
    setUp_ = true;
    if (!controlledCamera)
        controlledCamera = GetComponent<Camera>();
    if (!controlledCamera) {
        controlledCamera = engine().mainCamera();
        platform::Log::Warning(
            "There's no camera attached/assigned for CameraController component of " + name() +
            ". We'll use first found Main Camera.");
    }
    Camera* camera = controlledCamera.get();
    if (!camera) {
        platform::Log::Error("We can't find any camera in scene - please add it");
        return;
    }
    // The pose has to be read before the limits are applied, since they are computed relative to
    // it.
    initialZoom = camera->orthographicSize;
    initialPosition = camera->transform().position();
    ApplyBoardLimits();
}

void CameraController::FollowBoard(const platform::Bounds& table, float pieceHeight) {
    // Saved on the first call only. ApplyBoardLimits overwrites both settings, so saving again for
    // a second board would widen from the first board's limits.
    if (!followsBoard_) {
        authoredZoomLimits_ = zoomLimits;
        authoredPanLimits_ = panLimits;
    }
    followsBoard_ = true;
    boardTable_ = table;
    boardPieceHeight_ = pieceHeight;
    // Before SetUp the initial zoom is still 0, so the board is only stored here and SetUp applies
    // it later.
    if (setUp_)
        ApplyBoardLimits();
}

void CameraController::ApplyBoardLimits() {
    const Camera* camera = controlledCamera.get();
    if (!followsBoard_ || !camera)
        return;
    const int w = engine().screenWidth(), h = engine().screenHeight();
    // An aspect of 0 stands for an unknown screen size; LimitsForBoard then uses 16:9.
    const float aspect = w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;
    // With a start size of 5, authored zoom (3, -3), a table 20 by 20 at 16:9 and a piece height
    // of 1, the whole table needs 1.1 * 10 = 11. The zoom limits become (6, -3), so the size
    // ranges from 2 to 11.
    const CameraLimits limits =
        LimitsForBoard(CameraLimits{authoredZoomLimits_, authoredPanLimits_}, initialZoom,
                       initialPosition, boardTable_, boardPieceHeight_, aspect);
    zoomLimits = limits.zoomLimits;
    panLimits = limits.panLimits;
}

Vector3 CameraController::PointerWorldPoint(const Camera& camera) const {
    Vector2 p = PointerScreenPosition(engine().input());
    return camera.ScreenToWorldPoint(Vector3(p.x, p.y, 0.0f));
}

void CameraController::OnLateFrame() {
    Camera* camera = controlledCamera.get();
    if (!camera)
        return;
    const platform::InputState& input = engine().input();
    // A press that lands on a button, toggle or slider belongs to that control: it neither
    // pans the view nor counts as a tap of a double tap.
    if (input.primaryPressed())
        pressOnUI = input.pointerOverUI();
    if (!disablePanning && input.touchCount() <= 1) {
        if (pressOnUI)
            inMovement = false;
        else
            Pan(*camera);
    }
    // This also skips the clamp below, so a size set elsewhere stays as it is.
    if (disableZooming)
        return;
    if (input.touchCount() >= 2)
        Pinch(*camera);
    if (doubleClickZooming && input.primaryReleased() && !pressOnUI &&
        engine().time().timeScale > 0.0f)
        DoubleTap(*camera);
    // The y offset is the lower bound and x the upper: (3, -3) around a start size of 5 allows 2
    // to 8.
    camera->orthographicSize = platform::Clamp(camera->orthographicSize, initialZoom + zoomLimits.y,
                                               initialZoom + zoomLimits.x);
}

void CameraController::Pan(Camera& camera) {
    const platform::InputState& input = engine().input();
    inMovement = false;
    // A new press, or the first pan after a pinch, starts from the current point so the view
    // doesn't jump.
    if (input.primaryPressed() || oldPointerPosition == kNoSample)
        oldPointerPosition = PointerWorldPoint(camera);
    if (!input.primaryHeld())
        return;
    inMovement = true;
    // Old minus new, so the view follows the finger: a pointer going from world x 3 to 5 moves the
    // camera by -2.
    deltaPosition = oldPointerPosition - PointerWorldPoint(camera);
    // Tiny movements add up against the old sample until one axis passes the threshold.
    if (std::fabs(deltaPosition.x) <= 0.001f && std::fabs(deltaPosition.y) <= 0.001f)
        return;
    platform::Transform& t = camera.transform();
    Vector3 p = t.position();
    p.x = platform::Clamp(p.x + deltaPosition.x, initialPosition.x - panLimits.x,
                          initialPosition.x + panLimits.x);
    p.y = platform::Clamp(p.y + deltaPosition.y, initialPosition.y - panLimits.y,
                          initialPosition.y + panLimits.y);
    t.set_position(p);
    // Sampled again after the move. When a limit stopped the camera, the drag then continues from
    // the point now under the pointer, and reversing it moves the view at once.
    oldPointerPosition = PointerWorldPoint(camera);
}

void CameraController::Pinch(Camera& camera) {
    const platform::InputState& input = engine().input();
    // Makes Pan take a fresh sample when one finger stays down after the pinch.
    oldPointerPosition = kNoSample;
    const platform::Touch& t0 = input.GetTouch(0);
    const platform::Touch& t1 = input.GetTouch(1);
    float previous =
        glm::length((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition));
    float current = glm::length(t0.position - t1.position);
    // Spreading fingers shrink the size and so zoom in: from 200 to 250 pixels apart at zoomSpeed
    // 1 changes it by -0.5. OnLateFrame clamps the result.
    camera.orthographicSize += (previous - current) * zoomSpeed / 100.0f;
}

void CameraController::DoubleTap(Camera& camera) {
    float now = engine().time().time;
    // The delay field holds the time until which a second tap counts. A tap at 10.0 sets it to
    // 10.3, so one at 10.2 completes the pair, while one at 10.4 starts a new pair.
    if (doubleClickDelay > now) {
        if (camera.orthographicSize < initialZoom) {
            camera.orthographicSize = initialZoom;
        } else {
            platform::Transform& t = camera.transform();
            // Taken before the size changes, because the world point under the pointer depends on
            // the zoom.
            Vector3 target = PointerWorldPoint(camera);
            t.set_position(Vector3(target.x, target.y, t.position().z));
            camera.orthographicSize = initialZoom + zoomLimits.y;
        }
        // Ends the pair, so a third quick tap counts as a first one.
        doubleClickDelay = 0.0f;
    } else {
        doubleClickDelay = now + doubleClickMaxDelay;
    }
}

// Needs SetUp to have run with a camera: until then the stored position is the origin and the
// stored zoom 0.
void CameraController::ReturnCamera(bool resetZoom) {
    Camera* camera = controlledCamera.get();
    if (!camera)
        return;
    camera->transform().set_position(initialPosition);
    if (resetZoom)
        camera->orthographicSize = initialZoom;
}

void CameraController::OnDebugDraw(platform::DebugDraw& draw) {
    draw.set_color(platform::Color(0.0f, 0.0f, 1.0f, 1.0f));
    Vector3 center = setUp_ ? initialPosition : transform().position();
    draw.DrawWireCube(center, Vector3(2.0f * panLimits.x, 2.0f * panLimits.y, 0.0f));
}

void CameraController::Bind(platform::ComponentType& t) {
    using C = CameraController;
    platform::AddField(t, "zoomSpeed", &C::zoomSpeed);
    platform::AddField(t, "zoomLimits", &C::zoomLimits);
    platform::AddField(t, "doubleClickZooming", &C::doubleClickZooming);
    platform::AddField(t, "disableZooming", &C::disableZooming);
    platform::AddField(t, "panLimits", &C::panLimits);
    platform::AddField(t, "disablePanning", &C::disablePanning);
    platform::AddField(t, "controlledCamera", &C::controlledCamera);
    platform::AddOperation(t, "ReturnCamera", &C::ReturnCamera);
}

}  // namespace game
