#pragma once
// A camera looking along its forward axis (+z for an unrotated camera). Orthographic: the
// view is 2 x orthographicSize world units high and aspect times that wide. The screen size
// comes from the engine (the window, or a test). A camera with a target texture renders into
// it instead of the screen.

#include <memory>

#include "core/texture.h"
#include "platform/scene/component.h"

namespace platform {

struct ComponentType;

class Camera : public ComponentBase<Camera> {
  public:
    // Its name in scene files, and its fields, references and operations, bound once.
    static constexpr const char* kTypeName = "Camera";
    static void Bind(ComponentType& t);

    bool orthographic = true;
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;  // degrees, vertical, when perspective
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    int depth = 0;  // cameras draw in increasing depth order
    // When set, the camera draws into this texture's size and the pixels are read back into
    // it after each frame it is drawn.
    TexturePtr targetTexture;

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // Screen pixels (from the bottom-left) and a depth along the view axis, to world.
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // Normalised view coordinates (0..1) and a depth, to world.
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;

    Matrix4 viewMatrix() const;
    Matrix4 projectionMatrix() const;
};

}  // namespace platform
