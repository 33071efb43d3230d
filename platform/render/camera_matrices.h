#pragma once
// View and projection matrices for the game's camera convention: the camera looks along its
// +z axis with y up and x to the right (so world z grows away from the viewer).

#include "core/math.h"

namespace platform {

// Orthographic projection: orthographicSize is half the view height in world units.
Matrix4 OrthographicProjection(float orthographicSize, float aspect, float nearClip, float farClip);
// World-to-view matrix of a camera at position with rotation (scale ignored).
Matrix4 CameraView(const Vector3& position, const Quaternion& rotation);
// Both in one: projection x view.
Matrix4 OrthographicViewProjection(const Vector3& position, const Quaternion& rotation,
                                   float orthographicSize, float aspect, float nearClip = 0.3f,
                                   float farClip = 1000.0f);

}  // namespace platform
