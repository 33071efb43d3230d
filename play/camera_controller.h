#pragma once
// Pan and zoom of the game camera: one finger (or the mouse) drags the view, two fingers pinch
// the zoom, a double tap zooms in on a point or back out. Pan and zoom stay within limits
// around the camera pose seen when this component first ran. It works after all per-frame
// steps, so the play loop decides about picking a piece before a press becomes a pan.

#include "core/math.h"
#include "platform/scene/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
struct ComponentType;
}

namespace game {

class CameraController : public platform::ComponentBase<CameraController> {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "CameraController";
    static void Bind(platform::ComponentType& t);

    float zoomSpeed = 1.0f;
    // Added to the initial orthographic size: x the most zoomed out, y the most zoomed in.
    platform::Vector2 zoomLimits{3.0f, -3.0f};
    bool doubleClickZooming = true;
    bool disableZooming = false;
    // Half-width and half-height of the panning rectangle around the initial position.
    platform::Vector2 panLimits{10.0f, 8.0f};
    bool disablePanning = false;
    // The camera to move; the one on this object (or the main camera) when not preset.
    platform::Ref<platform::Camera> controlledCamera;

    // Whether the pointer is held and panning the view.
    bool IsCameraMoved() const { return inMovement; }
    // Back to the initial position and, when asked, the initial zoom.
    void ReturnCamera(bool resetZoom);
    // The camera's current view becomes the one it returns to and zooms and pans from.
    void TakeCurrentViewAsHome() { SetUp(); }
    // From now on the limits follow this board: deep enough to see one piece large, out far
    // enough to see the whole table, panning over all of it (the settings as authored are
    // the least they give). Applied again whenever the view's start pose is taken.
    void FollowBoard(const platform::Bounds& table, float pieceHeight);

    float initialZoomValue() const { return initialZoom; }
    const platform::Vector3& initialPositionValue() const { return initialPosition; }

  protected:
    void OnFirstFrame() override;
    void OnLateFrame() override;
    void OnDebugDraw(platform::DebugDraw& draw) override;

  private:
    // Marks that no pointer sample is held and a fresh one is to be taken.
    static constexpr platform::Vector3 kNoSample{0.0f, 0.0f, 1.0f};

    void SetUp();
    void Pan(platform::Camera& camera);
    void Pinch(platform::Camera& camera);
    void DoubleTap(platform::Camera& camera);
    platform::Vector3 PointerWorldPoint(const platform::Camera& camera) const;

    float initialZoom = 0.0f;
    platform::Vector3 initialPosition{0.0f};
    platform::Vector3 deltaPosition{0.0f};
    platform::Vector3 oldPointerPosition{0.0f};
    float doubleClickMaxDelay = 0.3f;
    float doubleClickDelay = 0.0f;
    bool inMovement = false;
    bool pressOnUI = false;  // the current (or last) press began over a UI control
    bool setUp_ = false;
    // The board the limits follow, and the limits as authored.
    bool followsBoard_ = false;
    platform::Bounds boardTable_;
    float boardPieceHeight_ = 0.0f;
    platform::Vector2 authoredZoomLimits_{0.0f};
    platform::Vector2 authoredPanLimits_{0.0f};
    void ApplyBoardLimits();
};

}  // namespace game
