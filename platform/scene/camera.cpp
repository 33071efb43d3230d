/*
 * Converts points between world, viewport and screen space and builds the matrices for drawing.
 * The screen conversions go through the viewport ones, which scale by half the view's height and
 * width at the point's depth. That half height is fixed for an orthographic camera and grows with
 * depth for a perspective one. The z of a viewport or screen point is its distance along the
 * camera's forward axis.
 */
#include "platform/scene/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/engine.h"

namespace platform {

int Camera::pixelWidth() const {
    return targetTexture ? targetTexture->width() : engine().screenWidth();
}
int Camera::pixelHeight() const {
    return targetTexture ? targetTexture->height() : engine().screenHeight();
}
float Camera::aspect() const {
    int h = pixelHeight();
    // A height of zero gives a square aspect instead of a division by zero.
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    const Transform& t = transform();
    float halfH, halfW;
    if (orthographic) {
        halfH = orthographicSize;
    } else {
        // The factor turns degrees into radians: 60 degrees at depth 10 gives 10 x tan(30°), about
        // 5.77.
        halfH = v.z * std::tan(fieldOfView * 0.5f * 0.01745329252f);
    }
    halfW = halfH * aspect();
    // Moves the origin from the corner to the centre: x = 0.75 with a half width of 8 lands 4
    // units to the right.
    Vector3 local((v.x - 0.5f) * 2.0f * halfW, (v.y - 0.5f) * 2.0f * halfH, v.z);
    return t.position() + t.rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    float w = static_cast<float>(pixelWidth()), h = static_cast<float>(pixelHeight());
    return ViewportToWorldPoint(Vector3(s.x / w, s.y / h, s.z));
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = transform();
    Vector3 local = glm::inverse(t.rotation()) * (world - t.position());
    float halfH =
        orthographic ? orthographicSize : local.z * std::tan(fieldOfView * 0.5f * 0.01745329252f);
    float halfW = halfH * aspect();
    // A perspective point at depth 0 has no view size to divide by, so it is reported at the
    // centre of the view.
    if (halfH == 0.0f || halfW == 0.0f)
        return {0.5f, 0.5f, local.z};
    return {local.x / (2.0f * halfW) + 0.5f, local.y / (2.0f * halfH) + 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Matrix4 Camera::viewMatrix() const {
    // View space looks along +z with y up; flip z into the GL convention of looking along -z.
    Matrix4 worldToCamera = glm::inverse(transform().localToWorldMatrix());
    // The flip is applied after the move into camera space, so a point 5 units ahead ends up at z
    // = -5.
    return glm::scale(Matrix4(1.0f), Vector3(1.0f, 1.0f, -1.0f)) * worldToCamera;
}

Matrix4 Camera::projectionMatrix() const {
    if (orthographic) {
        float halfH = orthographicSize, halfW = halfH * aspect();
        return glm::ortho(-halfW, halfW, -halfH, halfH, nearClipPlane, farClipPlane);
    }
    return glm::perspective(fieldOfView * 0.01745329252f, aspect(), nearClipPlane, farClipPlane);
}

}  // namespace platform
